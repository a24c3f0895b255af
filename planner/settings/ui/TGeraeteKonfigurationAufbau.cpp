// The controls of the settings dialog and their layout.
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/settings/ui/KanalbildSeite.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/VorschauGruppe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "planner/settings/EinstellungsTexte.h"
#include "planner/settings/GeraetAnzeige.h"
#include "planner/settings/NitSpalten.h"
#include "planner/settings/ui/NitSeite.h"
#include "planner/settings/ui/VideotextTab.h"
#include "planner/settings/ui/FarbMusterFeld.h"

namespace kavro::planner::settings::ui {

namespace {

// Builds the controls of the settings dialog and lays them out on its tab pages. seitenAnlegen
// drives the work: it makes the pages in the order of the Seite values, and seite() appends one
// entry per page to m_listenPlatz, so the order of creation decides the index of a page's list
// place. Small helpers give a control its object name, by which the tab order finds it, and its
// text number, kept as a tag. Once the pages stand, tabFolgeSetzen links controls for the Tab key
// and auswahlTexteSetzen fills the texts that have no tag.
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

// Hands the pointer back in its own type, so that creating, naming and tagging fit into one
// expression. Number 0 leaves the control without a tag.
template <class W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    if (nr != 0)
        texts::ui::textTagSetzen(w, nr);
    return w;
}

// A caption that wants no more width than its longest word: it breaks at
// every blank.
class SchmalesLabel : public QLabel {
public:
    SchmalesLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        // Wrapping has to be on before sizeHint is called below: only a wrapping label reports the
        // width of its longest word as its minimum.
        setWordWrap(true);
        // Maximum lets the label shrink but not grow past sizeHint, so it claims no spare width
        // for its column.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // The grid gives a wrapping label one line unless it asks for more.
        setMinimumHeight(sizeHint().height());
    }
    // Takes the width first and then the height the text needs when broken at that width. Two
    // words of about 40 and 30 pixels give a width of about 40 and a height of two lines.
    QSize sizeHint() const override
    {
        const int breite = QLabel::minimumSizeHint().width();
        return {breite, heightForWidth(breite)};
    }
};

// Labels get an empty object name, so a step of the tab order cannot name one.
QLabel* label(int nr, QWidget* parent) { return getaggt(new QLabel(text(nr), parent), "", nr); }
QPushButton* knopf(const char* name, int nr, QWidget* parent)
{
    return getaggt(new QPushButton(text(nr), parent), name, nr);
}
QCheckBox* check(const char* name, int nr, QWidget* parent)
{
    return getaggt(new QCheckBox(text(nr), parent), name, nr);
}
QRadioButton* radio(const char* name, int nr, QWidget* parent)
{
    return getaggt(new QRadioButton(text(nr), parent), name, nr);
}
QGroupBox* gruppe(const char* name, int nr, QWidget* parent)
{
    return getaggt(new QGroupBox(text(nr), parent), name, nr);
}
QLineEdit* feld(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Every page has a place for the device list on its left.
QWidget* seite(const char* name, std::vector<QVBoxLayout*>& plaetze, bool mitListe, QVBoxLayout*& inhalt)
{
    // Created without a parent; addTab later hands the page to the tab widget. Controls are first
    // made with the page as parent and move to the scrolled surface when they are added to the
    // content layout. A recursive findChild from the dialog still reaches them there.
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* zeile = new QHBoxLayout(w);
    if (mitListe) {
        auto* platz = new QVBoxLayout;
        zeile->addLayout(platz);
        plaetze.push_back(platz);
    } else {
        // The null entry keeps the index equal to the page number. The program settings page is
        // the sixth, so m_listenPlatz[5] is null, and code that indexes by page has to check for
        // it.
        plaetze.push_back(nullptr);
    }
    // The page's content scrolls when the screen is lower than the page:
    // the device list with "Neu" and "Löschen" and the dialog's "Schließen"
    // stay in sight on any screen.
    auto* rollen = new QScrollArea(w);
    rollen->setObjectName(QString::fromLatin1(name) + QStringLiteral("Inhalt"));
    // Lets the surface follow the width of the page; without it the content would keep its own
    // size and leave the rest empty.
    rollen->setWidgetResizable(true);
    rollen->setFrameShape(QFrame::NoFrame);
    auto* flaeche = new QWidget(rollen);
    // inhalt is a reference, so this sets the caller's pointer to the layout of the scrolled
    // surface. What a page adds there scrolls; what goes into its list place does not.
    inhalt = new QVBoxLayout(flaeche);
    inhalt->setContentsMargins(0, 0, 0, 0);
    rollen->setWidget(flaeche);
    zeile->addWidget(rollen, 1);
    return w;
}

}  // namespace

