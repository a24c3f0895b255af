/*
 * Edits the list in common::Zustand().Kanalbilder: a table of page ranges, layout controls for the
 * selected row, and a mock-up of the picture. The entries are reached through KanalbilderModell,
 * whose rows count from 1. A click runs through grdKanalbilderMouseDown() to zeileLaden(), which
 * fills the controls; a changed control goes back through speichern() with a snapshot from
 * eingaben(). m_laedt marks controls being filled by code, m_trackCode a slider being moved by
 * code. FormShow() must precede exec(), since it sets m_masse, on which the text width and then
 * the slider range depend.
 */
#include "planner/settings/ui/TKanalbilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/ui/FarbWert.h"
#include "exchange/BildPixel.h"
#include "exchange/KanalbildZeichnen.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/WindowsFarbe.h"
#include "planner/settings/KanalbildVorschau.h"
#include "planner/settings/ui/TMyTrackBar.h"

namespace kavro::planner::settings::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kSpalten = 5;
constexpr int kSpaltenBreite = 100;
constexpr int kVorschaubildHoehe = 24;
constexpr int kVorschauHoehe = 200;
const char* const kStandardSchrift = "Courier New";

QString q(const std::string& s) { return QString::fromStdString(s); }
QString text(int nr) { return q(texts::GetTextSprache(nr)); }

// The dialog's numbered texts.
constexpr int kTextTitel = 9000;
constexpr int kTextVonTafel = 9001;
constexpr int kTextBisTafel = 9002;
constexpr int kTextHintergrund = 2333;
constexpr int kTextSchriftfarbe = 9003;
constexpr int kTextLoeschen = 134;
constexpr int kTextVorschau = 942;
constexpr int kTextSchliessen = 98;
constexpr int kTextLayout = 9004;
constexpr int kTextSchrift = 1749;
constexpr int kTextFarbenDerTafel = 9006;
constexpr int kTextSchriftfarbeSelbst = 9007;
constexpr int kTextHintergrundbild = 9008;
constexpr int kTextHintergrundfarbe = 9009;
constexpr int kTextTafelausrichtung = 9005;
// Stored colour values go through FarbeInRgb() before they become a QColor, so display code should
// come through here and not convert the raw number itself.
QColor farbe(std::int32_t wert) { return common::ui::FarbeAusWert(exchange::FarbeInRgb(wert)); }

// Colour and thumbnail cells, and page cells that hold no page in red.
class KanalbildDelegate : public QStyledItemDelegate
{
public:
    explicit KanalbildDelegate(TKanalbilder& dialog) : QStyledItemDelegate(&dialog), m_dialog(dialog) {}

    // Paints straight from the model, because the table holds no items. Model rows count from 1,
    // hence the + 1, and Eintrag() may give nullptr for a row without an entry, which then gets
    // just its background and cell text.
    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int zeile = index.row() + 1;
        const int spalte = index.column();
        const bool gewaehlt = zeile == m_dialog.Modell().Auswahl();
        const common::RKanalbilder* k = m_dialog.Modell().Eintrag(zeile);
        maler->save();
        maler->fillRect(option.rect, gewaehlt ? option.palette.highlight() : option.palette.base());
        if (spalte == 1 || spalte == 2) {
            const std::string text = m_dialog.Modell().Zelle(zeile, spalte);
            // On the selected row the highlight colour wins, so a bad page shows red only on the
            // other rows.
            QColor stift = gewaehlt ? option.palette.highlightedText().color() : option.palette.text().color();
            if (!gewaehlt && !text.empty() && !IstGueltigeTafel(text))
                stift = Qt::red;
            maler->setPen(stift);
            maler->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, q(text));
        } else if (spalte == 3 && k) {
            maler->fillRect(option.rect, farbe(k->Hintergrundfarbe));
            if (!k->StandardLayout && !k->Hintergrund.empty()) {
                const QPixmap bild = const_cast<TKanalbilder&>(m_dialog).Vorschaubild(k->Hintergrund);
                if (!bild.isNull()) {
                    // Centres the thumbnail: 24 pixels high in a row of 28, it leaves about 2
                    // above and below.
                    const QPoint ecke(option.rect.center().x() - bild.width() / 2,
                                      option.rect.center().y() - bild.height() / 2);
                    maler->drawPixmap(ecke, bild);
                }
            }
        } else if (spalte == 4 && k && k->Schriftfarbe != -1) {
            // A font colour of -1 means none of its own and doesn't get here; the cell then keeps
            // the row's background.
            maler->fillRect(option.rect, farbe(k->Schriftfarbe));
        }
        maler->restore();
    }

private:
    TKanalbilder& m_dialog;
};

QGroupBox* gruppe(const char* name, QWidget* parent)
{
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    return g;
}

