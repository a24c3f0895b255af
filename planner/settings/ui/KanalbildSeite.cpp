/*
 * Builds the page for one device's picture settings, shows them for the chosen player and stores
 * each change as it is made. Laden takes the device and fills the player list, cmbPlayerChange
 * then fills the fields, and the handlers write under keys that carry PlayerNr(). Format, standing
 * time, border and cropping go to the stored settings and partly to the session state, while bit
 * rate and block start go into the player's record of the open plan. Laden has to run first, since
 * the handlers need the section and player list it sets.
 */
#include "planner/settings/ui/KanalbildSeite.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/FarbWert.h"
#include "exchange/AuftragslisteBedienung.h"
#include "exchange/BildSchluessel.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/WindowsFarbe.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/settings/BildFormatWahl.h"
#include "planner/settings/SpielerBildWerte.h"
#include "planner/settings/StandardbildWahl.h"
#include "planner/settings/ui/TBilderAnzeigen.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString text(int nr) { return q(texts::GetTextSprache(nr)); }

// The block-start choice: start at once, soft start after the running clip,
// soft start after the running block.
constexpr int kBlockstartTexte[] = {2384, 2385, 2386};

// The frames entry "hh:mm:ss:ff": a masked edit that overwrites.
QLineEdit* zeitFeld(const char* name, QWidget* parent)
{
    // The mask takes digits only and keeps the colons in text(), the form in which the change
    // handlers pass it to StandzeitNormalisieren.
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask("99:99:99:99");
    e->setMaximumWidth(110);
    return e;
}

// Caption and tag come from the same text number. The object name is set apart from them, so it
// does not depend on the language.
QGroupBox* gruppe(const char* name, int textNr, QWidget* parent)
{
    auto* g = new QGroupBox(text(textNr), parent);
    g->setObjectName(name);
    texts::ui::textTagSetzen(g, textNr);
    return g;
}

QLabel* beschriftung(int textNr, QWidget* parent)
{
    auto* l = new QLabel(text(textNr), parent);
    texts::ui::textTagSetzen(l, textNr);
    return l;
}

// Sets no text tag, because the caption may be fixed, such as "...". Callers that pass a
// translated text set the tag themselves.
QPushButton* knopf(const char* name, const QString& beschriftung, QWidget* parent)
{
    auto* b = new QPushButton(beschriftung, parent);
    b->setObjectName(name);
    return b;
}

// The border box: colour box, "..." and width in pixels, with the names
// the main window and the copies look up.
QGroupBox* randBox(QWidget* box, QFrame*& farbe, QPushButton*& knopfFarbe, QLineEdit*& breite)
{
    // The object names inside are the same for each box built here, so a lookup by name has to
    // start at the group or copy meant, not at the whole page.
    auto* rand = new QGroupBox(text(1147), box);
    rand->setObjectName("panelRand");
    texts::ui::textTagSetzen(rand, 1147);
    // The three reference parameters hand the inner widgets back to the caller. The box owns them,
    // so the pointers are good only as long as the box lives.
    farbe = new QFrame(rand);
    farbe->setObjectName("panFarbeRand");
    farbe->setFrameShape(QFrame::Box);
    farbe->setFixedSize(40, 20);
    // farbeZeigen sets the palette's window colour; without this flag the frame would not paint
    // its background with it.
    farbe->setAutoFillBackground(true);
    knopfFarbe = knopf("btnFarbe", "...", rand);
    breite = new QLineEdit(rand);
    breite->setObjectName("edtBreiteKanalbild");
    breite->setMaximumWidth(50);
    auto* r = new QHBoxLayout(rand);
    r->addWidget(beschriftung(1148, rand));
    r->addWidget(farbe);
    r->addWidget(knopfFarbe);
    r->addWidget(beschriftung(1149, rand));
    r->addWidget(breite);
    r->addWidget(beschriftung(1150, rand));
    r->addStretch();
    return rand;
}

// The border row of a group.
void randZeile(QGroupBox* box, QGridLayout* raster, int zeile, QFrame*& farbe, QPushButton*& knopfFarbe,
               QLineEdit*& breite)
{
    // The box spans both columns of the group's grid. The widgets made by randBox pass through to
    // the caller's pointers.
    raster->addWidget(randBox(box, farbe, knopfFarbe, breite), zeile, 0, 1, 2);
}

}  // namespace

