#pragma once
// What the device operations need of the windows: hooks that the program
// wires at start-up (the main window, the catalogue, the settings dialog, the
// transfer window). A hook nobody wired logs "not wired: <name>" once and
// answers neutrally (see NichtVerdrahtet.h), so the operations run and are
// tested before their windows exist. Each part adds the hooks it calls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavro::exchange {

// What the upload of the NIT page's table came to.
enum class NitHochladenErgebnis {
  Gesendet,         // the device has the table
  // Refused by its cells' check: the operator was told in the NIT's own box,
  // the send goes on without it and the table waits for the next send.
  Zurueckgehalten,
  Fehlgeschlagen,   // the upload failed; the reason for the send's report
};

// --- Transfer window: what the catalogue answers about its folders, blocks
// and FTP connection.
struct KatalogVerzeichnis {
  std::int32_t VerzeichnisID = 0;
  std::string Name;
};
struct KatalogBlock {
  std::int32_t BlockID = 0;
  std::string Name;
  std::int32_t PlayerIndex = 0;  // 0-based: player number - 1
};
// The FTP connection chosen in the catalogue; the password in clear (the
// transfer window scrambles it into its job at once), or already in its
// stored scrambled form, which the job takes as it is.
struct KatalogFtp {
  std::string Host;
  std::string Benutzer;
  std::string Passwort;
  std::int32_t Port = 21;
  std::string Ordner;
  std::string PasswortVerschluesselt{};
};

// --- Item dialogs: one row of a catalogue grid as the file properties
// dialog steps through it.
struct KatalogZeile {
  bool Objekt = false;     // the row holds a row object
  bool Kopfzeile = false;  // a block or folder heading
  std::int32_t DatenID = 0;
  std::int32_t DatenBlockID = 0;  // block grid rows only
};

struct PlanDienste {
  // Filled by the settings dialog. The redundancy list of the device session
  // as [Redundanzgeraete] Liste of the device INI holds it: "12(1),13(0)".
  std::function<std::string()> RedundanzListeErstellen;
  // Filled by the settings dialog: selects device i of the device choice
  // again (an index into the device array) and reconnects to it, after the
  // slave assignment worked on slaves.
  std::function<void(std::int32_t geraeteIndex)> AlteVerbindungWiederherstellen;

  // Filled by the main window for the manual start from the helper line.
  // Redraws one day of the week plan (1 Monday .. 7 Sunday; 0 all seven).
  std::function<void(std::int32_t tag)> TagNeuZeichnen;
  // Refreshes the plan grid and the play status.
  std::function<void()> PlanUndStatusAktualisieren;
  // Filled by the week plan model: the running block's items changed their
  // length by differenz frames, so today's plan cells that start after ab
  // (device time of day, frames) move by that much until the next rebuild.
  std::function<void(std::int32_t ab, std::int32_t differenz)> TagesplanVerschieben;
  // Publishes the manual start being sent: its plan entry, audio number,
  // start time (frames) and day (yyyymmdd); it is not running yet.
  std::function<void(std::int32_t id, std::int32_t audio, std::int32_t beginn, std::int32_t datum)>
      ManuellerStartSetzen;
  // A status text of the running operation.
  std::function<void(const std::string& text)> StatusTextSetzen;

  // --- Transfer window (TDateienTabelle): its calls into the catalogue, the
  // main window and the settings dialog. Unwired they answer: 0, empty,
  // false, or do nothing.
  // Catalogue: asks for a new block and creates it; its BlockID (-1 the
  // "Autostart" block, 0 cancelled) and its name in name.
  std::function<std::int32_t(std::string& name)> NeuerBlockERstellen;
  // Catalogue: every folder, sorted by name.
  std::function<std::vector<KatalogVerzeichnis>()> KatalogVerzeichnisse;
  // Catalogue: every block, sorted by name.
  std::function<std::vector<KatalogBlock>()> KatalogBloecke;
  // Catalogue: an item with this DatenID exists.
  std::function<bool(std::int32_t datenID)> KatalogDatenVorhanden;
  // Catalogue: its current FTP connection and remote folder.
  std::function<KatalogFtp()> KatalogFtpVerbindung;
  // Main window: why a device update is pending (text 1214 ...); the main
  // window forgets the reason once it was fetched.
  std::function<std::string()> SendenGrundAbholen;
  // Main window: the hint of its channel-picture command (the teletext page
  // folder), the one entry of a channel-picture job.
  std::function<std::string()> KanalbildHinweis;
  // Main window: the view menu entry "Datei-Übertragung" is checked (the
  // transfer panel is docked), and the entry's click, which toggles it.
  std::function<bool()> TransferPanelAn;
  std::function<void()> Dateibertragung1Click;
  // Settings dialog: a display time typed in the transfer window (frames;
  // kanalbild: the channel-picture time): stored for the device and mirrored
  // into the settings' panels.
  std::function<void(std::int32_t frames, bool kanalbild)> StandzeitGeaendert;
  // Settings dialog: the thumbnail switch ("ThumbnailSpeichern").
  std::function<void(bool ein)> ThumbnailSpeichernSchalten;
  // Settings dialog: the channel-picture settings dialog, modal.
  std::function<void()> KanalbilderDialogZeigen;
  // --- Clearing a device and the plan opening's backup clean-up.
  // Filled by the content send: prepares the picture file for the session's
  // current player kind and sends it under the name and the free clip
  // number; the number the device keeps it under, 0 on failure.
  std::function<std::int32_t(const std::string& datei, const std::string& name, std::int32_t clipNr)>
      StandardbildSenden;
  // Filled by the teletext jobs: builds the page data from [Transmit] Senden
  // of the editor INI and sends them; false with the reason in fehler.
  std::function<bool(std::string& fehler)> VideoTExtERstellen;
  // Filled by the settings room: asks whether `anzahl` surplus backup
  // folders may be deleted; true only when the operator confirmed.
  std::function<bool(std::int32_t anzahl)> SicherungenLoeschenFragen;

