#include "apps/KavroPlan/KatalogVerdrahten.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "common/Records.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/FtpPanel.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogLogos.h"
#include "planner/catalogue/ui/KatalogAnzeigeBefehle.h"
#include "planner/catalogue/ui/KatalogBlockMenue.h"
#include "planner/catalogue/ui/KatalogOrdnerMenue.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/AbspiellisteOeffnen.h"
#include "planner/catalogue/ui/FtpPanelAnsicht.h"
#include "planner/catalogue/ui/KatalogBlockStart.h"
#include "planner/catalogue/ui/KatalogAnsichtDienste.h"
#include "planner/catalogue/ui/KatalogLaufHaken.h"
#include "planner/catalogue/ui/KatalogZeitmarkeKanalbilder.h"
#include "planner/weekplan/EPGBearbeiten.h"
#include "planner/weekplan/Pixelmass.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "planner/Fensterfabrik.h"

#ifndef KAVRO_FTP_VERFUEGBAR
#define KAVRO_FTP_VERFUEGBAR 0
#endif

namespace kavro::kavroplan {

KatalogTeile::~KatalogTeile() {
  planner::Katalog() = {};
  planner::HauptfensterDienste& h = planner::Hauptfenster();
  h.StatusText = nullptr;
  h.StatusTextLesen = nullptr;
  h.IstAktiv = nullptr;
  h.PanelSchliessen = nullptr;
  h.TagesSpaltenBreite = nullptr;
  h.StundenPixel = nullptr;
  h.AktuelleAnsicht = nullptr;
  h.StatusMessageText = nullptr;
  h.AudioAuswahl = nullptr;
  h.AudioWaehlen = nullptr;
  exchange::Dienste().KatalogAnzahlAktualisieren = nullptr;
  exchange::Dienste().DateiAusKatalogLoeschen = nullptr;
  exchange::Dienste().DateiLoeschenAusGeraetespeicher = nullptr;
  exchange::Dienste().BlockImPlanAktualisieren = nullptr;
  exchange::Dienste().DatenBlockAktualisieren = nullptr;
  exchange::Dienste().DateiKatalogAktualisieren = nullptr;
  exchange::Dienste().NeuerBlockERstellen = nullptr;
  exchange::Dienste().StandardLogoSetzen = nullptr;
  planner::catalogue::ui::LaufHakenLoesen(exchange::Dienste());
  planner::Fenster().BlockDialog = nullptr;
  planner::Fenster().Zeitmarke = nullptr;
  planner::Fenster().BlockWarnung = nullptr;
  planner::Fenster().BlockStarten = nullptr;
  // Panels docked in the main window go back into their window first: their
  // grids read the catalogue's rows, which go with it.
  if (fenster) {
    for (const char* panel : {"PanelKatalogArbeitsplatz", "PanelKatalogDatei", "PanelKatalogBlock"})
      fenster->PanelAndocken(panel, nullptr);
  }
  fenster.reset();
  katalog.reset();
}

std::unique_ptr<KatalogTeile> KatalogVerdrahten(planner::weekplan::ui::TfSendeliste& haupt,
                                               const std::filesystem::path& programmOrdner) {
  using planner::catalogue::ui::TBlockHinzufuegen;
  auto teile = std::make_unique<KatalogTeile>();
  teile->katalog = std::make_unique<planner::catalogue::Katalog>();
  // The FTP panel: switched on by the per-PC settings (off as delivered), or
  // for every user by a build with KAVRO_FTP_VERFUEGBAR.
  const bool ftp = KAVRO_FTP_VERFUEGBAR != 0 ||
                   planner::catalogue::FtpVerfuegbarEinstellung(common::Zustand().iniBenutzer.get());
  teile->fenster = std::make_unique<TBlockHinzufuegen>(*teile->katalog, ftp);
  TBlockHinzufuegen* f = teile->fenster.get();
  // The manual start: the start panel, the popup entry and its dialog;
  // today's play list.
  planner::catalogue::ui::BlockStartTeile& blockStart = planner::catalogue::ui::BlockStartVerdrahten(*f);
  // The FTP panel of the workstation panel (its views entry shows only while
  // the switch is on); it answers the transfer list's KatalogFtpVerbindung.
  auto* ftpPanel = new planner::catalogue::ui::FtpPanelAnsicht(*f);
  planner::Fenster().AbspiellisteZeigen = planner::catalogue::ui::AbspiellisteZeigen;
  planner::Fenster().AbspiellisteSchliessen = planner::catalogue::ui::AbspiellisteSchliessen;

  planner::KatalogDienste& k = planner::Katalog();
  teile->katalog->DiensteEintragen(k);
  f->DiensteEintragen(k);
  planner::catalogue::ui::AnsichtDiensteEintragen(*f, k);
  // After a language switch the FTP panel's titles and own texts follow too.
  k.KatalogeAktualisieren = [f, ftpPanel] {
    f->KatalogeAktualisieren();
    ftpPanel->SpracheNeu();
  };
  k.ArbeitsplatzEinstellen = [f, programmOrdner] { f->ArbeitsplatzEinstellen(programmOrdner); };
  // The menu entries on logos, the reconciliation flag and the block dialog;
  // the settings dialog's EPG list opens the block dialog on its EPG page.
  planner::catalogue::ui::AnzeigeBefehleAnlegen(*f);
  k.BlockEPGBearbeiten = [f](std::int32_t blockID) {
    planner::catalogue::ui::BlockDialogZeigen(*f, blockID, true, true);
  };
  planner::catalogue::ui::PlanDialogeEintragen(planner::Fenster(), *f);
  // The plan grid's "Starten ..." and the start button after a start or halt.
  planner::catalogue::ui::BlockStartEintragen(*f, blockStart, k, planner::Fenster());

  // What the device memory reconciliation asks of the catalogue: the item
  // count of a folder, and deleting an item with its block rows and links.
  planner::catalogue::Katalog* kat = teile->katalog.get();
  exchange::Dienste().KatalogAnzahlAktualisieren = [kat](std::int32_t verzeichnis) {
    kat->AnzahlImGridAktualisieren(kat->grdGrafik, verzeichnis);
  };
  // A block's plan entries changed: its heading's plan count and mark.
  exchange::Dienste().BlockImPlanAktualisieren = [kat](std::int32_t blockID) {
    kat->BlockImPlanAktualisieren(blockID, false);
  };
  exchange::Dienste().DatenBlockAktualisieren = [kat](std::int32_t blockID) { kat->DatenBlockAktualisieren(blockID, 0); };
  // After an archive reconcile job the catalogue rebuilds its file catalogue
  // (its grids may be docked into the main window, so it is rebuilt whether
  // or not its own window shows).
  exchange::Dienste().DateiKatalogAktualisieren = [] {
    exchange::Rufen(planner::Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
  };
  // The transfer run sent an item as a player's standard picture: the
  // catalogue marks it (the check names a refusal in a box).
  exchange::Dienste().StandardLogoSetzen = [kat, f](std::int32_t datenID, std::int32_t player) {
    if (planner::catalogue::StandardLogoSetzen(*kat, datenID, player)) {
      f->grdBlock->NeuLaden();
      f->grdGrafik->NeuLaden();
    }
  };
  // The transfer run's and the file properties' refreshes of the grids.
  planner::catalogue::ui::LaufHakenEintragen(*f, exchange::Dienste());
  // The block menu's commands; deleting a content item from the device (its
  // format or logo file, archive copies and list entries) and from the
  // catalogue (tables and both grids) are the catalogue window's, for the
  // reconciliation too.
  auto* blockMenue = new planner::catalogue::ui::KatalogBlockMenue(*f);
  // The time mark and the channel pictures of the menus, under the block
  // menu's rules.
  planner::catalogue::ui::ZeitmarkeKanalbildBefehleAnlegen(*f);
  exchange::Dienste().DateiLoeschenAusGeraetespeicher = [blockMenue](std::int32_t nummer, bool& abgebrochen) {
    return blockMenue->Entfernen().DateiLoeschenAusGeraetespeicher(nummer, abgebrochen);
  };
  exchange::Dienste().DateiAusKatalogLoeschen = [blockMenue](std::int32_t datenID, bool& imPlan,
                                                             std::vector<std::int32_t>& bloecke) {
    return blockMenue->Entfernen().DateiAusKatalogLoeschen(datenID, imPlan, bloecke);
  };
  // Folders, the catalogue clipboard and the drops on the grids.
  auto* ordnerMenue = new planner::catalogue::ui::KatalogOrdnerMenue(*f, *blockMenue);
  // FTP files dropped on the grids take the catalogue's drop road and are
  // queued by the FTP panel.
  ftpPanel->DropAnmelden(ordnerMenue->Drop());
  // Files dropped into the plan make their blocks here; the channel-picture
  // command shows the folder it made.
  k.BlockNeu = [blockMenue](const std::string& name) { return blockMenue->Befehle().BlockNeu(name, true, 0); };
  k.NeuerBlockERstellen = [blockMenue](std::string& name) { return blockMenue->Befehle().NeuerBlockERstellen(name); };
  // Catalogue items dropped on the week plan: copied onto the clipboard,
  // a new block made for them (a marked folder heading names it), and
  // stored into it once the plan entry stands.
  k.NeuerBlockAusMarkierten = [kat, blockMenue, ordnerMenue](bool dateiGrid) -> std::int32_t {
    namespace c = planner::catalogue;
    ordnerMenue->Ablage().DateienInZwischenablage(false, dateiGrid ? c::GridArt::Datei : c::GridArt::Block);
    if (kat->Zwischenablage.empty()) return 0;
    if (dateiGrid) {
      const c::KatalogGrid& g = kat->grdGrafik;
      for (int r = g.FixedRows; r < g.RowCount(); ++r)
        if (const common::TTabObjekt* o = g.Objekt(r); o && o->block && o->Markiert && !o->Name.empty())
          return blockMenue->Befehle().BlockNeu(o->Name, true, 0);
    }
    std::string name;
    return blockMenue->Befehle().NeuerBlockERstellen(name);
  };
  k.InNeuenBlockSpeichern = [kat](std::int32_t blockID, bool dateiGrid) {
    if (blockID <= 0 || kat->Zwischenablage.empty()) return;
    kat->InBlockSpeichern(blockID, 0, dateiGrid ? kat->grdGrafik : kat->grdBlock, false, false, true);
  };
  // A transfer job that makes its own block asks for it the same way.
  exchange::Dienste().NeuerBlockERstellen = [blockMenue](std::string& name) {
    return blockMenue->Befehle().NeuerBlockERstellen(name);
  };
  k.FilterEndungen = [f] { return f->FilterEndungen(); };
  k.ManuellerStartFreigeben = [f](bool an) { f->imgStart->setEnabled(an); };
  k.VerzeichnisAnzeigen = [](std::int32_t) {
    exchange::Rufen(planner::Katalog().DateiKatalogAktualisieren, "KatalogDienste.DateiKatalogAktualisieren");
  };
  // The main window's hidden editing commands (Del, Shift+Del, Ctrl+A, F2)
  // with a catalogue grid clicked last run the grid's own commands, where
  // its menu would offer them; "Ausblenden" with a day grid clicked last
  // deletes the marked plan entries.
  const auto befehl = [f](const std::string& name) {
    if (!f->Befehl || (f->BefehlErlaubt && !f->BefehlErlaubt(name))) return;
    f->Befehl(name);
  };
  k.BlockEntfernen = [befehl](const std::string& grid) {
    befehl(grid == "grdGrafik" ? "mnuVerzeichnisAusblenden" : "mnuBlockEntfernen");
  };
  k.BlockAusGeraetLoeschen = [befehl] { befehl("mnuBlockAusGeraetespeicherLoeschen"); };
  k.VerzeichnisAusGeraetLoeschen = [befehl] { befehl("mnuVerzeichnisLoeschen"); };
  k.BlockEigenschaften = [befehl] { befehl("popEigenschaften"); };
  k.AllesMarkieren = [f](const std::string& grid) {
    if (f->Markierung)
      f->Markierung->AllesMarkieren(grid == "grdGrafik" ? planner::catalogue::GridArt::Datei
                                                        : planner::catalogue::GridArt::Block);
  };
  blockMenue->Befehle().PlanLoeschen = [] {
    exchange::Rufen(planner::Hauptfenster().popBlockloeschenClick, "HauptfensterDienste.popBlockloeschenClick");
  };

  // What the catalogue asks of the main window.
  planner::HauptfensterDienste& h = planner::Hauptfenster();
  planner::weekplan::ui::TfSendeliste* m = &haupt;
  h.StatusText = [m](int panel, const std::string& text) {
    if (panel >= 0 && panel < static_cast<int>(m->StatusBar1.size()))
      m->StatusBar1[static_cast<std::size_t>(panel)]->setText(QString::fromStdString(text));
  };
  h.StatusTextLesen = [m](int panel) {
    if (panel < 0 || panel >= static_cast<int>(m->StatusBar1.size())) return std::string();
    return m->StatusBar1[static_cast<std::size_t>(panel)]->text().toStdString();
  };
  h.IstAktiv = [m] { return m->isActiveWindow(); };
  // The move box is as wide as the entry the block becomes in a day grid.
  h.TagesSpaltenBreite = [m] { return m->Plangitter ? m->Plangitter->TagesGridBreite() : 0; };
  h.StundenPixel = [m] { return planner::weekplan::StundenPixel(m->iZoom); };
  h.AktuelleAnsicht = [m] { return m->AktuelleAnsicht; };
  h.StatusMessageText = [m] { return m->lblMessage ? m->lblMessage->text().toStdString() : std::string(); };
  h.AudioAuswahl = [m] {
    std::vector<std::pair<std::string, std::int32_t>> liste;
    for (std::size_t i = 0; i < m->AudioTexte.size() && i < m->iAudioArray.size(); ++i)
      liste.emplace_back(m->AudioTexte[i], m->iAudioArray[i]);
    return liste;
  };
  // A block heading clicked in the catalogue: the audio choice (the main
  // window's list and the start panel's box) takes the block's audio number.
  h.AudioWaehlen = [vorher = h.AudioWaehlen, panStart = blockStart.panStart](std::uint8_t audioNr) {
    if (vorher) vorher(audioNr);
    // A panel not shown yet has no list: the choice must hold when it opens.
    if (panStart->AudioListe.empty()) panStart->AudioListeLaden();
    panStart->cmbAudio->setCurrentIndex(planner::catalogue::AudioIndex(panStart->AudioListe, audioNr));
  };
  // "EPG bearbeiten" and the EPG picture open the marked block's EPG page.
  QObject::connect(m->menEPGbearbeiten, &QAction::triggered, f, [] { planner::weekplan::menEPGbearbeitenClick(); });
  QObject::connect(m->imgEPG, &QToolButton::clicked, f, [] { planner::weekplan::menEPGbearbeitenClick(); });
  // "Abspielliste heute" of the view menu shows today's play list.
  QObject::connect(m->menSendeListe, &QAction::triggered, f, [] {
    exchange::Rufen(planner::Fenster().AbspiellisteZeigen, "Fensterfabrik.AbspiellisteZeigen");
  });
  // The catalogue's panels dock into the main window's view area, whose
  // view entries show and hide them (the window answers PanelSchliessen);
  // "Kataloge" and the block-plan picture apply the view that shows them.
  return teile;
}

}  // namespace kavro::kavroplan