// Creates the widgets first, then the layout, then the connections. No device value is shown yet;
// that happens in Laden.
KanalbildSeite::KanalbildSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName("KanalbildSeite");
    cmbPlayer = new QComboBox(this);
    cmbPlayer->setObjectName("cmbPlayer");

    GrafikEinstellungen = gruppe("GrafikEinstellungen", 1357, this);
    auto* g = new QGridLayout(GrafikEinstellungen);
    auto* panelFormat = gruppe("panelFormat", 1153, GrafikEinstellungen);
    cmbFormat = new QComboBox(panelFormat);
    cmbFormat->setObjectName("cmbFormat");
    (new QHBoxLayout(panelFormat))->addWidget(cmbFormat);
    g->addWidget(panelFormat, 0, 0, 1, 2);
    g->addWidget(beschriftung(1143, GrafikEinstellungen), 1, 0);
    FramesEingabe1 = zeitFeld("FramesEingabe1", GrafikEinstellungen);
    g->addWidget(FramesEingabe1, 1, 1);
    randZeile(GrafikEinstellungen, g, 2, panFarbeRandGrafik, btnFarbeGrafik, edtBreiteGrafik);
    chkBreitBilderNichtAbschneiden = new QCheckBox(text(1759), GrafikEinstellungen);
    chkBreitBilderNichtAbschneiden->setObjectName("chkBreitBilderNichtAbschneiden");
    texts::ui::textTagSetzen(chkBreitBilderNichtAbschneiden, 1759);
    g->addWidget(chkBreitBilderNichtAbschneiden, 3, 0, 1, 2);

    panelBitrate = gruppe("panelBitrate", 1758, this);
    chkBitrate = new QCheckBox(text(1755), panelBitrate);
    chkBitrate->setObjectName("chkBitrate");
    texts::ui::textTagSetzen(chkBitrate, 1755);
    // The starting text stays until cmbPlayerChange finds the player's record in an open plan and
    // writes its rate.
    edtBitrate = new QLineEdit("500", panelBitrate);
    edtBitrate->setObjectName("edtBitrate");
    edtBitrate->setMaximumWidth(60);
    auto* b = new QHBoxLayout(panelBitrate);
    b->addWidget(chkBitrate);
    b->addWidget(edtBitrate);
    b->addWidget(beschriftung(1757, panelBitrate));
    b->addStretch();

    GroupBox12 = gruppe("GroupBox12", 1063, this);
    edtStandardBild = new QLineEdit(GroupBox12);
    edtStandardBild->setObjectName("edtStandardBild");
    // The field only shows the picture's text. It is written by cmbPlayerChange and after the
    // chooser, never by typing.
    edtStandardBild->setReadOnly(true);
    btnStandardBildAendern = knopf("btnStandardBildAendern", text(1065), GroupBox12);
    texts::ui::textTagSetzen(btnStandardBildAendern, 1065);
    auto* s = new QHBoxLayout(GroupBox12);
    s->addWidget(edtStandardBild, 1);
    s->addWidget(btnStandardBildAendern);

    GroupBox7 = gruppe("GroupBox7", 2462, this);
    cmbBlockstartStandard = new QComboBox(GroupBox7);
    cmbBlockstartStandard->setObjectName("cmbBlockstartStandard");
    // The position in this list is the stored value: cmbBlockstartStandardChange casts the index
    // to TBlockStart and cmbPlayerChange casts it back. Reordering the texts would change what a
    // choice means.
    for (int nr : kBlockstartTexte)
        cmbBlockstartStandard->addItem(text(nr));
    (new QHBoxLayout(GroupBox7))->addWidget(cmbBlockstartStandard);

    Kanalbildeinstellungen = gruppe("Kanalbildeinstellungen", 1358, this);
    auto* k = new QGridLayout(Kanalbildeinstellungen);
    k->addWidget(beschriftung(1143, Kanalbildeinstellungen), 0, 0);
    FramesEingabe2 = zeitFeld("FramesEingabe2", Kanalbildeinstellungen);
    k->addWidget(FramesEingabe2, 0, 1);
    // edtBreiteKanalbild, created in this row, later leads VorlageBauen to its parent box, which
    // serves as the template for copies.
    randZeile(Kanalbildeinstellungen, k, 1, panFarbeRandKanalbild, btnFarbeKanalbild, edtBreiteKanalbild);
    btnKanalbilder = knopf("btnKanalbilder", text(1741), Kanalbildeinstellungen);
    texts::ui::textTagSetzen(btnKanalbilder, 1741);
    k->addWidget(btnKanalbilder, 2, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbPlayer);
    auto* zeile = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(GrafikEinstellungen);
    links->addWidget(panelBitrate);
    links->addStretch();
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Kanalbildeinstellungen);
    rechts->addWidget(GroupBox12);
    rechts->addWidget(GroupBox7);
    rechts->addStretch();
    zeile->addLayout(links);
    zeile->addLayout(rechts);
    layout->addLayout(zeile, 1);

    // currentIndexChanged also fires when code changes the list, so m_laedt holds the handler back
    // while Laden refills it.
    connect(cmbPlayer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_laedt)
            cmbPlayerChange();
    });
    // activated, textEdited and clicked report user actions only. That lets cmbPlayerChange fill
    // the fields from code without each value being written straight back.
    connect(cmbFormat, &QComboBox::activated, this, [this] { cmbFormatChange(); });
    connect(FramesEingabe1, &QLineEdit::textEdited, this, [this] { FramesEingabe1Change(); });
    connect(FramesEingabe2, &QLineEdit::textEdited, this, [this] { FramesEingabe2edtZeitChange(); });
    // The flag tells the shared handlers which border is meant: false for the graphics group, true
    // for the channel pictures.
    connect(edtBreiteGrafik, &QLineEdit::textEdited, this, [this] { edtBreiteKanalbildChange(false); });
    connect(edtBreiteKanalbild, &QLineEdit::textEdited, this, [this] { edtBreiteKanalbildChange(true); });
    connect(btnFarbeGrafik, &QPushButton::clicked, this, [this] { btnFarbeClick(false); });
    connect(btnFarbeKanalbild, &QPushButton::clicked, this, [this] { btnFarbeClick(true); });
    connect(chkBreitBilderNichtAbschneiden, &QCheckBox::clicked, this, [this] { chkBreitBilderNichtAbschneidenMouseUp(); });
    connect(edtBitrate, &QLineEdit::textEdited, this, [this] { edtBitrateChange(); });
    connect(chkBitrate, &QCheckBox::clicked, this, [this] { chkBitrateMouseUp(); });
    connect(cmbBlockstartStandard, &QComboBox::activated, this, [this] { cmbBlockstartStandardChange(); });
    connect(btnStandardBildAendern, &QPushButton::clicked, this, [this] { btnStandardBildAendernClick(); });
    connect(btnKanalbilder, &QPushButton::clicked, this, [this] { btnKanalbilderClick(); });
}