template <typename T>
T* benannt(T* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace

TKanalbilder::TKanalbilder(QWidget* parent) : QDialog(parent)
{
    setObjectName("Kanalbilder");
    setModal(true);
    // The handlers and the delegate use the model without a null check, so one exists from the
    // start. FormShow() replaces it at each showing.
    m_modell = std::make_unique<KanalbilderModell>(common::Zustand().Kanalbilder,
                                                  common::Zustand().oKavro.KanalBildFarbeHintergrund,
                                                  [] { KanalbildAenderungMelden(); });

    auto* haupt = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    haupt->addLayout(links);

    grdKanalbilder = benannt(new QTableWidget(this), "grdKanalbilder");
    grdKanalbilder->setColumnCount(kSpalten);
    grdKanalbilder->horizontalHeader()->setFont([] {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
    }());
    // With column 0 hidden, the visible columns are 1 to 4, the same numbers that the delegate,
    // the editor and Zelle() use.
    grdKanalbilder->setColumnHidden(0, true);
    for (int s = 1; s < kSpalten; ++s)
        grdKanalbilder->setColumnWidth(s, kSpaltenBreite);
    grdKanalbilder->verticalHeader()->hide();
    grdKanalbilder->verticalHeader()->setDefaultSectionSize(kVorschaubildHoehe + 4);
    grdKanalbilder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own selection is off because the model holds the selected row and the delegate paints
    // it; two selections could drift apart.
    grdKanalbilder->setSelectionMode(QAbstractItemView::NoSelection);
    grdKanalbilder->setItemDelegate(new KanalbildDelegate(*this));
    grdKanalbilder->setMinimumWidth(4 * kSpaltenBreite + 24);
    links->addWidget(grdKanalbilder);
    connect(grdKanalbilder, &QTableWidget::cellPressed, this,
            [this](int r, int c) { grdKanalbilderMouseDown(r + 1, c); });

    // The page editor over a page cell: three digits, a point, two digits.
    edtTafel = benannt(new QLineEdit(grdKanalbilder->viewport()), "edtTafel");
    edtTafel->setFrame(false);
    // The first digit is optional and the other four are required. text() leaves out the blanks
    // but keeps the point, so an editor without digits yields "." and not an empty string.
    edtTafel->setInputMask(QStringLiteral("099.99;_"));
    edtTafel->hide();
    // The filter sees Tab and the arrow keys before the line edit does; otherwise Tab would move
    // the focus out of the table.
    edtTafel->installEventFilter(this);
    // textEdited fires for typing but not for setText(), so placing the editor over a cell doesn't
    // write to the model.
    connect(edtTafel, &QLineEdit::textEdited, this, [this] { edtTafelChange(); });

    auto* knoepfe = new QHBoxLayout;
    btnLoeschen = benannt(new QPushButton(this), "btnLoeschen");
    btnRefesh = benannt(new QPushButton(this), "btnRefesh");
    btnSchliessen = benannt(new QPushButton(this), "btnSchliessen");
    knoepfe->addWidget(btnLoeschen);
    knoepfe->addWidget(btnRefesh);
    knoepfe->addStretch();
    knoepfe->addWidget(btnSchliessen);
    links->addLayout(knoepfe);
    connect(btnLoeschen, &QPushButton::clicked, this, [this] { btnLoeschenClick(); });
    connect(btnRefesh, &QPushButton::clicked, this, [this] { btnRefeshClick(); });
    connect(btnSchliessen, &QPushButton::clicked, this, [this] { accept(); });

    auto* rechts = new QVBoxLayout;
    haupt->addLayout(rechts);
    chkLayout = benannt(new QCheckBox(this), "chkLayout");
    rechts->addWidget(chkLayout);
    // clicked, unlike toggled, stays silent on setChecked(), so loading a row doesn't run this
    // handler. The other check boxes and the radio buttons rely on the same.
    connect(chkLayout, &QCheckBox::clicked, this, [this] { chkLayoutClick(); });

    grpSchrift = gruppe("grpSchrift", this);
    auto* schrift = new QGridLayout(grpSchrift);
    cmbFont = benannt(new QComboBox(grpSchrift), "cmbFont");
    cmbFont->addItems(QFontDatabase::families());
    // A combo box that isn't editable can select only what it lists, so the default font is added
    // where the system lacks it; otherwise the reset would leave the previous row's font standing.
    if (cmbFont->findText(kStandardSchrift) < 0)
        cmbFont->addItem(kStandardSchrift);
    optFontFarbeTafel = benannt(new QRadioButton(grpSchrift), "optFontFarbeTafel");
    optFontFarbeSelbst =
        benannt(new QRadioButton(grpSchrift), "optFontFarbeSelbst");
    btnFarbe = benannt(new QPushButton(QStringLiteral("..."), grpSchrift), "btnFarbe");
    schrift->addWidget(cmbFont, 0, 0, 1, 2);
    schrift->addWidget(optFontFarbeTafel, 1, 0, 1, 2);
    schrift->addWidget(optFontFarbeSelbst, 2, 0);
    schrift->addWidget(btnFarbe, 2, 1);
    rechts->addWidget(grpSchrift);
    connect(cmbFont, &QComboBox::currentTextChanged, this, [this] { cmbFontChange(); });
    connect(optFontFarbeTafel, &QRadioButton::clicked, this, [this] { optFontFarbeClick(); });
    connect(optFontFarbeSelbst, &QRadioButton::clicked, this, [this] { optFontFarbeClick(); });
    connect(btnFarbe, &QPushButton::clicked, this, [this] { btnFarbeClick(); });

    grpHintergrund = gruppe("grpHintergrund", this);
    auto* hintergrund = new QGridLayout(grpHintergrund);
    chkHintergrundbild =
        benannt(new QCheckBox(grpHintergrund), "chkHintergrundbild");
    btnHintergrundbild = benannt(new QPushButton(QStringLiteral("..."), grpHintergrund), "btnHintergrundbild");
    hintergrund->addWidget(chkHintergrundbild, 0, 0);
    hintergrund->addWidget(btnHintergrundbild, 0, 1);
    rechts->addWidget(grpHintergrund);
    connect(chkHintergrundbild, &QCheckBox::clicked, this, [this] { speichern(); });
    connect(btnHintergrundbild, &QPushButton::clicked, this, [this] { btnHintergrundbildClick(); });

    // The background colour counts for the standard layout too.
    auto* farbZeile = new QHBoxLayout;
    chkHintergrundfarbe =
        benannt(new QCheckBox(this), "chkHintergrundfarbe");
    btnHintergrundfarbe = benannt(new QPushButton(QStringLiteral("..."), this), "btnHintergrundfarbe");
    farbZeile->addWidget(chkHintergrundfarbe);
    farbZeile->addWidget(btnHintergrundfarbe);
    rechts->addLayout(farbZeile);
    connect(chkHintergrundfarbe, &QCheckBox::clicked, this, [this] { chkHintergrundfarbeClick(); });
    connect(btnHintergrundfarbe, &QPushButton::clicked, this, [this] { btnHintergrundfarbeClick(); });

    grpTafelausrichtung = gruppe("grpTafelausrichtung", this);
    auto* ausrichtung = new QHBoxLayout(grpTafelausrichtung);
    traTafelLeft = benannt(new TMyTrackBar(Qt::Horizontal, grpTafelausrichtung), "traTafelLeft");
    traTafelLeft->setTickPosition(QSlider::TicksBelow);
    edtTafelLeft = benannt(new QLineEdit(grpTafelausrichtung), "edtTafelLeft");
    edtTafelLeft->setReadOnly(true);
    edtTafelLeft->setMaximumWidth(50);
    ausrichtung->addWidget(traTafelLeft);
    ausrichtung->addWidget(edtTafelLeft);
    rechts->addWidget(grpTafelausrichtung);
    // valueChanged also fires when code moves the slider, which is why m_trackCode exists.
    connect(traTafelLeft, &QSlider::valueChanged, this, [this](int v) { traTafelLeftChange(v); });

    panKanalbild = benannt(new QFrame(this), "panKanalbild");
    panKanalbild->setAutoFillBackground(true);
    imgHintergrund = benannt(new QLabel(panKanalbild), "imgHintergrund");
    // The label stretches the picture to its own geometry, so hintergrundZeigen() sets the
    // proportions through the label's rectangle.
    imgHintergrund->setScaledContents(true);
    panTafel = benannt(new QFrame(panKanalbild), "panTafel");
    panTafel->setAutoFillBackground(true);
    QPalette blau = panTafel->palette();
    blau.setColor(QPalette::Window, Qt::blue);
    panTafel->setPalette(blau);
    imgVorschau = benannt(new QLabel(panKanalbild), "imgVorschau");
    imgVorschau->hide();
    rechts->addWidget(panKanalbild, 0, Qt::AlignHCenter);
    rechts->addStretch();
    TexteSetzen();
}

TKanalbilder::~TKanalbilder() = default;

void TKanalbilder::TexteSetzen()
{
    setWindowTitle(text(kTextTitel));
    grdKanalbilder->setHorizontalHeaderLabels(
        {QString(), text(kTextVonTafel), text(kTextBisTafel), text(kTextHintergrund), text(kTextSchriftfarbe)});
    btnLoeschen->setText(text(kTextLoeschen));
    btnRefesh->setText(text(kTextVorschau));
    btnSchliessen->setText(text(kTextSchliessen));
    chkLayout->setText(text(kTextLayout));
    grpSchrift->setTitle(text(kTextSchrift));
    optFontFarbeTafel->setText(text(kTextFarbenDerTafel));
    optFontFarbeSelbst->setText(text(kTextSchriftfarbeSelbst));
    grpHintergrund->setTitle(text(kTextHintergrund));
    chkHintergrundbild->setText(text(kTextHintergrundbild));
    chkHintergrundfarbe->setText(text(kTextHintergrundfarbe));
    grpTafelausrichtung->setTitle(text(kTextTafelausrichtung));
}

// Thumbnails are cached by name because the delegate asks for them at each repaint. A missing or
// unreadable file is cached as a null pixmap, so it isn't tried again; whoever changes a file must
// therefore remove its name from the cache. A picture of 1600 x 1200 becomes 32 x 24.
QPixmap TKanalbilder::Vorschaubild(const std::string& name)
{
    const QString schluessel = q(name);
    if (auto it = m_vorschaubilder.find(schluessel); it != m_vorschaubilder.end())
        return *it;
    QPixmap bild;
    if (const auto datei = HintergrundDatei(exchange::KanalbildGeraetAktuell().BildOrdner, name)) {
        QImage geladen;
        std::string fehler;
        if (exchange::BildLadenGDIPlus(*datei, geladen, fehler))
            bild = QPixmap::fromImage(geladen.scaledToHeight(kVorschaubildHoehe, Qt::SmoothTransformation));
    }
    m_vorschaubilder.insert(schluessel, bild);
    return bild;
}

void TKanalbilder::FormShow()
{
    // The language may have changed since the dialog was last shown.
    TexteSetzen();
    // Comes first because the panel size, the text width and the slider range below are derived
    // from it.
    m_masse = KanalbildMasseAktuell();
    m_vorschaubilder.clear();
    btnLoeschen->setEnabled(false);
    // The device (and with it its background default) may have changed
    // since the dialog was last shown.
    m_modell = std::make_unique<KanalbilderModell>(common::Zustand().Kanalbilder,
                                                  common::Zustand().oKavro.KanalBildFarbeHintergrund,
                                                  [] { KanalbildAenderungMelden(); });
    // -1 stands for no cell; edtTafelChange() and editorPlatzieren() then leave the model alone.
    m_zeile = -1;
    m_spalte = -1;
    gridAufbauen();
    steuerungZuruecksetzen();
    btnRefesh->setEnabled(false);
    chkHintergrundfarbe->setEnabled(false);
    btnHintergrundfarbe->setEnabled(false);
    chkLayout->setEnabled(false);
    grpSchrift->setEnabled(false);
    grpHintergrund->setEnabled(false);
    edtTafel->hide();
    // Multiplies before dividing, so the integer division loses less than a pixel: a width of 480
    // gives 360 for 4:3 and 270 for 16:9.
    const int hoehe = m_masse.VierDrittel ? m_masse.VorschauBreite * 3 / 4 : m_masse.VorschauBreite * 9 / 16;
    panKanalbild->setFixedSize(m_masse.VorschauBreite, hoehe);
    m_textBreite = kStandardTextBreite;
    panTafel->setGeometry(0, 0, m_textBreite, hoehe);
    // The flag keeps valueChanged from storing the positions set here.
    m_trackCode = true;
    traTafelLeft->setMaximum(m_masse.MaximumBeiOeffnung);
    traTafelLeft->setValue(0);
    m_trackCode = false;
    // Called directly because setValue() sends no signal when the value stays the same, while the
    // number field and panTafel still have to follow.
    traTafelLeftChange(traTafelLeft->value());
}

void TKanalbilder::Zeigen()
{
    FormShow();
    exec();
}

// Both accept() and reject() end in done(), so the flag is set however the dialog closes, whether
// or not an entry was edited.
void TKanalbilder::done(int r)
{
    // The main window writes the list into the device INI at its next save.
    exchange::Plan().bKanalbilderGeaendert = true;
    edtTafel->hide();
    QDialog::done(r);
}

// The table needs nothing but the row count, as the delegate fetches the contents while painting.
// Edits that leave the count alone get by with a repaint.
void TKanalbilder::gridAufbauen()
{
    grdKanalbilder->setRowCount(m_modell->Zeilen());
    grdKanalbilder->viewport()->update();
}

// Puts the controls to the standard layout without saving; whether they are enabled is left to the
// caller. m_laedt is needed because setCurrentText() fires cmbFontChange(). It is false again on
// return, so a caller that goes on loading must set it anew.
void TKanalbilder::steuerungZuruecksetzen()
{
    m_laedt = true;
    chkLayout->setChecked(false);
    m_bild.clear();
    optFontFarbeTafel->setChecked(true);
    chkHintergrundbild->setChecked(false);
    chkHintergrundfarbe->setChecked(false);
    m_hintergrundfarbe = common::Zustand().oKavro.KanalBildFarbeHintergrund;
    m_schriftfarbe = 0;
    cmbFont->setCurrentText(kStandardSchrift);
    imgVorschau->hide();
    imgHintergrund->clear();
    imgHintergrund->hide();
    farbeZeigen();
    m_laedt = false;
}

void TKanalbilder::farbeZeigen()
{
    QPalette p = panKanalbild->palette();
    p.setColor(QPalette::Window, farbe(m_hintergrundfarbe));
    panKanalbild->setPalette(p);
}

// Picture name and both colours come from members because no control holds them; whoever changes
// one must set the member before calling speichern().
KanalbildEingaben TKanalbilder::eingaben() const
{
    KanalbildEingaben e;
    e.EigenesLayout = chkLayout->isChecked();
    e.BildFestlegen = chkHintergrundbild->isChecked();
    e.Bild = m_bild;
    e.FarbeFestlegen = chkHintergrundfarbe->isChecked();
    e.Hintergrundfarbe = m_hintergrundfarbe;
    e.SchriftfarbeSelbst = optFontFarbeSelbst->isChecked();
    e.Schriftfarbe = m_schriftfarbe;
    e.Schrift = cmbFont->currentText().toStdString();
    return e;
}

void TKanalbilder::speichern()
{
    // Controls that are only partly loaded would overwrite the entry with a mixture of two rows,
    // and without a selection there is no row to write to.
    if (m_laedt || m_modell->Auswahl() < 1)
        return;
    const int vorher = m_modell->Zeilen();
    m_modell->Speichern(eingaben(), traTafelLeft->value());
    // Saving may change the number of rows, so the count is compared and the table rebuilt only if
    // it differs.
    if (m_modell->Zeilen() != vorher)
        gridAufbauen();
    grdKanalbilder->viewport()->update();
}

// Works out how wide the page text is in the mock-up. With an own layout, a line of 41 bold "M" in
// the chosen font is measured; the standard layout passes 0 instead. Depends on chkLayout, cmbFont
// and m_masse, so these must be set first.
void TKanalbilder::textBreiteSetzen()
{
    const bool eigen = chkLayout->isChecked();
    int label = 0;
    if (eigen) {
        QFont f(cmbFont->currentText());
        f.setBold(true);
        // QFont accepts only pixel sizes above 0, hence the lower bound.
        f.setPixelSize(std::max(1, MessSchriftHoehe(m_masse, common::Zustand().oKavro.KanalBildRahmenBreite)));
        label = QFontMetrics(f).horizontalAdvance(QString(41, QLatin1Char('M')));
    }
    m_textBreite = TafelTextBreite(eigen, label, m_masse);
    panTafel->setFixedWidth(std::max(1, m_textBreite));
}

// Sets range and position in one go. m_textBreite must be current, since the range is derived from
// it.
void TKanalbilder::trackBarSetzen(int position)
{
    m_trackCode = true;
    // The maximum goes first, or the old range would cut off the new position. Lowering it can
    // itself move the slider and send a signal, which m_trackCode covers.
    traTafelLeft->setMaximum(TrackBarMaximum(m_textBreite, m_masse));
    traTafelLeft->setValue(position);
    m_trackCode = false;
    // The flag is down again here, so outside loading this call also passes the position on to the
    // model.
    traTafelLeftChange(traTafelLeft->value());
}

// Keeps the slider where it is as long as the new range allows: with a new maximum of 40, a
// position of 30 stays and one of 60 becomes 40.
void TKanalbilder::bereichAnpassen()
{
    const int vorher = traTafelLeft->value();
    textBreiteSetzen();
    trackBarSetzen(std::min(vorher, TrackBarMaximum(m_textBreite, m_masse)));
    // A place the narrower range no longer holds is lowered in the entry as
    // well: what the bar shows is what the picture is made with.
    if (!m_laedt && traTafelLeft->value() != vorher)
        m_modell->TafelLeftSpeichern(traTafelLeft->value());
}

void TKanalbilder::hintergrundZeigen(const std::string& name)
{
    // Hidden first, so that a missing or unreadable file leaves the plain background colour and
    // not the previous picture.
    imgHintergrund->hide();
    const auto datei = HintergrundDatei(exchange::KanalbildGeraetAktuell().BildOrdner, name);
    if (!datei)
        return;
    QImage bild;
    std::string fehler;
    if (!exchange::BildLadenGDIPlus(*datei, bild, fehler))
        return;
    imgHintergrund->setPixmap(QPixmap::fromImage(bild));
    imgHintergrund->setGeometry(BildEinpassen(bild.size(), panKanalbild->size(), m_masse.VierDrittel,
                                              exchange::KanalbildGeraetAktuell().BreitBilderAbschneiden));
    imgHintergrund->show();
    // The picture is a sibling of panTafel and could cover it, so the text area is brought to the
    // front.
    panTafel->raise();
}

// The way to select a cell, for the mouse and, through editorBewegen(), for the keyboard. It does
// nothing unless a plan is open and editing is permitted.
void TKanalbilder::grdKanalbilderMouseDown(int zeile, int spalte)
{
    if (!exchange::Plan().bPlanOffen || !common::Zustand().oKavro.SendeplanBearbeiten)
        return;
    m_zeile = zeile;
    m_spalte = spalte;
    m_modell->Auswaehlen(zeile);
    // The model decides what gets selected, so its answer is loaded and not the clicked row.
    // Loading comes before the editor is placed, because it resets the controls that
    // edtTafelChange() passes along with the typed page.
    zeileLaden(m_modell->Auswahl());
    if (m_modell->Auswahl() >= 1 && (spalte == 1 || spalte == 2)) {
        editorPlatzieren();
        btnLoeschen->setEnabled(true);
    } else {
        edtTafel->hide();
        btnLoeschen->setEnabled(false);
    }
    grdKanalbilder->viewport()->update();
}

// Fills the controls from a row; a row below 1 leaves them reset and disabled. The order matters:
// the layout switch and the font determine the text width, that determines the slider range, and
// only then can the stored position be placed.
void TKanalbilder::zeileLaden(int zeile)
{
    steuerungZuruecksetzen();
    // Set again because the reset has just cleared it; without it, the font and slider changes
    // below would be written back into the entry.
    m_laedt = true;
    const bool gewaehlt = zeile >= 1;
    chkLayout->setEnabled(gewaehlt);
    chkHintergrundfarbe->setEnabled(gewaehlt);
    btnHintergrundfarbe->setEnabled(gewaehlt);
    btnRefesh->setEnabled(gewaehlt);
    // The reset controls hold the standard layout: its range, and the page
    // text centred in it, which is what a new row starts with.
    textBreiteSetzen();
    // Half the range centres the text: with a maximum of 120 it starts at 60.
    trackBarSetzen(TrackBarMaximum(m_textBreite, m_masse) / 2);
    const common::RKanalbilder* k = m_modell->Eintrag(zeile);
    if (k) {
        const KanalbildEingaben e = m_modell->Eingaben(zeile);
        hintergrundZeigen(k->Hintergrund);
        chkLayout->setChecked(e.EigenesLayout);
        // Font colour and picture belong to an own layout; for a standard row the reset values
        // stay.
        if (e.EigenesLayout) {
            optFontFarbeSelbst->setChecked(e.SchriftfarbeSelbst);
            optFontFarbeTafel->setChecked(!e.SchriftfarbeSelbst);
            m_schriftfarbe = e.Schriftfarbe;
            m_bild = e.Bild;
            chkHintergrundbild->setChecked(e.BildFestlegen);
        }
        m_hintergrundfarbe = e.Hintergrundfarbe;
        chkHintergrundfarbe->setChecked(e.FarbeFestlegen);
        farbeZeigen();
        cmbFont->setCurrentText(q(e.Schrift));
        textBreiteSetzen();
        trackBarSetzen(TrackBarPosition(k->TafelLeft, TrackBarMaximum(m_textBreite, m_masse), m_masse));
    }
    grpSchrift->setEnabled(chkLayout->isChecked());
    grpHintergrund->setEnabled(chkLayout->isChecked());
    m_laedt = false;
}

void TKanalbilder::editorPlatzieren()
{
    if (m_zeile < 1 || (m_spalte != 1 && m_spalte != 2)) {
        edtTafel->hide();
        return;
    }
    // visualRect() gives viewport coordinates, and the editor is a child of the viewport, so the
    // rectangle fits without conversion.
    const QRect zelle = grdKanalbilder->visualRect(grdKanalbilder->model()->index(m_zeile - 1, m_spalte));
    edtTafel->setGeometry(zelle);
    edtTafel->setText(q(m_modell->Zelle(m_zeile, m_spalte)));
    edtTafel->show();
    edtTafel->setFocus();
    edtTafel->setCursorPosition(0);
}

void TKanalbilder::editorBewegen(int zeile, int spalte)
{
    // Beyond the first or last row the editor stays where it is.
    if (zeile < 1 || zeile > m_modell->Zeilen())
        return;
    grdKanalbilderMouseDown(zeile, spalte);
}

// Turns keys in the page editor into cell moves; returning true keeps the line edit from handling
// them as well.
bool TKanalbilder::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == edtTafel && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        switch (taste->key()) {
        case Qt::Key_Down:
            editorBewegen(m_zeile + 1, m_spalte);
            return true;
        case Qt::Key_Up:
            editorBewegen(m_zeile - 1, m_spalte);
            return true;
        case Qt::Key_Tab:
            // Tab walks through the two page columns row by row: from row 3, column 1 to column 2,
            // then to row 4, column 1. Backtab goes the same way in reverse.
            if (m_spalte == 1)
                editorBewegen(m_zeile, 2);
            else
                editorBewegen(m_zeile + 1, 1);
            return true;
        case Qt::Key_Backtab:
            if (m_spalte == 2)
                editorBewegen(m_zeile, 1);
            else
                editorBewegen(m_zeile - 1, 2);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// Runs at each keystroke, so the model also receives half-typed pages. The current controls go
// along with the text, and the row count is compared afterwards because typing may change it.
void TKanalbilder::edtTafelChange()
{
    if (m_zeile < 1 || (m_spalte != 1 && m_spalte != 2))
        return;
    const int vorher = m_modell->Zeilen();
    m_modell->ZelleAendern(m_zeile, m_spalte, edtTafel->text().toStdString(), eingaben(), traTafelLeft->value());
    if (m_modell->Zeilen() != vorher)
        gridAufbauen();
    // Black for a page, red for anything else.
    QPalette p = edtTafel->palette();
    p.setColor(QPalette::Text, IstGueltigeTafel(edtTafel->text().toStdString()) ? Qt::black : Qt::red);
    edtTafel->setPalette(p);
    grdKanalbilder->viewport()->update();
}

// The text width depends on the switch, so the range is adapted before saving. The row is then
// loaded again so that the controls show what the model holds now.
void TKanalbilder::chkLayoutClick()
{
    grpSchrift->setEnabled(chkLayout->isChecked());
    grpHintergrund->setEnabled(chkLayout->isChecked());
    bereichAnpassen();
    if (m_laedt)
        return;
    speichern();
    zeileLaden(m_modell->Auswahl());
}

void TKanalbilder::btnHintergrundbildClick()
{
    const int zeile = m_modell->Auswahl();
    if (zeile < 1)
        return;
    // A set BildWaehlen takes the place of the file dialog; an empty result means cancelled either
    // way.
    const QString gewaehlt =
        BildWaehlen ? BildWaehlen()
                    : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                   QStringLiteral("*.jpg *.jpeg *.bmp *.gif *.tif *.png"));
    if (gewaehlt.isEmpty())
        return;
    const fs::path ordner = exchange::KanalbildGeraetAktuell().BildOrdner;
    const fs::path quelle = gewaehlt.toStdString();
    const auto name = HintergrundBildName(ordner, zeile, quelle.extension().string());
    std::error_code ec;
    // Without a name the copy isn't attempted and ec stays clear, so the message shows the range
    // of names; if copying fails, it shows the system's reason.
    if (!name || !fs::copy_file(quelle, ordner / *name, fs::copy_options::overwrite_existing, ec)) {
        texts::MsgBox(gewaehlt.toStdString() + " -> " + ordner.string() + ": " +
                      (ec ? ec.message() : std::string("BG000 ... BG999")));
        return;
    }
    // The row's previous picture goes only once the new one is in place.
    if (common::RKanalbilder* k = m_modell->Eintrag(zeile)) {
        if (const auto alt = HintergrundDatei(ordner, k->Hintergrund))
            fs::remove(*alt, ec);
        m_vorschaubilder.remove(q(k->Hintergrund));
        k->Hintergrund = *name;
    }
    // The new name may still be cached, for instance as a null pixmap from the time when its file
    // didn't exist.
    m_vorschaubilder.remove(q(*name));
    m_bild = *name;
    hintergrundZeigen(*name);
    chkHintergrundbild->setChecked(true);
    // m_bild and the tick are in place by now, as eingaben() reads both. setChecked() doesn't
    // trigger the click handler, so saving has to be called here.
    speichern();
}

void TKanalbilder::btnHintergrundfarbeClick()
{
    // A set FarbeWaehlen replaces the colour dialog. The dialog reports cancelling as an invalid
    // colour, which becomes nullopt and leaves everything as it was.
    const auto wahl = FarbeWaehlen ? FarbeWaehlen(farbe(m_hintergrundfarbe))
                                   : [this]() -> std::optional<QColor> {
                                         const QColor c = QColorDialog::getColor(farbe(m_hintergrundfarbe), this);
                                         return c.isValid() ? std::optional(c) : std::nullopt;
                                     }();
    if (!wahl)
        return;
    m_hintergrundfarbe = common::ui::WertAusFarbe(*wahl);
    chkHintergrundfarbe->setChecked(true);
    farbeZeigen();
    speichern();
}

void TKanalbilder::chkHintergrundfarbeClick()
{
    // Ticking the box leads straight to the choice of colour. Cancelling there keeps the tick, and
    // the colour shown so far is saved with it.
    if (chkHintergrundfarbe->isChecked())
        btnHintergrundfarbeClick();
    speichern();
}

void TKanalbilder::btnFarbeClick()
{
    const auto wahl = FarbeWaehlen ? FarbeWaehlen(farbe(m_schriftfarbe))
                                   : [this]() -> std::optional<QColor> {
                                         const QColor c = QColorDialog::getColor(farbe(m_schriftfarbe), this);
                                         return c.isValid() ? std::optional(c) : std::nullopt;
                                     }();
    if (!wahl)
        return;
    m_schriftfarbe = common::ui::WertAusFarbe(*wahl);
    // Picking a colour implies using it, so the radio button follows; this must happen before
    // speichern() takes its snapshot.
    optFontFarbeSelbst->setChecked(true);
    speichern();
}

void TKanalbilder::optFontFarbeClick() { speichern(); }

void TKanalbilder::cmbFontChange()
{
    // currentTextChanged also fires when a row is loaded or the controls are reset, and neither
    // may save.
    if (m_laedt)
        return;
    // The font affects the text width only in an own layout; the standard width ignores it.
    if (chkLayout->isChecked())
        bereichAnpassen();
    speichern();
}

void TKanalbilder::traTafelLeftChange(int position)
{
    // With a maximum of 0 there is nothing to move, so the number and the text area stay as they
    // are.
    if (traTafelLeft->maximum() != 0) {
        edtTafelLeft->setText(QString::number(position));
        panTafel->move(position, panTafel->y());
    }
    // Positions set by code or while loading don't count as the user's choice and aren't stored
    // here.
    if (!m_trackCode && !m_laedt)
        m_modell->TafelLeftSpeichern(position);
}

void TKanalbilder::btnLoeschenClick()
{
    edtTafel->hide();
    btnLoeschen->setEnabled(false);
    // Clears the controls even if the model then deletes nothing.
    steuerungZuruecksetzen();
    if (!m_modell->Loeschen())
        return;
    m_vorschaubilder.clear();
    gridAufbauen();
    // The model determines which row is selected after deleting. Column -1 keeps the editor closed
    // until the next click on a page cell.
    m_zeile = m_modell->Auswahl();
    m_spalte = -1;
    zeileLaden(m_zeile);
    grdKanalbilder->viewport()->update();
}

void TKanalbilder::btnRefeshClick()
{
    imgVorschau->hide();
    const int zeile = m_modell->Auswahl();
    // Needs a selected row, and a chosen picture if the picture box is ticked. Otherwise the old
    // preview simply stays hidden, as it does below for an unusable page range or a failed
    // rendering.
    if (zeile < 1 || (chkHintergrundbild->isChecked() && m_bild.empty()))
        return;
    const auto bereich = VorschauBereich(m_modell->Zelle(zeile, 1), m_modell->Zelle(zeile, 2));
    if (!bereich)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto vorschau = KanalbildVorschauErzeugen(*bereich);
    QApplication::restoreOverrideCursor();
    if (!vorschau)
        return;
    QImage bild(q(vorschau->Bild.string()));
    if (bild.isNull())
        return;
    // 200 pixels of height give a width of 266 for 4:3 and 355 for 16:9. The picture is forced to
    // this size, whatever its own proportions.
    const int breite = m_masse.VierDrittel ? kVorschauHoehe * 4 / 3 : kVorschauHoehe * 16 / 9;
    imgVorschau->setPixmap(QPixmap::fromImage(
        bild.scaled(breite, kVorschauHoehe, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    imgVorschau->setGeometry((panKanalbild->width() - breite) / 2, (panKanalbild->height() - kVorschauHoehe) / 2,
                             breite, kVorschauHoehe);
    imgVorschau->show();
    // The preview shares its parent with the background picture and the text area and must lie
    // above both.
    imgVorschau->raise();
}

// Creates the dialog as a child of the main window and registers how other parts open it. The
// QPointer turns null once the window has deleted the dialog, so a later call through the service
// does nothing instead of using a dead object.
TKanalbilder* TKanalbilderAnlegen(QWidget* hauptfenster)
{
    auto* dialog = new TKanalbilder(hauptfenster);
    const QPointer<TKanalbilder> zeiger(dialog);
    exchange::Dienste().KanalbilderDialogZeigen = [zeiger] {
        if (zeiger)
            zeiger->Zeigen();
    };
    return dialog;
}

}  // namespace kavro::planner::settings::ui
