/*
 * Shows and edits the teletext settings, with Modell holding the data and the decisions.
 * felderLesen() copies the widgets into Modell.Felder and felderZeigen() copies them back. The
 * mixing formula is special: its field is rebuilt in colour from the model, so typed text survives
 * FormelFaerben() only if it was stored in the model before. The model reaches back through
 * callbacks set in the constructor, for the formula dialog and for moving the focus. An event
 * filter handles Return, Tab and leaving the formula field.
 */
#include "planner/settings/ui/VideotextTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/Videotext.h"
#include "planner/settings/GeraetAnzeige.h"
#include "planner/settings/ui/TMischformel.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

// "Die Änderungen der Videotext-Einstellungen wurden nicht gespeichert."
constexpr int kTextNichtGespeichert = 8770;
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Number 0 stands for a widget without a language text, which then gets a name only. The names
// matter beyond lookup in tests or styles: eventFilter() finds the next Tab target by them.
template <class W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    if (nr != 0)
        texts::ui::textTagSetzen(w, nr);
    return w;
}

}  // namespace

VideotextTab::VideotextTab(QWidget* parent) : QWidget(parent)
{
    setObjectName("panVideotext");
    cmbVTMaxTafeln = getaggt(new QComboBox(this), "cmbVTMaxTafeln", 0);
    // Editable, so the two entries are only suggestions. It also lets setCurrentText() show a
    // device's page count that is not in the list, which a fixed list would ignore.
    cmbVTMaxTafeln->setEditable(true);
    cmbVTMaxTafeln->addItems({"200", "1200"});
    chkVTFLOF = getaggt(new QCheckBox(text(1117), this), "chkVTFLOF", 1117);
    edtVTKopfzeile = getaggt(new QLineEdit(this), "edtVTKopfzeile", 0);
    edtVTSenderkennung = getaggt(new QLineEdit(this), "edtVTSenderkennung", 0);
    edtVTStandzeit = getaggt(new QLineEdit(this), "edtVTStandzeit", 0);
    edtVTMischformel = getaggt(new QTextEdit(this), "edtVTMischformel", 0);
    // From here on the text edit is made to look and act like a one-line field. It is a QTextEdit
    // because FormelFaerben() needs several colours in one text, which a QLineEdit does not offer.
    edtVTMischformel->setAcceptRichText(false);
    edtVTMischformel->setLineWrapMode(QTextEdit::NoWrap);
    edtVTMischformel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtVTMischformel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtVTMischformel->setFixedHeight(edtVTKopfzeile->sizeHint().height() + 4);
    edtVTMischformel->setTabChangesFocus(true);
    SpeedButton2 = getaggt(new QPushButton("X", this), "SpeedButton2", 0);
    lstVTMischformel = getaggt(new QListWidget(this), "lstVTMischformel", 0);
    SpeedButton1 = getaggt(new QPushButton("↻", this), "SpeedButton1", 0);
    SpeedButton1->setEnabled(false);
    btnZTWLeer = getaggt(new QPushButton("+", this), "btnZTWLeer", 0);
    lblVTFehler = getaggt(new QLabel(this), "lblVTFehler", 0);
    lblVTFehler->setStyleSheet("color: red");
    lblVTFehler->hide();
    grpTafeldatum = getaggt(new QGroupBox(text(387), this), "grpTafeldatum", 387);
    optTafelDatumSenden = getaggt(new QRadioButton(text(1133), grpTafeldatum), "optTafelDatumSenden", 1133);
    optTafelDatumCoder = getaggt(new QRadioButton(text(1141), grpTafeldatum), "optTafelDatumCoder", 1141);
    edtTafelDatumZeit = getaggt(new QLineEdit(grpTafeldatum), "edtTafelDatumZeit", 0);
    edtTafelDatumZeit->setInputMask("99:99");
    optTafeldatumIgnorieren = getaggt(new QRadioButton(text(1142), grpTafeldatum), "optTafeldatumIgnorieren", 1142);

    auto* felder = new QGridLayout;
    int zeile = 0;
    // Adds one row of label and field. `zeile` is captured by reference and moves on with each
    // call, so the order of the calls is the order on screen.
    const auto beschriftet = [&](int nr, QWidget* w) {
        felder->addWidget(getaggt(new QLabel(text(nr), this), "", nr), zeile, 0);
        felder->addWidget(w, zeile++, 1);
    };
    beschriftet(1726, cmbVTMaxTafeln);
    felder->addWidget(chkVTFLOF, zeile++, 1);
    beschriftet(1112, edtVTKopfzeile);
    beschriftet(1113, edtVTSenderkennung);
    beschriftet(1114, edtVTStandzeit);
    auto* formel = new QHBoxLayout;
    formel->addWidget(edtVTMischformel, 1);
    formel->addWidget(SpeedButton2);
    // beschriftet() takes a widget, not a layout, so the formula field and its clear button are
    // wrapped in one.
    auto* formelWidget = new QWidget(this);
    formelWidget->setLayout(formel);
    formel->setContentsMargins(0, 0, 0, 0);
    beschriftet(1115, formelWidget);
    felder->addWidget(lblVTFehler, zeile++, 1);
    auto* liste = new QHBoxLayout;
    liste->addWidget(lstVTMischformel, 1);
    auto* listenKnoepfe = new QVBoxLayout;
    listenKnoepfe->addWidget(SpeedButton1);
    listenKnoepfe->addWidget(btnZTWLeer);
    listenKnoepfe->addStretch();
    liste->addLayout(listenKnoepfe);
    felder->addLayout(liste, zeile++, 1);

    auto* datum = new QGridLayout(grpTafeldatum);
    datum->addWidget(optTafelDatumSenden, 0, 0);
    datum->addWidget(optTafelDatumCoder, 1, 0);
    datum->addWidget(edtTafelDatumZeit, 1, 1);
    datum->addWidget(getaggt(new QLabel(text(449), grpTafeldatum), "", 449), 1, 2);
    datum->addWidget(optTafeldatumIgnorieren, 2, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(felder);
    layout->addWidget(grpTafeldatum);
    layout->addStretch();

    // MischformelZeigen is read when the model asks, not here, so it can still be set after
    // construction. If it is empty, the dialog runs modally.
    Modell.MischformelDialog = [this] { return MischformelFragen(window(), MischformelZeigen); };
    // The next teletext send removes the page files the old formula named.
    Modell.MischformelGeaendert = [] { exchange::Videotext().MischformelGeaendert = true; };
    Modell.FormelFokussieren = [this] {
        // The page comes to the front first, so that the field receiving the focus is in view.
        if (SeiteAktivieren)
            SeiteAktivieren();
        edtVTMischformel->setFocus();
    };
    // A refused value stays in its field, which takes the focus.
    Modell.FeldFokussieren = [this](VTFeld feld) {
        if (SeiteAktivieren)
            SeiteAktivieren();
        // Any field other than the header line and the page count leads to edtVTStandzeit.
        QWidget* ziel = feld == VTFeld::Kopfzeile   ? static_cast<QWidget*>(edtVTKopfzeile)
                        : feld == VTFeld::MaxTafeln ? static_cast<QWidget*>(cmbVTMaxTafeln)
                                                    : static_cast<QWidget*>(edtVTStandzeit);
        ziel->setFocus();
        // The combo box is no QLineEdit, so the cast gives null and it only takes the focus; the
        // two line edits also get their text selected for overtyping.
        if (auto* zeile = qobject_cast<QLineEdit*>(ziel))
            zeile->selectAll();
    };
    connect(lstVTMischformel, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* e) { lstVTMischformelDblClick(e); });
    connect(edtVTMischformel, &QTextEdit::textChanged, this, [this] { edtVTMischformelChange(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(btnZTWLeer, &QPushButton::clicked, this, [this] { btnZTWLeerClick(); });
    // The clicked signal comes from the operator only, so the setChecked() calls in felderZeigen()
    // do not run this handler.
    for (QRadioButton* o : {optTafelDatumSenden, optTafelDatumCoder, optTafeldatumIgnorieren})
        connect(o, &QRadioButton::clicked, this, [this] { optTafelDatumSendenClick(); });
    // Only widgets listed here pass through eventFilter(), so a field missing from the list would
    // keep Qt's own Tab order.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbVTMaxTafeln, chkVTFLOF, edtVTKopfzeile, edtVTSenderkennung,
                                                       edtVTStandzeit, edtVTMischformel, lstVTMischformel,
                                                       optTafelDatumSenden, optTafelDatumCoder, edtTafelDatumZeit,
                                                       optTafeldatumIgnorieren})
        w->installEventFilter(this);
}

void VideotextTab::felderLesen()
{
    VideotextFelder& f = Modell.Felder;
    f.MaxTafeln = s(cmbVTMaxTafeln->currentText());
    f.MaxTafelnAktiv = cmbVTMaxTafeln->isEnabled();
    f.FLOF = chkVTFLOF->isChecked();
    f.FLOFAktiv = chkVTFLOF->isEnabled();
    f.Kopfzeile = s(edtVTKopfzeile->text());
    f.Senderkennung = s(edtVTSenderkennung->text());
    f.Standzeit = s(edtVTStandzeit->text());
    f.Mischformel = s(edtVTMischformel->toPlainText());
    // With neither of the first two ticked, the date counts as ignored, even if no button is
    // ticked at all.
    f.Datum = optTafelDatumSenden->isChecked()  ? Tafeldatum::BeimSenden
              : optTafelDatumCoder->isChecked() ? Tafeldatum::ImCoder
                                                : Tafeldatum::Ignorieren;
    f.Zeit = s(edtTafelDatumZeit->text());
}

void VideotextTab::felderZeigen()
{
    const VideotextFelder& f = Modell.Felder;
    cmbVTMaxTafeln->setCurrentText(q(f.MaxTafeln));
    cmbVTMaxTafeln->setEnabled(f.MaxTafelnAktiv);
    chkVTFLOF->setChecked(f.FLOF);
    chkVTFLOF->setEnabled(f.FLOFAktiv);
    edtVTKopfzeile->setText(q(f.Kopfzeile));
    edtVTSenderkennung->setText(q(f.Senderkennung));
    edtVTStandzeit->setText(q(f.Standzeit));
    FormelFaerben();
    // The order of these three calls does not matter. Going from ImCoder to Ignorieren, the false
    // for optTafelDatumCoder has no effect, because the ticked button of an exclusive group cannot
    // be unticked; the true for optTafeldatumIgnorieren then clears it.
    optTafelDatumSenden->setChecked(f.Datum == Tafeldatum::BeimSenden);
    optTafelDatumCoder->setChecked(f.Datum == Tafeldatum::ImCoder);
    optTafeldatumIgnorieren->setChecked(f.Datum == Tafeldatum::Ignorieren);
    edtTafelDatumZeit->setText(q(f.Zeit));
    edtTafelDatumZeit->setEnabled(Modell.TafelDatumZeitAktiv(optTafelDatumCoder->isEnabled()));
}

// Shows the list the model already holds; to pick up changes on disk, SeitendateienLesen() has to
// run before it.
void VideotextTab::listeZeigen()
{
    lstVTMischformel->clear();
    for (const std::string& name : Modell.Seitendateien)
        lstVTMischformel->addItem(q(name));
}

// Overwrites four model fields and then redraws all widgets from the model. Input in the other
// fields that felderLesen() has not yet stored is replaced by the model's values.
void VideotextTab::GeraetWerteSetzen(int seiten, bool editierbar, Tafeldatum datum, const std::string& zeit)
{
    VideotextFelder& f = Modell.Felder;
    f.MaxTafeln = std::to_string(seiten);
    f.MaxTafelnAktiv = editierbar;
    f.Datum = datum;
    // The time has a meaning only for ImCoder: BeimSenden with "12:30" is stored as "00:00".
    f.Zeit = datum == Tafeldatum::ImCoder ? zeit : std::string("00:00");
    felderZeigen();
}

void VideotextTab::VideotextEinstellungenLaden(bool laden)
{
    // Only the enabled state is taken from the widget before loading; felderZeigen() then applies
    // whatever the model holds afterwards.
    Modell.Felder.MaxTafelnAktiv = cmbVTMaxTafeln->isEnabled();
    Modell.VideotextEinstellungenLaden(laden);
    felderZeigen();
}

VTSpeichernErgebnis VideotextTab::btnVTSpeichernClick(bool aktiv, bool vonSteuerelement)
{
    // A message box of this save deactivates the dialog, which saves again.
    if (m_speichert)
        return VTSpeichernErgebnis::NichtAktiv;
    m_speichert = true;
    // Clears the flag on every way out, including an exception. The message box further down still
    // runs under the flag, since the destructor comes after it.
    const struct Ende {
        bool& f;
        ~Ende() { f = false; }
    } ende{m_speichert};
    felderLesen();
    // isEnabled() is also false when the whole tab was disabled by FormActivate(false), so the
    // model is then told that the page is inactive.
    const VTSpeichernErgebnis e = Modell.btnVTSpeichernClick(aktiv && edtVTKopfzeile->isEnabled(), vonSteuerelement);
    if (e == VTSpeichernErgebnis::Deaktiviert)
        listeZeigen();
    // The formula dialog was cancelled: nothing of the page was saved, and
    // the operator hears it.
    if (e == VTSpeichernErgebnis::Abgebrochen)
        texts::MsgBox(texts::GetTextSprache(kTextNichtGespeichert), texts::GetTextSprache(1225),
                      texts::kMbOk | texts::kMbIconInformation);
    return e;
}

// The typed formula goes into the model before it is coloured; otherwise the redraw would bring
// back the formula stored earlier.
void VideotextTab::FormActivate(bool aktiv)
{
    setEnabled(aktiv);
    Modell.SeitendateienLesen();
    listeZeigen();
    Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
    FormelFaerben();
}

// Builds the field from Modell.FormelTeile(), joined by black plus signs: with A present and B
// missing, "A+" appears black and "B" red. Callers that want to keep typed text must store it in
// the model first.
void VideotextTab::FormelFaerben()
{
    // Rebuilt from the formula: existing page files black, missing ones red.
    m_faerbt = true;
    QTextCharFormat format;
    format.setFont(QFont("Tahoma", 8));
    // clear() and each insertText() emit textChanged. While m_faerbt is set,
    // edtVTMischformelChange() ignores these half-built texts; it is called once by hand when the
    // formula is complete.
    edtVTMischformel->clear();
    QTextCursor cursor(edtVTMischformel->document());
    bool erster = true;
    for (const FormelTeil& teil : Modell.FormelTeile()) {
        if (!erster) {
            format.setForeground(Qt::black);
            cursor.insertText("+", format);
        }
        erster = false;
        format.setForeground(teil.Vorhanden ? Qt::black : Qt::red);
        cursor.insertText(q(teil.Name), format);
    }
    m_faerbt = false;
    edtVTMischformelChange();
}

void VideotextTab::edtVTMischformelChange()
{
    if (m_faerbt)
        return;
    // Works on the text in the field, not on the model, so the message follows the typing. An
    // empty message means there is nothing to report and hides the label.
    const std::string meldung = MischformelLaengenText(s(edtVTMischformel->toPlainText()));
    lblVTFehler->setText(q(meldung));
    lblVTFehler->setVisible(!meldung.empty());
}

void VideotextTab::lstVTMischformelDblClick(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    // Stored first, so that the file is added to the formula as typed; the field is redrawn only
    // if the model accepted the name.
    Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
    if (Modell.DateiHinzufuegen(s(eintrag->text())))
        FormelFaerben();
}

// The same refresh as in FormActivate(), but without touching the tab's enabled state.
void VideotextTab::SpeedButton1Click()
{
    Modell.SeitendateienLesen();
    listeZeigen();
    Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
    FormelFaerben();
}

// Empties only the field; the model keeps its old formula until the text is next read into it. The
// length message updates through textChanged.
void VideotextTab::SpeedButton2Click() { edtVTMischformel->clear(); }

void VideotextTab::optTafelDatumSendenClick()
{
    // Read first, so that the model decides with the option just clicked and not with the previous
    // one.
    felderLesen();
    const bool zeit = Modell.TafelDatumZeitAktiv(optTafelDatumCoder->isEnabled());
    edtTafelDatumZeit->setEnabled(zeit);
    if (zeit && optTafelDatumCoder->isChecked())
        edtTafelDatumZeit->setFocus();
}

void VideotextTab::btnZTWLeerClick()
{
    // ZTWLeer() extends the model's formula, so text typed since the last read has to be stored
    // there first. On false the display stays as it is.
    Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
    if (!Modell.ZTWLeer())
        return;
    // The model holds the extended formula and the new file list.
    listeZeigen();
    FormelFaerben();
}

// Handles three cases: leaving the formula recolours it, Return in the formula does the same and
// is swallowed, and Tab moves on by the tab table. Everything else goes to the base class.
bool VideotextTab::eventFilter(QObject* ziel, QEvent* ereignis)
{
    // The event is not consumed: it is no key press, so the next check passes it on and the field
    // still loses its focus normally.
    if (ereignis->type() == QEvent::FocusOut && ziel == edtVTMischformel) {
        Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
        FormelFaerben();
    }
    if (ereignis->type() != QEvent::KeyPress)
        return QWidget::eventFilter(ziel, ereignis);
    const auto* taste = static_cast<QKeyEvent*>(ereignis);
    if (ziel == edtVTMischformel && (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter)) {
        Modell.Felder.Mischformel = s(edtVTMischformel->toPlainText());
        FormelFaerben();
        // Swallowing the key keeps a line break out of the formula, which the text edit would
        // otherwise insert.
        return true;
    }
    // Shift+Tab arrives as Key_Backtab and therefore keeps Qt's own order.
    if (taste->key() != Qt::Key_Tab)
        return QWidget::eventFilter(ziel, ereignis);
    // Tab in the formula goes to the list; the others follow the tab table.
    QString nach = ziel == edtVTMischformel ? QStringLiteral("lstVTMischformel") : QString();
    // There is no break, so the last matching step wins, and a step for the formula field
    // overrides the list as its target.
    for (const TabSchritt& schritt : TabFolge()) {
        // The length is passed along, so the table's text need not end in a zero byte.
        if (ziel->objectName() == QString::fromUtf8(schritt.Von.data(), static_cast<int>(schritt.Von.size())))
            nach = QString::fromUtf8(schritt.Nach.data(), static_cast<int>(schritt.Nach.size()));
    }
    // The search covers only widgets below this tab. An empty or unknown name gives null, and Tab
    // then behaves as usual.
    if (auto* w = nach.isEmpty() ? nullptr : findChild<QWidget*>(nach)) {
        // With this reason a line edit selects its whole text, as it does after an ordinary Tab.
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(ziel, ereignis);
}

}  // namespace kavro::planner::settings::ui