// Takes a copy of the device, rebuilds the player list, shows the first player and then sets what
// may be edited. It can be called again for another device, since the list and m_player are
// cleared each time.
void KanalbildSeite::Laden(const common::RGeraet& geraet, bool offen, const Freigaben& f)
{
    m_geraet = geraet;
    m_offen = offen;
    // Clearing the list and adding its first entry both move the current index. With the mark set,
    // cmbPlayerChange does not run on a half-filled list but once below, when all is in place.
    m_laedt = true;
    cmbPlayer->clear();
    m_player.clear();
    const common::KavroZustand& z = common::Zustand();
    // m_player runs parallel to the entries of cmbPlayer. With players 1 and 3, entry 1 of the
    // list stands for number 3, so an entry's position must not be used as a player number.
    if (offen && !z.Player.empty()) {
        for (const common::RPlayer& p : z.Player) {
            m_player.push_back(p.Nr);
            cmbPlayer->addItem(text(679) + " " + QString::number(p.Nr));
        }
    } else {
        // Without an open plan, or with a plan that lists no players, the page offers player 1
        // alone, so the stored picture values can still be shown.
        m_player.push_back(1);
        cmbPlayer->addItem(text(679) + " 1");
    }
    cmbPlayer->setCurrentIndex(0);
    m_laedt = false;
    cmbPlayerChange();

    // The page can be edited only for the device whose plan is open.
    GrafikEinstellungen->setEnabled(f.Bild && offen);
    // Here only the flags in f count; offen is asked for the graphics group alone.
    Kanalbildeinstellungen->setEnabled(f.Kanalbild);
    for (QWidget* w : std::initializer_list<QWidget*>{panelBitrate, GroupBox7, GroupBox12})
        w->setEnabled(f.Standardbild);
    // The button sits inside GroupBox12, and Qt keeps a child disabled while its parent is. It
    // therefore needs both StandardbildKnopf and Standardbild.
    btnStandardBildAendern->setEnabled(f.StandardbildKnopf);
    // The channel pictures dialog comes with its own part.
    btnKanalbilder->setEnabled(f.Kanalbild && static_cast<bool>(exchange::Dienste().KanalbilderDialogZeigen));
}