  // --- EPG banners: the catalogue's part when a block's old banner is
  // replaced. Unwired they answer false, or do nothing.
  // Catalogue: deletes the item's file from the device ("%.2d.ELG" and
  // ".png" for a logo) and its device list entry; true on success,
  // abgebrochen when the operator cancelled.
  std::function<bool(std::int32_t datenID, bool& abgebrochen)> DateiLoeschenAusGeraetespeicher;
  // Catalogue: deletes the item with its block rows and folder links;
  // imPlan tells whether the plan used it, bloecke gets the blocks that held it.
  std::function<bool(std::int32_t datenID, bool& imPlan, std::vector<std::int32_t>& bloecke)>
      DateiAusKatalogLoeschen;
  // --- Device memory reconciliation: the catalogue's grids after a run.
  // Catalogue: recounts the items of a folder of its file grid.
  std::function<void(std::int32_t verzeichnisID)> KatalogAnzahlAktualisieren;
  // Catalogue: renumbers the items of a block from row 0 after items left it.
  std::function<void(std::int32_t blockID)> DatenBlockAktualisieren;
  // Catalogue: rebuilds a special folder of its file grid (-1, -2 logos,
  // -3 banners); anzeigen: show it, else only refill it.
  std::function<void(bool anzeigen, std::int32_t verzeichnisID)> SonderVerzeichnisLaden;
  // Catalogue: its data changed behind its back; it refreshes itself.
  std::function<void()> KatalogGeaendert;
  // --- File properties dialog (TDatei): its calls into the catalogue. The
  // grid is the block grid (blockGrid true) or the file grid. Unwired: a
  // grid of no rows, and nothing happens; a rename goes straight into the
  // content table.
  // Renames the item in the catalogue and in its grids.
  std::function<void(std::int32_t datenID, const std::string& name)> KatalogDatenUmbenennen;
  std::function<int(bool blockGrid)> KatalogGridZeilenAnzahl;
  std::function<int(bool blockGrid)> KatalogGridZeileAktuell;
  std::function<KatalogZeile(bool blockGrid, int zeile)> KatalogGridZeileLesen;
  // Moves the grid's selection (ZeilenSelektieren: from row, flag, to row):
  // rows von..bis are marked; the other rows keep their marks only with flag.
  std::function<void(bool blockGrid, int von, bool flag, int bis)> ZeilenSelektieren;
  // Makes the row the grid's current row.
  std::function<void(bool blockGrid, int zeile)> KatalogGridZeileSetzen;
  // The row object of a grid row takes the display time (frames of the
  // item's rate) and the name.
  std::function<void(bool blockGrid, int zeile, std::int32_t zeit, const std::string& name)> KatalogZeileAktualisieren;
  // Every file-grid row of the item takes the display time.
  std::function<void(std::int32_t datenID, std::int32_t zeit)> KatalogDateiZeitenSetzen;
  // The heading of a block: its item count and duration line.
  std::function<void(std::int32_t blockID)> BlockAnzahlAktualisieren;
  // Recomputes a block's duration and redraws the plan days that hold it.
  std::function<void(std::int32_t blockID)> BlockDauerAktualisieren;