// Meant to run once per dialog: a second call would append six more places and build a second set
// of controls. The control pointers of the class have no value before it, so nothing may use them
// earlier.
void TGeraeteKonfiguration::seitenAnlegen()
{
    setObjectName("GeraeteKonfiguration");
    setWindowTitle(text(109));
    texts::ui::textTagSetzen(this, 109);
    setModal(true);

    lstGeraete = new QListWidget(this);
    lstGeraete->setObjectName("lstGeraete");
    // 220 pixels: the pages beside it keep their room on a 1280 pixel
    // screen; a longer entry scrolls in the list.
    lstGeraete->setFixedWidth(220);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // Each page is built and added before the next, in Seite order. That keeps the tab index, the
    // enum value and the index in m_listenPlatz equal; the NIT page is 4 in all three. Swapping
    // two blocks would make setTabEnabled(SeiteVideotext) below hit another tab.
    tabGeraeteKonfiguration = geraeteSeiteAnlegen();
    PageControl1->addTab(tabGeraeteKonfiguration, text(120));
    texts::ui::textTagSetzen(tabGeraeteKonfiguration, 120);
    tabSendeplan = sendeplanSeiteAnlegen();
    PageControl1->addTab(tabSendeplan, text(1138));
    texts::ui::textTagSetzen(tabSendeplan, 1138);
    // Two pages share this pointer. Each call of seite() points it at the new page's content
    // layout, so a page's widget must be added before the next call.
    QVBoxLayout* leer = nullptr;
    tabKanalbilder = seite("tabKanalbilder", m_listenPlatz, true, leer);
    Kanalbilder = new KanalbildSeite(tabKanalbilder);
    // Reads Haken only when a colour is asked for, so the hook may be set after the dialog is
    // built. While it is unset the result is empty, the same as a cancelled choice.
    Kanalbilder->FarbeWaehlen = [this](const QColor& start) {
        return Haken.FarbeWaehlen ? Haken.FarbeWaehlen(start) : std::optional<QColor>();
    };
    leer->addWidget(Kanalbilder, 1);
    PageControl1->addTab(tabKanalbilder, text(1359));
    texts::ui::textTagSetzen(tabKanalbilder, 1359);
    tabVideoText = seite("tabVideoText", m_listenPlatz, true, leer);
    Videotext = new VideotextTab(tabVideoText);
    leer->addWidget(Videotext, 1);
    PageControl1->addTab(tabVideoText, text(1121));
    texts::ui::textTagSetzen(tabVideoText, 1121);
    tabNIT = nitSeiteAnlegen();
    PageControl1->addTab(tabNIT, text(1718));
    texts::ui::textTagSetzen(tabNIT, 1718);
    tabFarben = farbenSeiteAnlegen();
    PageControl1->addTab(tabFarben, text(94));
    texts::ui::textTagSetzen(tabFarben, 94);
    // The teletext page opens for a loaded device that allows it.
    PageControl1->setTabEnabled(SeiteVideotext, false);

    Button1 = knopf("Button1", 98, this);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(unten);
    // Position 0 puts the list above the row with "Neu" and "Löschen", which geraeteSeiteAnlegen
    // has already added. The stretch of 1 gives the list the spare height.
    m_listenPlatz[SeiteGeraet]->insertWidget(0, lstGeraete, 1);
    tabFolgeSetzen();
    auswahlTexteSetzen();
}