// Translates the chosen entry into the player number. 0 means no player: an empty list has index
// -1 and ends there, and callers such as cmbPlayerChange test for it.
std::int32_t KanalbildSeite::PlayerNr() const
{
    const int i = cmbPlayer->currentIndex();
    return i >= 0 && i < static_cast<int>(m_player.size()) ? m_player[static_cast<std::size_t>(i)] : 0;
}

// Devices are compared by their section. The handlers that ask this store the value under the
// page's device in either case and touch the session state only when both are the same device.
bool KanalbildSeite::aktuellesGeraet() const
{
    return m_geraet.Sektion == common::Zustand().oKavro.oGeraet.Sektion;
}

// Returns the record in the shared list itself, so writing through it changes the open plan's
// player. The pointer is fetched anew for each use and should not be kept, as the list may change.
// It is null when the chosen number is not listed.
common::RPlayer* KanalbildSeite::player()
{
    for (common::RPlayer& p : common::Zustand().Player)
        if (p.Nr == PlayerNr())
            return &p;
    return nullptr;
}

// The type in the open plan's record goes first. The device's own type is used when the page is
// not for the open plan, and also when the plan does not list the chosen player.
common::TPlayerTyp KanalbildSeite::playerTyp() const
{
    if (m_offen) {
        for (const common::RPlayer& p : common::Zustand().Player)
            if (p.Nr == PlayerNr())
                return p.Typ;
    }
    return m_geraet.PlayerTyp;
}

// The stored value passes through FarbeInRgb before it becomes a QColor, the same way farbeAendern
// prepares its starting colour, so frame and colour choice agree.
void KanalbildSeite::farbeZeigen(QFrame* feld, std::int32_t farbe)
{
    QPalette p = feld->palette();
    p.setColor(QPalette::Window, common::ui::FarbeAusWert(exchange::FarbeInRgb(farbe)));
    feld->setPalette(p);
}

void KanalbildSeite::zeitZeigen(QLineEdit* feld, std::int32_t frames)
{
    // The conversion counts 25 frames to the second, so 250 frames are ten seconds.
    feld->setText(q(common::FramesInZeit(frames, 25)));
}

