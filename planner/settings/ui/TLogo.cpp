/*
 * Runs a dialog that places a logo or a banner on a television preview, with Geometrie as the one
 * model between the edit fields and the drawing. User input goes into the model through
 * felderLesen and EingabenUebernehmen, or directly for format and zoom, and felderZeigen then
 * writes the model back to the fields and redraws. Logo mode fills everything in LogoLaden before
 * showing, while banner mode only sets Parameter and leaves the filling to FormShow, which runs on
 * show in both modes. Closing by any route ends in done, which stores the shown values as
 * defaults.
 */
#include "planner/settings/ui/TLogo.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/ui/FarbWert.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/TransferDienste.h"
#include "planner/settings/ui/LogoVorschau.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::ui {
namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
std::string str(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

// Builds the widgets first, then sets colour and captions, and connects signals last, so that no
// handler runs during set-up. farbeSetzen needs both panFarbe and Vorschau, and TexteSetzen needs
// btnOK and cmbLogoFormat, so these must exist before the two calls.
TLogo::TLogo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Logo"));
    Vorschau = new LogoVorschau(Geometrie, this);
    Vorschau->setObjectName(QStringLiteral("imgTV"));

    Seiten = new QTabWidget(this);
    auto* position = new QWidget(Seiten);
    auto* form = new QFormLayout(position);
    auto feld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtName = feld("edtName");
    edtLeft = feld("edtLeft");
    edtTop = feld("edtTop");
    edtHeight = feld("edtHeight");
    edtWidth = feld("edtWidth");
    lblWidth = new QLabel(QStringLiteral("Breite:"), position);
    cmbLogoFormat = new QComboBox(position);
    cmbLogoFormat->setObjectName(QStringLiteral("cmbLogoFormat"));
    chkFading = new QCheckBox(QStringLiteral("Fading"), position);
    chkFading->setObjectName(QStringLiteral("chkFading"));
    chkZoom = new QCheckBox(QStringLiteral("digitaler Zoom"), position);
    chkZoom->setObjectName(QStringLiteral("chkZoom"));
    form->addRow(QStringLiteral("Name:"), edtName);
    form->addRow(QStringLiteral("Links:"), edtLeft);
    form->addRow(QStringLiteral("Oben:"), edtTop);
    form->addRow(QStringLiteral("Höhe:"), edtHeight);
    form->addRow(lblWidth, edtWidth);
    form->addRow(QStringLiteral("Format:"), cmbLogoFormat);
    form->addRow(chkFading);
    form->addRow(chkZoom);
    Seiten->addTab(position, QStringLiteral("Position"));

    m_formatierung = new QWidget(Seiten);
    auto* format = new QFormLayout(m_formatierung);
    cmbFont = new QComboBox(m_formatierung);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    panFarbe = new QFrame(m_formatierung);
    panFarbe->setObjectName(QStringLiteral("panFarbe"));
    panFarbe->setFixedSize(40, 20);
    // The panel's palette is where the chosen colour is kept; without the automatic fill the
    // swatch would not paint it.
    panFarbe->setAutoFillBackground(true);
    panFarbe->setFrameShape(QFrame::Box);
    btnFarbe = new QPushButton(QStringLiteral("..."), m_formatierung);
    btnFarbe->setObjectName(QStringLiteral("btnFarbe"));
    btnFarbe->setFixedWidth(30);
    auto* farbZeile = new QHBoxLayout;
    farbZeile->addWidget(panFarbe);
    farbZeile->addWidget(btnFarbe);
    farbZeile->addStretch();
    TrackBar1 = new QSlider(Qt::Horizontal, m_formatierung);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The bar runs in half steps of Parameter.Transparenz: FormShow divides that value by 2 to
    // place it, so 100 is the right end at 50.
    TrackBar1->setRange(0, 50);
    TrackBar1->setValue(25);
    format->addRow(QStringLiteral("Schrift:"), cmbFont);
    format->addRow(QStringLiteral("Farbe:"), farbZeile);
    format->addRow(QStringLiteral("Transparenz:"), TrackBar1);
    Seiten->addTab(m_formatierung, QStringLiteral("Formatierung"));

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Keeps OK from becoming the dialog's automatic default button, so that Return in an edit
    // field does not press it and close the dialog.
    btnOK->setAutoDefault(false);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Seiten);
    rechts->addStretch();
    rechts->addWidget(btnOK);
    auto* haupt = new QHBoxLayout(this);
    haupt->addWidget(Vorschau, 0, Qt::AlignTop);
    haupt->addLayout(rechts);

    FarbeWaehlen = [this](const QColor& alt) { return QColorDialog::getColor(alt, this); };
    farbeSetzen(Qt::black);
    TexteSetzen();

    // textEdited, activated and clicked fire for user actions only. The code can therefore set
    // fields, format and zoom itself without starting the handlers; whoever does so must also tell
    // Geometrie.
    for (QLineEdit* e : {edtLeft, edtTop, edtHeight, edtWidth})
        connect(e, &QLineEdit::textEdited, this, [this] { edtLeftKeyUp(); });
    connect(cmbLogoFormat, &QComboBox::activated, this, [this](int index) { cmbLogoFormatChange(index); });
    connect(chkZoom, &QCheckBox::clicked, this, [this] { chkZoomClick(); });
    connect(btnFarbe, &QPushButton::clicked, this, [this] { btnFarbeClick(); });
    // Unlike the signals above, currentIndexChanged also fires when code changes the combo, which
    // is why FormShow blocks signals while it refills the fonts.
    connect(cmbFont, &QComboBox::currentIndexChanged, this, [this] { cmbFontChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // After a change made in the preview the model is already current, so only the fields are
    // refreshed. Calling felderLesen here would overwrite the new placement with the old texts.
    Vorschau->Geaendert = [this] { felderZeigen(); };
}

// Clearing the combo loses its selection, and adding the first item to an empty combo selects that
// item. The index is therefore saved before and set again after, including -1 when nothing was
// chosen. Items follow the order of kLogoFormate, so that the index means the same format in every
// language.
void TLogo::TexteSetzen()
{
    setWindowTitle(text(1521));
    btnOK->setText(text(1373));
    const int index = cmbLogoFormat->currentIndex();
    cmbLogoFormat->clear();
    for (const LogoFormat& f : kLogoFormate)
        cmbLogoFormat->addItem(text(f.TextNr));
    cmbLogoFormat->setCurrentIndex(index);
}

void TLogo::formatWaehlen(int code)
{
    if (const auto index = FormatIndex(code))
        cmbLogoFormat->setCurrentIndex(*index);
}

void TLogo::felderZeigen()
{
    const LogoFelder& f = Geometrie.Felder;
    auto zeigen = [](QLineEdit* e, const std::string& wert) {
        const QString neu = QString::fromStdString(wert);
        // Writing only differing texts leaves the caret alone while the user types in a field
        // whose value the model has kept.
        if (e->text() != neu)
            e->setText(neu);  // the caret goes to the end
    };
    zeigen(edtLeft, f.Links);
    zeigen(edtTop, f.Oben);
    zeigen(edtHeight, f.Hoehe);
    // The width field is shown in banner mode only; a logo's width is not written to it.
    if (Geometrie.Banner)
        zeigen(edtWidth, f.Breite);
    Vorschau->update();
}

void TLogo::felderLesen()
{
    Geometrie.Felder = {str(edtLeft), str(edtTop), str(edtHeight), str(edtWidth)};
}

// Fills the fields from Parameter or from the stored defaults, then hands them to Geometrie and
// loads the picture. It must run before the dialog is shown, because FormShow does not fill the
// position fields in logo mode. The result of LogoBildLaden is ignored: after its message the
// dialog still opens, with an empty preview.
bool TLogo::LogoLaden()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog is reused, so the format last fitted for the previous logo is cleared before the
    // new one is set up.
    Geometrie.ZuletztAngepasstSetzen(0);
    Geometrie.Banner = false;
    LogoParameter& p = Parameter;
    // One value other than 0 is enough to count as placed: left 0, top 0, format 0 and height 100
    // takes this branch, while four zeros take the defaults.
    if (p.iLeft != 0 || p.iTop != 0 || p.iFormat != 0 || p.iHeight != 0) {
        // Placed before: its own values, and a thumbnail when it has none.
        if (p.iDatenID != 0)
            (void)LogoThumbnailErgaenzen(p.iDatenID, p.iLogoNr);
        formatWaehlen(p.iFormat);
        edtTop->setText(QString::number(p.iTop));
        edtLeft->setText(QString::number(p.iLeft));
        edtHeight->setText(QString::number(p.iHeight));
        chkFading->setChecked(p.bFading);
        chkZoom->setChecked(p.bZoom);
    } else {
        const LogoVorgaben v = VorgabenLesen();
        // A stored format of -1 means none was chosen, and the device folder decides; any other
        // code is used as stored. The result also goes into Parameter through the reference p,
        // since FormShow selects the format from there again.
        const int format = v.Format == -1 ? FormatAusGeraet(p.iSonderordner) : v.Format;
        formatWaehlen(format);
        if (FormatIndex(format))
            p.iFormat = format;  // showing keeps this choice
        edtTop->setText(QString::number(v.Oben));
        edtLeft->setText(QString::number(v.Links));
        edtHeight->setText(QStringLiteral("100"));
        chkFading->setChecked(v.Fade);
        chkZoom->setChecked(v.Zoom);
    }
    Geometrie.ZoomSetzen(chkZoom->isChecked(), false);
    Geometrie.FormatWaehlen(cmbLogoFormat->currentIndex(), false);
    felderLesen();
    // Platzieren takes numbers, while the fields hold text; a text without a number counts as 0
    // here.
    Geometrie.Platzieren(FeldZahl(Geometrie.Felder.Links).value_or(0), FeldZahl(Geometrie.Felder.Oben).value_or(0),
                         FeldZahl(Geometrie.Felder.Hoehe).value_or(0));
    (void)LogoBildLaden();
    QApplication::restoreOverrideCursor();
    return true;
}

