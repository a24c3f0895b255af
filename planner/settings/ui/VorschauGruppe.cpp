/*
 * Builds a group box with one check box and two buttons and forwards their clicks to the click
 * methods. Laden must run before any click, because the device copy it keeps supplies the Sektion
 * under which the check box stores its value. The two buttons leave the picture work to
 * Vorschaubilder's functions and then ask the catalogue to refresh itself. The rebuild runs on the
 * calling thread, so its callbacks have to keep the progress window alive.
 */
#include "planner/settings/ui/VorschauGruppe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/HauptfensterDienste.h"
#include "exchange/ui/TLoeschen.h"
#include "planner/KatalogDienste.h"
#include "planner/settings/Vorschaubilder.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings::ui {

namespace {
QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }
}  // namespace

VorschauGruppe::VorschauGruppe(QWidget* parent) : QGroupBox(text(1145), parent)
{
    setObjectName("grpVorschau");
    texts::ui::textTagSetzen(this, 1145);
    chkThumbnailSpeichern = new QCheckBox(text(836), this);
    chkThumbnailSpeichern->setObjectName("chkThumbnailSpeichern");
    texts::ui::textTagSetzen(chkThumbnailSpeichern, 836);
    btnThumbsLoeschen = new QPushButton(text(1435), this);
    btnThumbsLoeschen->setObjectName("btnThumbsLoeschen");
    texts::ui::textTagSetzen(btnThumbsLoeschen, 1435);
    btnThumbnailAktualisieren = new QPushButton(text(1754), this);
    btnThumbnailAktualisieren->setObjectName("btnThumbnailAktualisieren");
    texts::ui::textTagSetzen(btnThumbnailAktualisieren, 1754);
    auto* l = new QVBoxLayout(this);
    l->addWidget(chkThumbnailSpeichern);
    l->addWidget(btnThumbsLoeschen);
    l->addWidget(btnThumbnailAktualisieren);
    connect(chkThumbnailSpeichern, &QCheckBox::clicked, this, [this] { chkThumbnailSpeichernClick(); });
    connect(btnThumbsLoeschen, &QPushButton::clicked, this, [this] { btnThumbsLoeschenClick(); });
    connect(btnThumbnailAktualisieren, &QPushButton::clicked, this, [this] { btnThumbnailAktualisierenClick(); });
}

// Setting the check box from code emits no clicked signal, so loading a device never runs
// chkThumbnailSpeichernClick and writes nothing back. The buttons need both Bild and
// StandardbildKnopf, since a child of a disabled group box stays disabled whatever its own
// setting.
void VorschauGruppe::Laden(const common::RGeraet& geraet, const Freigaben& f)
{
    m_geraet = geraet;
    chkThumbnailSpeichern->setChecked(geraet.ThumbnailSpeichern);
    setEnabled(f.Bild);
    btnThumbsLoeschen->setEnabled(f.StandardbildKnopf);
    btnThumbnailAktualisieren->setEnabled(f.StandardbildKnopf);
}

void VorschauGruppe::chkThumbnailSpeichernClick()
{
    common::KavroZustand& z = common::Zustand();
    const bool ein = chkThumbnailSpeichern->isChecked();
    // Without a device list INI the value is still changed in memory below; the result of the
    // write is deliberately dropped.
    if (z.iniKavroDeck) {
        const auto ok = z.iniKavroDeck->writeBool("Geraet" + std::to_string(m_geraet.Sektion), "ThumbnailSpeichern", ein);
        (void)ok;
    }
    for (common::RGeraet& g : z.oGeraete)
        if (g.Sektion == m_geraet.Sektion)
            g.ThumbnailSpeichern = ein;
    // oKavro holds its own copy of the flag for the device in use, so it and the main window's
    // transfer field follow only when that device is the one edited here.
    if (m_geraet.Sektion == z.oKavro.oGeraet.Sektion) {
        z.oKavro.ThumbnailSpeichern = ein;
        exchange::Rufen(Hauptfenster().TransferFelderSetzen, "HauptfensterDienste.TransferFelderSetzen",
                        std::string("chkThumbnailSpeichern"), ein ? 1 : 0);
    }
}

void VorschauGruppe::btnThumbsLoeschenClick()
{
    if (texts::MsgBox(texts::GetTextSprache(1218), texts::GetTextSprache(1219),
                      texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdYes)
        return;
    VorschauBilderLoeschen();
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    texts::MsgBox(texts::GetTextSprache(1429));
}

void VorschauGruppe::btnThumbnailAktualisierenClick()
{
    const std::filesystem::path archiv = common::Zustand().pfad.Duplikat;
    std::error_code ec;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // queried, so an unreachable archive ends in the same message as a missing one.
    if (archiv.empty() || !std::filesystem::is_directory(archiv, ec)) {
        texts::MsgBox(ArchivFehltText(archiv), texts::GetTextSprache(1474), texts::kMbOk | texts::kMbIconWarning);
        return;
    }
    exchange::ui::TLoeschen fortschritt(window());
    fortschritt.setWindowTitle(text(1909));
    fortschritt.btnAbbrechen->setText(text(1360));
    // The abort request is static in TLoeschen, not held by this window. It is cleared before the
    // run so that an old request cannot stop it, and again afterwards for the next user.
    exchange::ui::TLoeschen::AbbruchSetzen(false);
    fortschritt.show();
    VorschauLauf lauf;
    lauf.App = common::Zustand().pfad.App;
    lauf.Fortschritt = [&](const std::string& t) {
        fortschritt.lblText->setText(QString::fromStdString(t));
        QApplication::processEvents();
    };
    // The run blocks the event loop, so a click on the cancel button arrives only through
    // processEvents; it is pumped before the request is read.
    lauf.Abgebrochen = [] {
        QApplication::processEvents();
        return exchange::ui::TLoeschen::AbbruchAngefordert();
    };
    const VorschauErgebnis ergebnis = VorschauBilderAktualisieren(archiv, lauf);
    fortschritt.close();
    exchange::ui::TLoeschen::AbbruchSetzen(false);
    // The catalogue is refreshed after an aborted run too; only the closing message depends on
    // Fertig.
    exchange::Rufen(Katalog().KatalogeAktualisieren, "KatalogDienste.KatalogeAktualisieren");
    if (ergebnis == VorschauErgebnis::Fertig)
        texts::MsgBox(texts::GetTextSprache(1475));
}

}  // namespace kavro::planner::settings::ui