// Replaces texts in place and adds or removes no items, so selections survive and it can run again
// in another language. It needs the pages built, because it uses their controls unchecked. While
// the dialog is being built, the device list and the master choice are still empty and their loops
// do nothing.
void TGeraeteKonfiguration::auswahlTexteSetzen()
{
    cmbSchema->setItemText(0, text(8745));
    cmbSchema->setItemText(1, text(8746));
    // What the caption tags do not reach: the port choice, the hint of
    // "Neu", the samples' labels, the list entries with "Nr.:", the master
    // choice and the NIT headers.
    for (int i = 0; i < cmbPort->count() && static_cast<std::size_t>(i) < std::size(kTextPorts); ++i)
        cmbPort->setItemText(i, text(kTextPorts[static_cast<std::size_t>(i)]));
    btnNeu->setToolTip(text(kHinweisNeu));
    for (FarbMusterFeld* muster : FarbMuster) {
        // A sample without the property yields 0 and is skipped. text is a plain member of the
        // sample, so the new value shows only after the repaint that update() requests.
        if (const int nr = muster->property("MusterText").toInt(); nr != 0) {
            muster->text = text(nr);
            muster->update();
        }
    }
    {
        // Changing an item's text emits itemChanged; the blocker keeps a mere change of wording
        // from reaching handlers of the list.
        const QSignalBlocker sperre(lstGeraete);
        const std::vector<std::string>& eintraege = Geraete.Laden();
        for (int i = 0; i < lstGeraete->count() && static_cast<std::size_t>(i) < eintraege.size(); ++i)
            lstGeraete->item(i)->setText(QString::fromStdString(eintraege[static_cast<std::size_t>(i)]));
    }
    {
        const QSignalBlocker sperre(cmbMasterDevices);
        const int index = cmbMasterDevices->currentIndex();
        const MasterWahl master = MasterAuswahl(common::Zustand().oGeraete, Geraete.Tab.Sektion, -1);
        // Items are matched by position, so the texts are replaced only when the fresh choice has
        // as many entries as the box. Keeping the items themselves also keeps m_masterSektionen,
        // which has one entry per item, in step with them.
        if (static_cast<int>(master.Eintraege.size()) == cmbMasterDevices->count())
            for (int i = 0; i < cmbMasterDevices->count(); ++i)
                cmbMasterDevices->setItemText(i, QString::fromStdString(master.Eintraege[static_cast<std::size_t>(i)]));
        cmbMasterDevices->setCurrentIndex(index);
    }
    const auto& spalten = NitSpalten();
    // The caption row is drawn bold; a caption is never cut, also not over
    // the narrow check-mark column: its column is at least as wide as it.
    QFont fett = grdNIT->font();
    fett.setBold(true);
    const QFontMetrics kopfMasse(fett);
    for (int c = 0; c < kNitSpalten && c < grdNIT->columnCount(); ++c) {
        QTableWidgetItem* kopf = grdNIT->item(0, c);
        if (kopf)
            kopf->setText(text(spalten[static_cast<std::size_t>(c)].Caption));
        if (kopf && !grdNIT->isColumnHidden(c)) {
            // A negative Breite sets no width of its own and counts as 0 here.
            const int teilBreite = std::max(spalten[static_cast<std::size_t>(c)].Breite, 0);
            const int breite = kopfMasse.horizontalAdvance(kopf->text()) + 16;
            // Takes the largest of three widths, so a column never shrinks here, even when the new
            // caption is shorter. A caption of 52 pixels in a column of 30 gives max(30, 30, 52 +
            // 16) = 68.
            grdNIT->setColumnWidth(c, std::max({teilBreite, grdNIT->columnWidth(c), breite}));
        }
    }
    Kanalbilder->TexteSetzen();
}