// The old picture is removed first, so a failed read leaves the preview empty instead of showing
// the previous logo.
bool TLogo::LogoBildLaden()
{
    Vorschau->Logo = QImage();
    Vorschau->update();
    QImageReader leser(QString::fromStdString(Parameter.sLogoDatei));
    QImage bild = leser.read();
    if (bild.isNull()) {
        texts::MsgBox(texts::GetTextSprache(1947) + Parameter.sLogoDatei + "\"\n" +
                      leser.errorString().toStdString());
        return false;
    }
    Vorschau->Logo = bild.convertToFormat(QImage::Format_ARGB32);
    // The cast comes before the division to keep the fraction: 300 by 200 pixels gives 1.5, not 1.
    // The ratio must be set before EingabenUebernehmen works on the fields for this picture.
    Geometrie.Aspekt = static_cast<float>(bild.width()) / static_cast<float>(bild.height());
    felderLesen();
    Geometrie.EingabenUebernehmen();
    felderZeigen();
    Vorschau->RahmenSichtbar = true;
    edtName->setFocus();
    return true;
}

void TLogo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for them would put a banner's stored values over the user's
    // edits.
    if (!event->spontaneous())
        FormShow();
}

// Brings the widgets into the mode given by Parameter. Banner mode loads all its values here; in
// logo mode LogoLaden has already done so, and only the captions, visibility and format are
// settled.
void TLogo::FormShow()
{
    const LogoParameter& p = Parameter;
    TexteSetzen();
    Seiten->setCurrentIndex(0);
    Geometrie.Banner = p.bBannerModus;
    // Index 1 is the formatting page, the second one added in the constructor; changing the order
    // of the pages would disable the wrong one.
    Seiten->setTabEnabled(1, p.bBannerModus);
    lblWidth->setVisible(p.bBannerModus);
    edtWidth->setVisible(p.bBannerModus);
    formatWaehlen(p.iFormat);
    if (p.bBannerModus) {
        Vorschau->Logo = QImage();
        chkFading->setChecked(p.bFading);
        chkZoom->setChecked(p.bZoom);
        Geometrie.ZoomSetzen(p.bZoom, false);
        Geometrie.FormatWaehlen(cmbLogoFormat->currentIndex(), false);
        // Guards the division. A banner 400 wide and 100 high gets the ratio 4; with height 0 the
        // previous ratio stays.
        if (p.iHeight > 0)
            Geometrie.Aspekt = static_cast<float>(p.iWidth) / static_cast<float>(p.iHeight);
        Geometrie.Platzieren(p.iLeft, p.iTop, p.iHeight, p.iWidth);
        edtLeft->setText(QString::number(p.iLeft));
        edtTop->setText(QString::number(p.iTop));
        edtHeight->setText(QString::number(p.iHeight));
        edtWidth->setText(QString::number(p.iWidth));
        // SchriftenLaden: ImageMagick's fonts, the stored one chosen.
        Schriften = SchriftenLaden(common::Zustand().pfad.App);
        cmbFont->blockSignals(true);
        cmbFont->clear();
        for (const LogoSchrift& s : Schriften)
            cmbFont->addItem(QString::fromStdString(s.Name));
        // findText gives -1 for a font that is not in the list; bannerSchriftSetzen then falls
        // back to the dialog's own font.
        cmbFont->setCurrentIndex(cmbFont->findText(QString::fromStdString(p.Schrift)));
        cmbFont->blockSignals(false);
        farbeSetzen(common::ui::FarbeAusWert(static_cast<std::uint32_t>(p.Farbe)));
        // Integer division: 75 places the bar at 37, the same as 74.
        TrackBar1->setValue(p.Transparenz / 2);
        bannerSchriftSetzen();
    }
    // The format applied without a refit: the bars for SD 4:3, and the
    // shown format counts as fitted, so that the next change refits from it.
    Geometrie.ZuletztAngepasstSetzen(FormatAusIndex(cmbLogoFormat->currentIndex()).Code);
    Geometrie.FormatWaehlen(cmbLogoFormat->currentIndex(), true);
    // A banner's fields were filled just above and still have to pass through the model; for a
    // logo LogoBildLaden has done this.
    if (p.bBannerModus) {
        felderLesen();
        Geometrie.EingabenUebernehmen();
    }
    felderZeigen();
}