// Reads the chosen player's values and fills the page with them. It writes only to widgets and
// members, and the signals used for saving do not react to that. Laden calls it directly, later
// changes of the player arrive through the signal.
void KanalbildSeite::cmbPlayerChange()
{
    const std::int32_t nr = PlayerNr();
    if (nr == 0)
        return;
    const SpielerBildWerte w = SpielerBildWerteLesen(m_geraet.Sektion, nr, m_geraet.ControlerArt, playerTyp());
    cmbFormat->clear();
    for (int t : w.Format.Texte)
        cmbFormat->addItem(text(t));
    // The number of entries is kept for cmbFormatChange, which needs it along with the index to
    // tell which format was chosen. The text numbers are kept so that TexteSetzen can rename the
    // entries.
    m_formatEintraege = static_cast<int>(w.Format.Texte.size());
    m_formatTexte.assign(w.Format.Texte.begin(), w.Format.Texte.end());
    cmbFormat->setCurrentIndex(w.Format.Eintrag);
    chkBreitBilderNichtAbschneiden->setChecked(w.BreitBilderNichtAbschneiden);
    // The members hold the colours as stored, before conversion for display. farbeAendern starts
    // from them and VorlageBauen shows the channel-picture one in its copy.
    m_grafikFarbe = w.GrafikFarbe;
    m_kanalbildFarbe = w.KanalBildFarbe;
    farbeZeigen(panFarbeRandGrafik, w.GrafikFarbe);
    farbeZeigen(panFarbeRandKanalbild, w.KanalBildFarbe);
    edtBreiteGrafik->setText(QString::number(w.GrafikRahmen));
    edtBreiteKanalbild->setText(QString::number(w.KanalBildRahmen));
    zeitZeigen(FramesEingabe1, w.GrafikStandzeit);
    zeitZeigen(FramesEingabe2, w.KanalBildStandzeit);
    // The remaining fields come from the player's record in the open plan. With no plan, or no
    // record for this number, they are left untouched.
    if (!exchange::Plan().bPlanOffen)
        return;
    const common::RPlayer* p = player();
    if (!p)
        return;
    // A rate of 0 means no limit is set: the box is unticked and the field disabled and empty. A
    // rate of 500 ticks the box and shows "500" in an enabled field.
    chkBitrate->setChecked(p->Bitrate > 0);
    edtBitrate->setEnabled(p->Bitrate > 0);
    edtBitrate->setText(p->Bitrate > 0 ? QString::number(p->Bitrate) : QString());
    cmbBlockstartStandard->setCurrentIndex(static_cast<int>(p->BlockStart));
    std::string name;
    // An id of 0 stands for no standard picture and is not looked up. If loading fails, the name
    // stays empty and StandardbildFeldText gets the id with it.
    if (p->Standardbild != 0) {
        common::cDaten inhalt;
        if (inhalt.LadenDatenID(p->Standardbild))
            name = inhalt.Name;
    }
    edtStandardBild->setText(q(StandardbildFeldText(p->Standardbild, name)));
}

// Renames the entries in place instead of refilling the lists, so the current choices stay and
// cmbPlayerChange is not set off. Each loop stops at the shorter of list and number table, which
// also covers lists not filled yet.
void KanalbildSeite::TexteSetzen()
{
    for (int i = 0; i < cmbPlayer->count() && i < static_cast<int>(m_player.size()); ++i)
        cmbPlayer->setItemText(i, text(679) + " " + QString::number(m_player[static_cast<std::size_t>(i)]));
    for (int i = 0; i < cmbFormat->count() && i < static_cast<int>(m_formatTexte.size()); ++i)
        cmbFormat->setItemText(i, text(m_formatTexte[static_cast<std::size_t>(i)]));
    for (int i = 0; i < cmbBlockstartStandard->count() && i < static_cast<int>(std::size(kBlockstartTexte)); ++i)
        cmbBlockstartStandard->setItemText(i, text(kBlockstartTexte[static_cast<std::size_t>(i)]));
}

void KanalbildSeite::cmbFormatChange()
{
    // The index alone does not name the format; the length of the list shown goes in with it.
    const FormatWahl w = FormatAusEintrag(cmbFormat->currentIndex(), m_formatEintraege);
    // Choosing a format also replaces both border widths: 28 for code 256, 54 for any other, even
    // if another width had been typed before.
    const QString breite = QString::number(w.Code == 256 ? 28 : 54);
    edtBreiteGrafik->setText(breite);
    edtBreiteKanalbild->setText(breite);
    // The widths shown are the widths stored, as a typed width would be.
    breiteAendern(edtBreiteGrafik, false);
    breiteAendern(edtBreiteKanalbild, true);
    (void)exchange::GeraetWertSchreiben(m_geraet.Sektion, exchange::BildSchluessel(false, "Format", PlayerNr()),
                                        w.Gespeichert);
    // The choice exists in two forms: w.Gespeichert went to the stored settings above, w.Code goes
    // to the session. FormatCodeAusWert turns the stored form back into a code when the picture
    // chooser opens.
    if (aktuellesGeraet())
        common::Zustand().oKavro.GrafikFormat = w.Code;
    // Comes last, so that the catalogues are refreshed with the new format already in the session
    // state.
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
}