QWidget* TGeraeteKonfiguration::geraeteSeiteAnlegen()
{
    QVBoxLayout* inhalt = nullptr;
    QWidget* s = seite("tabGeraeteKonfiguration", m_listenPlatz, true, inhalt);
    btnNeu = knopf("btnNeu", 132, s);
    btnLoeschen = knopf("btnLoeschen", 134, s);
    auto* listenKnoepfe = new QHBoxLayout;
    listenKnoepfe->addWidget(btnNeu);
    listenKnoepfe->addWidget(btnLoeschen);
    // Reads entry 0, which seite() has just appended. This holds only while the device page is the
    // first one built; otherwise the buttons would land beside another page.
    m_listenPlatz[SeiteGeraet]->addLayout(listenKnoepfe);

    grpGeraet = gruppe("grpGeraet", 1043, s);
    edtName = feld("edtName", grpGeraet);
    edtNr = feld("edtNr", grpGeraet);
    optIPAuto = radio("optIPAuto", 130, grpGeraet);
    optIP = radio("optIP", 709, grpGeraet);
    edtIP = feld("edtIP", grpGeraet);
    edtTimeOut = feld("edtTimeOut", grpGeraet);
    cmbPort = new QComboBox(grpGeraet);
    cmbPort->setObjectName("cmbPort");
    // Its texts in the language: auswahlTexteSetzen.
    for (std::size_t i = 0; i < std::size(kTextPorts); ++i)
        cmbPort->addItem(QString());
    // The items are still empty here. This policy measures the box again when its texts change, so
    // it also fits the longer captions of another language.
    cmbPort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chkVirtuell = check("chkVirtuell", 450, grpGeraet);
    // Master and slave are a choice of their own, apart from the address options.
    auto* rolle = new QWidget(grpGeraet);
    rolle->setObjectName("panMasterSlave");
    // Radio buttons exclude each other among those with the same parent. Placed directly in
    // grpGeraet, choosing optMaster would clear optIP or optIPAuto.
    optMaster = radio("optMaster", 456, rolle);
    optSlave = radio("optSlave", 457, rolle);
    cmbMasterDevices = new QComboBox(rolle);
    cmbMasterDevices->setObjectName("cmbMasterDevices");
    auto* rolleZeile = new QHBoxLayout(rolle);
    rolleZeile->setContentsMargins(0, 0, 0, 0);
    rolleZeile->addWidget(optMaster);
    rolleZeile->addWidget(optSlave);
    rolleZeile->addWidget(cmbMasterDevices, 1);
    chkGeraetespeicherAbgleich = check("chkGeraetespeicherAbgleich", 8744, grpGeraet);
    auto* g = new QGridLayout(grpGeraet);
    // The last widget of a row advances z, so a label and its field share a row. The name is in
    // row 0, the number in row 1, and optIP with edtIP in row 3. A new row needs exactly one z++,
    // on its last widget.
    int z = 0;
    g->addWidget(label(1356, grpGeraet), z, 0);
    g->addWidget(edtName, z++, 1, 1, 2);
    g->addWidget(label(80, grpGeraet), z, 0);
    g->addWidget(edtNr, z++, 1, 1, 2);
    g->addWidget(optIPAuto, z++, 0, 1, 3);
    g->addWidget(optIP, z, 0);
    g->addWidget(edtIP, z++, 1, 1, 2);
    g->addWidget(label(115, grpGeraet), z, 0);
    g->addWidget(edtTimeOut, z++, 1, 1, 2);
    g->addWidget(cmbPort, z++, 0, 1, 3);
    g->addWidget(chkVirtuell, z++, 0, 1, 3);
    g->addWidget(rolle, z++, 0, 1, 3);
    g->addWidget(chkGeraetespeicherAbgleich, z++, 0, 1, 3);
    // The fields take the room the long time-out caption leaves.
    g->setColumnStretch(1, 1);
    // The minimum is measured in each field's own font, so it grows with the font instead of being
    // a fixed pixel count.
    for (QLineEdit* e : {edtName, edtNr, edtIP, edtTimeOut})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("Studio Hamburg Nord")));

    grpInfo = gruppe("grpInfo", 1038, s);
    edtTyp = feld("edtTyp", grpInfo);
    edtTyp->setReadOnly(true);
    btnGeraeteTyp = knopf("btnGeraeteTyp", 65, grpInfo);
    edtFreierSpeicher = feld("edtFreierSpeicher", grpInfo);
    edtFreierSpeicher->setReadOnly(true);
    btnFreierSpeicher = knopf("btnFreierSpeicher", 1027, grpInfo);
    edtFirmware = feld("edtFirmware", grpInfo);
    edtFirmware->setReadOnly(true);
    grpUhr = gruppe("grpUhr", 1036, grpInfo);
    edtZeitVariable = feld("edtZeitVariable", grpUhr);
    chkZeitAuto = check("chkZeitAuto", 1778, grpUhr);
    btnUhrSetzen = knopf("btnUhrSetzen", 122, grpUhr);
    auto* warnung = label(1134, grpUhr);
    warnung->setStyleSheet("color: red");
    auto* u = new QGridLayout(grpUhr);
    u->addWidget(label(127, grpUhr), 0, 0);
    u->addWidget(label(126, grpUhr), 1, 0);
    u->addWidget(warnung, 2, 0);
    u->addWidget(label(125, grpUhr), 2, 1, 1, 2);
    u->addWidget(label(1781, grpUhr), 3, 0);
    u->addWidget(edtZeitVariable, 3, 1);
    u->addWidget(label(1780, grpUhr), 3, 2);
    u->addWidget(chkZeitAuto, 4, 0, 1, 3);
    u->addWidget(btnUhrSetzen, 5, 0, 1, 3);
    auto* i = new QGridLayout(grpInfo);
    i->addWidget(label(1770, grpInfo), 0, 0);
    i->addWidget(edtTyp, 0, 1);
    i->addWidget(btnGeraeteTyp, 0, 2);
    i->addWidget(label(1037, grpInfo), 1, 0);
    i->addWidget(edtFreierSpeicher, 1, 1);
    i->addWidget(btnFreierSpeicher, 1, 2);
    i->addWidget(label(751, grpInfo), 2, 0);
    i->addWidget(edtFirmware, 2, 1, 1, 2);
    i->addWidget(grpUhr, 3, 0, 1, 3);

    grpArchiv = gruppe("grpArchiv", 1353, s);
    edtArchiv = feld("edtArchiv", grpArchiv);
    btnArchiv = knopf("btnArchiv", 65, grpArchiv);
    auto* a = new QHBoxLayout(grpArchiv);
    a->addWidget(edtArchiv, 1);
    a->addWidget(btnArchiv);

    // The maintenance button belongs to the device actions, which come later.
    grpWartung = gruppe("grpWartung", 1580, s);
    grpWartung->setEnabled(false);

    grpBearbeiten = gruppe("grpBearbeiten", 1135, s);
    chkSendeplanBearbeiten = check("chkSendeplanBearbeiten", 1136, grpBearbeiten);
    // These two radio buttons exclude each other through their shared parent; the check box above
    // is independent of them.
    RadioButton3 = radio("RadioButton3", 1720, grpBearbeiten);
    optVideotextAus = radio("optVideotextAus", 8741, grpBearbeiten);
    auto* b = new QVBoxLayout(grpBearbeiten);
    b->addWidget(chkSendeplanBearbeiten);
    b->addWidget(RadioButton3);
    b->addWidget(optVideotextAus);

    grpDatenaustausch = gruppe("grpDatenaustausch", 1852, s);
    chkVideotextDatenaustausch = check("chkVideotextDatenaustausch", 1720, grpDatenaustausch);
    chkSendeplanDatenaustausch = check("chkSendeplanDatenaustausch", 1719, grpDatenaustausch);
    auto* d = new QVBoxLayout(grpDatenaustausch);
    d->addWidget(chkVideotextDatenaustausch);
    d->addWidget(chkSendeplanDatenaustausch);

    btnSpeichern = knopf("btnSpeichern", 133, s);
    lblMappedChannel = new QLabel(QStringLiteral("Mapped Channel (Dynamic PMT) nicht aktiviert!"), s);
    lblMappedChannel->setObjectName("lblMappedChannel");
    lblMappedChannel->setStyleSheet("color: red");
    // A hidden widget takes no room in the layout, so the page closes up until the warning is
    // shown.
    lblMappedChannel->hide();

    auto* oben = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(grpGeraet);
    links->addWidget(grpArchiv);
    links->addWidget(grpBearbeiten);
    links->addWidget(grpDatenaustausch);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(grpInfo);
    rechts->addWidget(grpWartung);
    // The stretch keeps both groups at the top when the left column is taller.
    rechts->addStretch();
    oben->addLayout(links, 1);
    oben->addLayout(rechts, 1);
    inhalt->addLayout(oben);
    inhalt->addWidget(lblMappedChannel);
    auto* speichern = new QHBoxLayout;
    speichern->addStretch();
    speichern->addWidget(btnSpeichern);
    inhalt->addLayout(speichern);
    inhalt->addStretch();
    return s;
}