void TLogo::cmbLogoFormatChange(int index)
{
    Geometrie.FormatWaehlen(index, true);
    felderZeigen();
}

void TLogo::chkZoomClick()
{
    Geometrie.ZoomSetzen(chkZoom->isChecked(), true);
    felderZeigen();
}

// Shared by the four position fields, with sender() telling which one was edited. If its text
// gives no number, as may happen halfway through typing, the model and the other fields stay as
// they are until the next keystroke.
void TLogo::edtLeftKeyUp()
{
    auto* feld = qobject_cast<QLineEdit*>(sender());
    if (feld && !FeldZahl(str(feld)))
        return;
    felderLesen();
    Geometrie.EingabenUebernehmen();
    felderZeigen();
}

QColor TLogo::farbe() const { return panFarbe->palette().color(QPalette::Window); }

// Sets swatch and preview together, so the colour read back by farbe() is the one the preview
// draws with.
void TLogo::farbeSetzen(const QColor& farbe)
{
    QPalette pal = panFarbe->palette();
    pal.setColor(QPalette::Window, farbe);
    panFarbe->setPalette(pal);
    Vorschau->BannerFarbe = farbe;
    Vorschau->update();
}

void TLogo::btnFarbeClick()
{
    // A cancelled chooser returns an invalid colour, and so does an unset FarbeWaehlen; both keep
    // the current one.
    const QColor neu = FarbeWaehlen ? FarbeWaehlen(farbe()) : QColor();
    if (neu.isValid())
        farbeSetzen(neu);
}