  // --- Opening a device's plan ("Daten holen").
  // Main window: shows the device clock's time of day ("hh:nn:ss").
  std::function<void(const std::string& uhrzeit)> GeraeteZeitAnzeigen;
  // Main window: resets the plan view (plan arrays, day grids, status list,
  // undo) and the session state (the current-device record back to no
  // device) before another device is made current.
  std::function<void()> PlanAnsichtZuruecksetzen;
  std::function<void()> SitzungZuruecksetzen;
  // Main window: the plan menus with the start and halt buttons; "Daten
  // holen" with the teletext menu and panel; the plan clock timer; the
  // hourglass cursor.
  std::function<void(bool an)> MenuesFreigeben;
  std::function<void(bool an)> HolenFreigeben;
  std::function<void(bool an)> PlanUhrSchalten;
  std::function<void(bool an)> Sanduhr;
  // Main window: refills the audio choice of the block catalogue; reads the
  // per-device switches after a connect; fills the week-plan choice; updates
  // the start and halt buttons, the device buttons, the play-status list.
  std::function<void()> AudioListeVorbelegen;
  std::function<void()> GeraeteEinstellungenLesen;
  std::function<void()> cmbWochenplanLaden;
  std::function<void()> StartHaltKnoepfeAktualisieren;
  std::function<void()> GeraeteKnoepfeAktualisieren;
  std::function<void()> PlayStatusAktualisieren;
  // Main window: starts the page editor for the current device.
  std::function<void()> SeiteneditorStarten;
  // Main window: compares the device memory list with the catalogue (true:
  // differences); the settings side then reconciles them (true: the
  // catalogue changed, so the plan is to be sent).
  std::function<bool()> GeraetespeicherVergleichen;
  std::function<bool()> GeraetespeicherAbgleichen;
  // Settings dialog at a page (2 channel pictures, 3 teletext ...), the focus
  // on the mixing formula when asked; the teletext defaults written once
  // into a new device INI.
  std::function<void(int seite, bool mischformel)> EinstellungenZeigen;
  std::function<void()> VideotextVoreinstellungenSchreiben;
  // Teletext jobs: whether the page-file list of [Transmit] Senden can be
  // used (unwired: yes); the mixing-formula dialog without its option
  // "ohne Videotext senden": 0 Cancel, 1 correct the formula, 2 teletext
  // editing off.
  std::function<bool()> MischformelBrauchbar;
  std::function<int()> MischformelDialog;
  // Main window: the file catalogue is shown and the week-plan choice is
  // empty; then the catalogue's file grid is rebuilt.
  std::function<bool()> DateikatalogNeuAufbauenNoetig;
  std::function<void()> DateikatalogNeuAufbauen;
  // Transfer window: imported items get temporary numbers; the per-row
  // choices are released; the device's free space (as it reports it, MiB) is shown; the run
  // of the pending jobs starts ("Dateien übertragen").
  std::function<void()> ClipNrTemporaerUmbenennen;
  std::function<void()> TransferAuswahlFreigeben;
  std::function<void(std::uint32_t frei)> FreierPlatzAnzeigen;
  std::function<void()> UebertragungStarten;
  // Main window: closes the open plan (the close kind of the plan send:
  // page editor closed, working tables removed) and disconnects; true when
  // the closing run collected no error.
  std::function<bool()> PlanSchliessen;

  // --- The transfer run: its calls into the plan send, the FTP and
  // channel-picture jobs, the catalogue and the main window. Unwired they
  // answer false, or do nothing.
  // Plan send: saves the plan data and sends them with the play script;
  // false with the reason in fehler.
  std::function<bool(std::string& fehler)> SendenFunc1;
  // Plan send: saves and sends the changed data sets and device lists.
  std::function<void()> RedaktionsDatenSenden;
  // FTP jobs: makes and uploads the link script between the two passes.
  std::function<void()> FTPUebertragen;
  // Channel-picture jobs: works the job of the transfer list's row.
  std::function<void(int zeile)> KanalbildAuftragSenden;
  // Main window: saves its standard-logo picture into the file; false when
  // it has none.
  std::function<bool(const std::string& datei)> StandardLogoSpeichern;
  // Catalogue: the item becomes the player's standard logo.
  std::function<void(std::int32_t datenID, std::int32_t player)> StandardLogoSetzen;
  // Catalogue: the block's plan row, the usage marks of an item, the file
  // catalogue rebuilt, the cached picture of a logo number freed.
  std::function<void(std::int32_t blockID)> BlockImPlanAktualisieren;
  std::function<void(std::int32_t datenID)> VerwendungAnzeigen;
  std::function<void()> DateiKatalogAktualisieren;
  std::function<void(std::int32_t logoNr)> LogoBildFreigeben;
  // Main window: starts its replacement timer (seconds until a renumbering
  // is worth trying); redraws the changed plan days.
  std::function<void(std::int32_t sekunden)> ErsetzenTimerStarten;
  std::function<void()> BlockArrayZeichnen;

  // --- Saving and sending the plan (SendenFunc1). Unwired they answer
  // false, or do nothing.
  // Main window: a content file could not be replaced because it was
  // playing, and its replacement is still pending (the replacement timer).
  std::function<bool()> ErsetzungenAusstehend;
  // Asks the running page editor of this user to close its window; true
  // when one ran and took the request.
  std::function<bool()> SeiteneditorSchliessen;
  // Teletext jobs: sends the device's page files when they changed, with a
  // copy into the backup folder sBackup ("" none); the reason in fehler.
  std::function<void(const std::string& sBackup, std::string& fehler)> ZTWDateienSenden;
  // Settings dialog: uploads the network table (Plan().bNitGeaendert was
  // set); the reason of a failure in fehler.
  std::function<NitHochladenErgebnis(std::string& fehler)> NitHochladen;
  // Main window: reads the players' local scripts into today's play list.
  std::function<void()> SendeListeAbJetztLaden;
  // Main window: makes the play scripts of the open plan and sends them
  // (after a master reconcile changed the master's content).
  std::function<void()> SendeListeErstellen;
};

// The hooks of this process.
PlanDienste& Dienste();

}  // namespace kavro::exchange