QWidget* TGeraeteKonfiguration::sendeplanSeiteAnlegen()
{
    QVBoxLayout* inhalt = nullptr;
    QWidget* s = seite("tabSendeplan", m_listenPlatz, true, inhalt);
    grpUndo = gruppe("grpUndo", 858, s);
    edtUndoAnzahl = feld("edtUndoAnzahl", grpUndo);
    auto* u = new QHBoxLayout(grpUndo);
    u->addWidget(label(106, grpUndo));
    u->addWidget(edtUndoAnzahl);
    inhalt->addWidget(grpUndo);
    Sendeplan = new SendeplanSeite(s);
    // "Sendevorhalt:" of the near-term changes group is the device's lead
    // time, saved with the device.
    edtSendeDauer = Sendeplan->edtSendevorhalt;
    inhalt->addWidget(Sendeplan, 1);
    Vorschau = new VorschauGruppe(s);
    inhalt->addWidget(Vorschau);
    // This hook is filled by the dialog itself, because the page that does the saving is created
    // here. An assignment made before this point would be overwritten.
    Haken.EncoderSpeichern = [this] { Sendeplan->EncoderSpeichern(); };
    return s;
}

QWidget* TGeraeteKonfiguration::nitSeiteAnlegen()
{
    QVBoxLayout* inhalt = nullptr;
    QWidget* s = seite("tabNIT", m_listenPlatz, true, inhalt);
    // Both Qt headers are hidden, and row 0 of the table carries the captions instead. Row indexes
    // that mean data therefore start at 1.
    grdNIT = new QTableWidget(2, kNitSpalten, s);
    grdNIT->setObjectName("grdNIT");
    grdNIT->horizontalHeader()->hide();
    grdNIT->verticalHeader()->hide();
    const auto& spalten = NitSpalten();
    for (int c = 0; c < kNitSpalten; ++c) {
        const TNitSpalte& sp = spalten[static_cast<std::size_t>(c)];
        auto* kopf = new QTableWidgetItem(text(sp.Caption));
        // Enabled alone leaves out the selectable and editable flags, so a caption cell can be
        // neither selected nor changed by the user.
        kopf->setFlags(Qt::ItemIsEnabled);
        grdNIT->setItem(0, c, kopf);
        // Breite has three cases: 0 hides the column, a positive value is its width in pixels, and
        // a negative one keeps the default width of the table.
        if (sp.Breite == 0)
            grdNIT->setColumnHidden(c, true);
        else if (sp.Breite > 0)
            grdNIT->setColumnWidth(c, sp.Breite);
    }
    // Keeps the table from opening its own cell editor on a click or key.
    grdNIT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Nit = new NitSeite(grdNIT, s);
    inhalt->addWidget(Nit);
    inhalt->addWidget(grdNIT, 1);
    return s;
}