void KanalbildSeite::FramesEingabe1Change()
{
    // Text that cannot be read as a standing time gives no value; the field is then left as typed
    // and nothing is stored.
    const auto s = exchange::StandzeitNormalisieren(FramesEingabe1->text().toStdString());
    if (!s)
        return;
    // setText moves the cursor to the end. Putting it back lets the user go on typing in the
    // middle of the time. setText raises no textEdited, so the handler does not call itself.
    const int stelle = FramesEingabe1->cursorPosition();
    FramesEingabe1->setText(q(s->Text));
    FramesEingabe1->setCursorPosition(stelle);
    common::KavroZustand& z = common::Zustand();
    z.oKavro.GrafikStandzeit = s->Frames;
    (void)exchange::GeraetWertSchreiben(z.oKavro.oGeraet.Sektion, exchange::BildSchluessel(false, "Standzeit", PlayerNr()),
                                        s->Frames);
    // The transfer window's standing time follows.
    exchange::Rufen(Hauptfenster().TransferFelderSetzen, "HauptfensterDienste.TransferFelderSetzen",
                    std::string("FramesEingabe1"), static_cast<int>(s->Frames));
}

// Works like FramesEingabe1Change, but with the key flag true for channel pictures, and it passes
// the new time to the job list instead of the transfer window.
void KanalbildSeite::FramesEingabe2edtZeitChange()
{
    const auto s = exchange::StandzeitNormalisieren(FramesEingabe2->text().toStdString());
    if (!s)
        return;
    const int stelle = FramesEingabe2->cursorPosition();
    FramesEingabe2->setText(q(s->Text));
    FramesEingabe2->setCursorPosition(stelle);
    common::KavroZustand& z = common::Zustand();
    z.oKavro.KanalBildStandzeit = s->Frames;
    (void)exchange::GeraetWertSchreiben(z.oKavro.oGeraet.Sektion, exchange::BildSchluessel(true, "Standzeit", PlayerNr()),
                                        s->Frames);
    // The waiting channel-picture jobs take the new time.
    exchange::KanalbildZeitenSetzen(exchange::Auftraege(), s->Frames);
}

// Builds a second border box for channel pictures under another parent, which then owns it. It
// goes through randBox as the template does, so the inner object names are the same.
QGroupBox* KanalbildSeite::VorlageBauen(QWidget* eltern)
{
    QFrame* farbe = nullptr;
    QPushButton* knopfFarbe = nullptr;
    QLineEdit* breite = nullptr;
    // The three pointers are filled by this call and belong to the copy, so they must not be used
    // before it or after the copy is gone.
    QGroupBox* kopie = randBox(eltern, farbe, knopfFarbe, breite);
    // At the template's place and size, showing what the template shows.
    const QWidget* vorlage = edtBreiteKanalbild->parentWidget();
    kopie->setGeometry(vorlage->geometry());
    farbeZeigen(farbe, m_kanalbildFarbe);
    breite->setText(edtBreiteKanalbild->text());
    // The copy acts like the template: its fields write the channel-picture keys.
    const QPointer<KanalbildSeite> seite(this);
    // The copy is the context object, so the connection ends with it and breite stays valid
    // inside. The page may go first, which the QPointer check catches. The player number is read
    // at the time of the edit, so the value goes to the player then chosen on the page.
    connect(breite, &QLineEdit::textEdited, kopie, [seite, breite] {
        if (seite)
            seite->breiteAendern(breite, true);
    });
    // farbeAendern paints the copy's own frame, while the colour itself is kept in the page's
    // m_kanalbildFarbe.
    connect(knopfFarbe, &QPushButton::clicked, kopie, [seite, farbe] {
        if (seite)
            seite->farbeAendern(farbe, true);
    });
    return kopie;
}

void KanalbildSeite::edtBreiteKanalbildChange(bool kanalbild)
{
    breiteAendern(kanalbild ? edtBreiteKanalbild : edtBreiteGrafik, kanalbild);
}