void TLogo::bannerSchriftSetzen()
{
    // The preview draws with the entry's family and its own styles.
    const int i = cmbFont->currentIndex();
    QFont f = font();
    // The combo index is used directly in Schriften, so both must be filled in the same order. The
    // combo shows Name, whereas drawing needs Familie with the bold and italic flags.
    if (i >= 0 && i < static_cast<int>(Schriften.size())) {
        const LogoSchrift& s = Schriften[static_cast<std::size_t>(i)];
        f.setFamily(QString::fromStdString(s.Familie));
        f.setBold(s.Fett);
        f.setItalic(s.Kursiv);
    }
    Vorschau->BannerSchrift = f;
    Vorschau->update();
}

void TLogo::cmbFontChange() { bannerSchriftSetzen(); }

// Reads the fields once more, then either queues a logo job or stores the banner layout, and
// closes. The close leads to done, so the defaults are saved after OK as well.
void TLogo::btnOKClick()
{
    felderLesen();
    const LogoGeometrie& g = Geometrie;
    const int code = g.Format().Code;
    if (!Parameter.bBannerModus) {
        LogoAuftragDaten d;
        d.Datei = Parameter.sLogoDatei;
        d.LogoNr = Parameter.iLogoNr;
        d.Ordner = Parameter.iSonderordner;
        d.Name = str(edtName);
        // The optional is passed on as it is, so a field without a number reaches the job as no
        // value rather than as 0.
        d.Links = FeldZahl(g.Felder.Links);
        d.Oben = FeldZahl(g.Felder.Oben);
        d.Hoehe = FeldZahl(g.Felder.Hoehe);
        d.Format = code;
        d.Zoom = chkZoom->isChecked();
        d.Fading = chkFading->isChecked();
        (void)LogoAuftragEinreihen(d);
        // The transfer window is asked for only if the panel call returns false.
        if (!exchange::Rufen(exchange::Dienste().TransferPanelAn, "TransferPanelAn", false))
            exchange::Rufen(Transfer().FensterZeigen, "TransferDienste.FensterZeigen");
    } else {
        BannerLayout b;
        b.Links = g.LinksFuerVorgabe();
        b.Oben = g.ObenFuerVorgabe();
        // Height and width fall back to the values the dialog was opened with when their fields
        // hold no number.
        b.Hoehe = FeldZahl(g.Felder.Hoehe).value_or(Parameter.iHeight);
        b.Breite = FeldZahl(g.Felder.Breite).value_or(Parameter.iWidth);
        b.Format = code;
        b.Fading = chkFading->isChecked();
        b.Zoom = chkZoom->isChecked();
        b.Schrift = cmbFont->currentText().toStdString();
        b.Farbe = common::ui::WertAusFarbe(farbe());
        b.Balken = TrackBar1->value();
        BannerSpeichern(Parameter.sSchluessel, b);
    }
    close();
}