QWidget* TGeraeteKonfiguration::farbenSeiteAnlegen()
{
    QVBoxLayout* inhalt = nullptr;
    // Passes false for the list place, so this page appends the null entry and the device list has
    // no place on it.
    QWidget* s = seite("tabFarben", m_listenPlatz, false, inhalt);

    auto* farben = gruppe("grpFarben", 841, s);
    auto* f = new QGridLayout(farben);
    cmbSchema = new QComboBox(farben);
    cmbSchema->setObjectName("cmbSchema");
    cmbSchema->addItems({QString(), QString()});
    // Adding the first item to an empty combo box selects it, so the selection is cleared
    // afterwards. No scheme appears chosen until one is set.
    cmbSchema->setCurrentIndex(-1);
    f->addWidget(label(1751, farben), 0, 0);
    f->addWidget(cmbSchema, 0, 1);
    // The background caption is a word broken over two lines ("Hinter-" /
    // "grund") above the narrow buttons, in either language.
    auto* hintergrund = getaggt(new SchmalesLabel(text(1750), farben), "lblHintergrund", 1750);
    f->addWidget(hintergrund, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    f->addWidget(label(1749, farben), 1, 3);
    // Rows 0 and 1 hold the scheme choice and the column captions.
    int zeile = 2;
    for (const FarbZeile& z : FarbZeilen()) {
        auto* caption = label(z.Caption, farben);
        auto* muster = new FarbMusterFeld(z.Muster, farben);
        // Sample and button take their names from the same key, with "grd" and "btn" in front. The
        // text is passed with its length, so it need not end in a zero byte.
        muster->setObjectName(QString::fromUtf8("grd") + QString::fromUtf8(z.Hintergrund.data(), static_cast<int>(z.Hintergrund.size())));
        if (z.MusterText != 0) {
            muster->text = text(z.MusterText);
            muster->setProperty("MusterText", z.MusterText);
        }
        // Hidden rows are added too, so the index in this vector equals the row in FarbZeilen().
        // Index 2 is the third entry and stands in grid row 4.
        FarbMuster.push_back(muster);
        auto* hinter = new QPushButton(text(65), farben);
        hinter->setObjectName(QString::fromUtf8("btn") + QString::fromUtf8(z.Hintergrund.data(), static_cast<int>(z.Hintergrund.size())));
        const std::string schluessel(z.Hintergrund);
        // z and the key are captured as copies, so the handler does not depend on the loop
        // variable. Before "::" FarbMuster names the type; alone it is the dialog's vector of
        // samples. Mark and line rows have handlers of their own, and the others pass their key.
        connect(hinter, &QPushButton::clicked, this, [this, z, schluessel] {
            if (z.Muster == FarbMuster::Marke)
                btnFarbeMarkeClick();
            else if (z.Muster == FarbMuster::Linie)
                btnFarbeHilfslinClick();
            else
                btnFarbeClick(schluessel);
        });
        f->addWidget(caption, zeile, 0);
        f->addWidget(muster, zeile, 1);
        f->addWidget(hinter, zeile, 2);
        // Column 3 holds either the font button or a spin box. A mark or line row must leave
        // Schrift empty, or both would share one cell.
        if (!z.Schrift.empty()) {
            auto* schrift = new QPushButton(text(65), farben);
            schrift->setObjectName(QString::fromUtf8("btn") + QString::fromUtf8(z.Schrift.data(), static_cast<int>(z.Schrift.size())));
            const std::string fontSchluessel(z.Schrift);
            connect(schrift, &QPushButton::clicked, this, [this, fontSchluessel] { btnFarbeClick(fontSchluessel); });
            f->addWidget(schrift, zeile, 3);
        }
        if (z.Muster == FarbMuster::Marke) {
            // UpDown1 gets its object only here, and upHilfslinie only in the branch below. The
            // table must therefore contain a row of each kind, and a second one would replace the
            // pointer.
            UpDown1 = new QSpinBox(farben);
            UpDown1->setObjectName("UpDown1");
            UpDown1->setRange(1, 50);
            f->addWidget(UpDown1, zeile, 3);
        } else if (z.Muster == FarbMuster::Linie) {
            upHilfslinie = new QSpinBox(farben);
            upHilfslinie->setObjectName("upHilfslinie");
            upHilfslinie->setRange(1, 5);
            upHilfslinie->setVisible(false);
            f->addWidget(upHilfslinie, zeile, 3);
        }
        // A row that is not visible still gets its controls, so pointers, names and indexes stay
        // valid. Since the parent is not shown yet, setVisible(true) opens nothing at this point.
        for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(muster), static_cast<QWidget*>(hinter)})
            w->setVisible(z.Sichtbar);
        ++zeile;
    }

    auto* sprache = gruppe("grpSprache", 843, s);
    RadioButton1 = radio("RadioButton1", 102, sprache);
    RadioButton2 = radio("RadioButton2", 101, sprache);
    auto* sp = new QHBoxLayout(sprache);
    sp->addWidget(RadioButton1);
    sp->addWidget(RadioButton2);

    auto* sicherung = gruppe("grpSicherung", 1124, s);
    edtSicherungPfad = feld("edtSicherungPfad", sicherung);
    // The path cannot be typed; it changes only through code.
    edtSicherungPfad->setReadOnly(true);
    btnSicherungPfad = knopf("btnSicherungPfad", 65, sicherung);
    btnPfadNeu = knopf("btnPfadNeu", 1131, sicherung);
    edtSicherungAnzahl = feld("edtSicherungAnzahl", sicherung);
    chkSicherungNachfrage = check("chkSicherungNachfrage", 1130, sicherung);
    auto* si = new QGridLayout(sicherung);
    si->addWidget(label(1125, sicherung), 0, 0);
    si->addWidget(edtSicherungPfad, 0, 1);
    si->addWidget(btnSicherungPfad, 0, 2);
    si->addWidget(btnPfadNeu, 1, 1);
    si->addWidget(label(1126, sicherung), 2, 0);
    si->addWidget(edtSicherungAnzahl, 2, 1);
    si->addWidget(chkSicherungNachfrage, 3, 0, 1, 3);

    chkLoeschenNachfragen = check("chkLoeschenNachfragen", 1769, s);

    inhalt->addWidget(farben);
    inhalt->addWidget(sprache);
    inhalt->addWidget(sicherung);
    inhalt->addWidget(chkLoeschenNachfragen);
    inhalt->addStretch();
    return s;
}

// setTabOrder moves nach directly behind von, so the pairs must run from front to back: A to B,
// then B to C. If a pair's von is moved afterwards, its nach stays behind.
void TGeraeteKonfiguration::tabFolgeSetzen()
{
    for (const TabSchritt& schritt : TabFolge()) {
        // Looks controls up by object name, so renaming one silently drops its steps. If B is
        // missing, both A to B and B to C are skipped, and A is not linked to C instead.
        auto* von = findChild<QWidget*>(QString::fromUtf8(schritt.Von.data(), static_cast<int>(schritt.Von.size())));
        auto* nach = findChild<QWidget*>(QString::fromUtf8(schritt.Nach.data(), static_cast<int>(schritt.Nach.size())));
        // The teletext fields come with their page.
        if (von && nach)
            QWidget::setTabOrder(von, nach);
    }
}

}  // namespace kavro::planner::settings::ui