// Serves typed widths, the format choice and the copies from VorlageBauen, which is why the field
// is a parameter. The flag decides where the value is stored.
void KanalbildSeite::breiteAendern(QLineEdit* feld, bool kanalbild)
{
    const std::int32_t breite = exchange::RahmenBreiteAusText(feld->text().trimmed().toStdString());
    // The field is rewritten only when its text differs from the number read, so ordinary typing
    // does not move the cursor. If "012" is read as 12, for example, the field then shows "12".
    if (feld->text() != QString::number(breite))
        feld->setText(QString::number(breite));
    // The target's flag picks both the key and the session field below, so the two cannot end up
    // in different groups.
    const auto ziel =
        exchange::RahmenZiel(kanalbild ? exchange::BildHerkunft::EinstellungenKanalbild : exchange::BildHerkunft::EinstellungenGrafik);
    (void)exchange::GeraetWertSchreiben(m_geraet.Sektion, exchange::BildSchluessel(ziel.Kanalbild, "RahmenBreite", PlayerNr()),
                                        breite);
    // The session keeps one width for each kind of picture, so it may change only if the page
    // shows the session's own device.
    if (aktuellesGeraet())
        (ziel.Kanalbild ? common::Zustand().oKavro.KanalBildRahmenBreite : common::Zustand().oKavro.GrafikRahmenBreite) =
            breite;
}

void KanalbildSeite::btnFarbeClick(bool kanalbild)
{
    farbeAendern(kanalbild ? panFarbeRandKanalbild : panFarbeRandGrafik, kanalbild);
}

// Asks for a colour and, if one was chosen, remembers, shows and stores it. The field is a
// parameter so that a copy can paint its own frame.
void KanalbildSeite::farbeAendern(QFrame* feld, bool kanalbild)
{
    // A reference, so the assignment below updates the page's member and the next choice starts
    // from the new colour.
    std::int32_t& farbe = kanalbild ? m_kanalbildFarbe : m_grafikFarbe;
    const QColor start = common::ui::FarbeAusWert(exchange::FarbeInRgb(farbe));
    // Without a FarbeWaehlen hook the result is empty, just as when no colour was chosen, and the
    // method ends with nothing changed.
    const std::optional<QColor> neu = FarbeWaehlen ? FarbeWaehlen(start) : std::nullopt;
    if (!neu)
        return;
    farbe = common::ui::WertAusFarbe(*neu);
    farbeZeigen(feld, farbe);
    const auto ziel =
        exchange::RahmenZiel(kanalbild ? exchange::BildHerkunft::EinstellungenKanalbild : exchange::BildHerkunft::EinstellungenGrafik);
    (void)exchange::GeraetWertSchreiben(m_geraet.Sektion,
                                        exchange::BildSchluessel(ziel.Kanalbild, "FarbeHintergrund", PlayerNr()), farbe);
    if (aktuellesGeraet())
        (ziel.Kanalbild ? common::Zustand().oKavro.KanalBildFarbeHintergrund
                        : common::Zustand().oKavro.GrafikFarbeHintergrund) = farbe;
}

void KanalbildSeite::chkBreitBilderNichtAbschneidenMouseUp()
{
    // The box is worded in the negative while the stored value is positive: a ticked box stores
    // false for cropping.
    const bool abschneiden = !chkBreitBilderNichtAbschneiden->isChecked();
    common::KavroZustand& z = common::Zustand();
    // The INI may not be there; then nothing is stored. With section 3 the entry lies under
    // "Geraet3", and the key ends with the suffix of the chosen player.
    if (z.iniKavroDeck) {
        const auto ok = z.iniKavroDeck->writeBool("Geraet" + std::to_string(m_geraet.Sektion),
                                                  "GrafikBreitBilderAbschneiden" + common::PlayerSuffix(PlayerNr()),
                                                  abschneiden);
        (void)ok;
    }
    if (m_offen)
        z.oKavro.GrafikBreitBilderAbschneiden = abschneiden;
}

void KanalbildSeite::edtBitrateChange()
{
    // The rate belongs to the player of the open plan, so both are needed: an open plan and a page
    // loaded for it.
    if (!exchange::Plan().bPlanOffen || !m_offen)
        return;
    const std::int32_t rate = exchange::BitrateAusText(edtBitrate->text().trimmed().toStdString());
    // The number read replaces the text when they differ, so the field shows the rate that goes
    // into the record.
    if (edtBitrate->text() != QString::number(rate))
        edtBitrate->setText(QString::number(rate));
    // The rate is kept in the plan's player record only; this method writes no device setting.
    if (common::RPlayer* p = player())
        p->Bitrate = rate;
}