// OK, Escape and the window's close button all arrive here, so the defaults are saved in this one
// place, before the base class hides the dialog.
void TLogo::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TLogo::FormClose()
{
    felderLesen();
    const LogoGeometrie& g = Geometrie;
    VorgabenSpeichern(g.ObenFuerVorgabe(), g.LinksFuerVorgabe(), g.HoeheFuerVorgabe(), chkFading->isChecked(),
                      chkZoom->isChecked(), g.Format().Code);
}

TLogo* TLogoAnlegen(QWidget* hauptfenster)
{
    auto* dialog = new TLogo(hauptfenster);
    dialog->setWindowFlag(Qt::Window);
    // The main window owns the dialog, but the functions registered below are held by the window
    // factory. The guarded pointer becomes null when the dialog is deleted, and the calls then do
    // nothing.
    const QPointer<TLogo> zeiger(dialog);
    // Opens the dialog, not modal, on the given parameters.
    const auto oeffnen = [zeiger](LogoParameter p) {
        if (!zeiger)
            return;
        // Parameter has to be set before LogoLaden, which reads it, and LogoLaden before show,
        // which triggers FormShow.
        zeiger->Parameter = std::move(p);
        zeiger->edtName->setText(QString::fromStdString(zeiger->Parameter.Name));
        if (zeiger->LogoLaden()) {
            zeiger->setModal(false);
            zeiger->show();
            zeiger->raise();
            zeiger->activateWindow();
        }
    };
    Fenster().LogoZeigen = [oeffnen](const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID) {
        oeffnen(LogoAusKatalog(bildDatei, bildNr, datenID));
    };
    Fenster().LogoDateiZeigen = [oeffnen](const std::string& bildDatei, std::int32_t ersetzen, std::int32_t ordner,
                                          const std::string& name) {
        oeffnen(LogoAusDatei(bildDatei, ersetzen, ordner, name));
    };
    Fenster().LogoBannerZeigen = [zeiger](const Fensterfabrik::BannerDaten& b) {
        if (!zeiger)
            return;
        LogoParameter p;
        p.bBannerModus = true;
        p.iSonderordner = b.Ordner;
        p.iBannerZeile = b.Zeile;
        p.sSchluessel = b.Kennung;
        p.sLogoDatei = b.Bilddatei;
        p.Schrift = b.Schrift;
        p.Farbe = b.Farbe;
        p.Transparenz = b.Transparenz;
        p.iLeft = b.Links;
        p.iTop = b.Oben;
        p.iHeight = b.Hoehe;
        p.iWidth = b.Breite;
        p.iFormat = b.Format;
        // Fading and zoom are kept with the layout too; they open as stored.
        if (const auto& ini = common::Zustand().iniGeraeteNr) {
            p.bFading = ini->readBool("EPGToBanner", b.Kennung + "Fading", false);
            p.bZoom = ini->readBool("EPGToBanner", b.Kennung + "Zoom", false);
        }
        zeiger->Parameter = p;
        zeiger->edtName->clear();
        // Blocks until the dialog is closed. FormShow runs from the show event inside this call,
        // so Parameter must be complete beforehand.
        zeiger->exec();
    };
    return dialog;
}

}  // namespace kavro::planner::settings::ui