// Switches the rate on or off in the player's record. Unticking stores 0 but leaves the text
// standing, so with "500" in the field, ticking again takes its rate from that same text.
void KanalbildSeite::chkBitrateMouseUp()
{
    if (!exchange::Plan().bPlanOffen || !m_offen)
        return;
    common::RPlayer* p = player();
    if (chkBitrate->isChecked()) {
        edtBitrate->setEnabled(true);
        if (p)
            p->Bitrate = exchange::BitrateAusText(edtBitrate->text().trimmed().toStdString());
        // Comes after setEnabled, because a disabled field cannot take the focus.
        edtBitrate->setFocus();
    } else {
        edtBitrate->setEnabled(false);
        if (p)
            p->Bitrate = 0;
    }
}

void KanalbildSeite::cmbBlockstartStandardChange()
{
    if (!exchange::Plan().bPlanOffen)
        return;
    const int i = cmbBlockstartStandard->currentIndex();
    // The check keeps the cast within the three entries of kBlockstartTexte; index -1 for no
    // choice is dropped, as is a player without a record.
    if (common::RPlayer* p = player(); p && i >= 0 && i <= 2)
        p->BlockStart = static_cast<common::TBlockStart>(i);
}

// Opens the picture chooser for the chosen player. The chooser works with the shared session
// state, so the method saves the format and player type, sets the player's format for the run, and
// puts both back before the catalogues are refreshed.
void KanalbildSeite::btnStandardBildAendernClick()
{
    const std::int32_t nr = PlayerNr();
    if (nr == 0) {
        common::LogSchreiben("btnStandardBildAendernClick: no player chosen");
        return;
    }
    common::KavroZustand& z = common::Zustand();
    // The chooser filters by this player; the session's values come back.
    // A player the open plan does not list (yet) has no standard picture.
    const common::RPlayer* p = player();
    const common::TPlayerTyp typAlt = z.oKavro.PlayerTyp;
    const std::int32_t formatAlt = z.oKavro.GrafikFormat;
    // Copied out before the dialog runs, so the record is not needed once it has been shown. 0
    // means that no picture is preselected.
    const std::int32_t standardAlt = p ? p->Standardbild : 0;
    const platform::IniFile* deck = z.iniKavroDeck.get();
    const std::string sektion = "Geraet" + std::to_string(m_geraet.Sektion);
    // The session gets the format stored for this player, not the one it holds at the moment. A
    // missing INI or a missing entry counts as stored value 1.
    z.oKavro.GrafikFormat =
        FormatCodeAusWert(deck ? deck->readInteger(sektion, "GrafikFormat" + common::PlayerSuffix(nr), 1) : 1);

    TBilderAnzeigen dialog(this);
    dialog.setWindowTitle(text(1060));
    dialog.Gewaehlt = standardAlt;
    dialog.PlayerNr = nr;
    // The type in the plan's record goes first; without a record playerTyp() falls back to the
    // device's type.
    dialog.PlayerTyp = p ? p->Typ : playerTyp();
    // A set ChooserZeigen shows the dialog in place of exec. It has to return only when the choice
    // is made, because the result is read right after it and the dialog ends with this method.
    if (ChooserZeigen)
        ChooserZeigen(dialog);
    else
        dialog.exec();
    // The field text is optional; if the dialog left it unset, the field keeps its text.
    if (dialog.FeldText)
        edtStandardBild->setText(q(*dialog.FeldText));
    // The player type is written back only if it changed during the dialog, while the format goes
    // back in both branches because it was replaced above.
    if (z.oKavro.PlayerTyp != typAlt) {
        z.oKavro.PlayerTyp = typAlt;
        z.oKavro.GrafikFormat = formatAlt;
    } else {
        z.oKavro.GrafikFormat = formatAlt;
    }
    // Must follow the restoring above, so that the catalogues are refreshed with the session's own
    // format and player type.
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
}

void KanalbildSeite::btnKanalbilderClick()
{
    // Laden enables the button only when this hook was set at loading time, so a hook that is set
    // later needs another Laden before the button can be used.
    exchange::Rufen(exchange::Dienste().KanalbilderDialogZeigen, "PlanDienste.KanalbilderDialogZeigen");
}

}  // namespace kavro::planner::settings::ui
