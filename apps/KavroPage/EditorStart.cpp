#include "apps/KavroPage/EditorStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "common/texts/Language.h"
#include "common/texts/ui/SetLanguage.h"
#include "teletext/ZtDef.h"
#include "teletext/editor/EditorKonfig.h"
#include "common/texts/ui/KnopfTexte.h"
#include "common/ui/ProgrammEnde.h"
#include "platform/Files.h"
#include "teletext/ui/DateiDlg.h"
#include "teletext/SeitenSperre.h"

namespace kavro::kavropage {

namespace fs = std::filesystem;
using namespace teletext::editor;

namespace {

// The options of the run: from the INI that "/I:" names, else the built-in
// answers of the absent manager program with the program INI.
EditorOptionen OptionenDesLaufs(bool mitIni, const platform::IniFile& ini, std::string& misch) {
  return mitIni ? OptionenAusIni(ini, misch) : OptionenOhneManager(ini);
}

QMessageBox::StandardButton Zeigen(QWidget* eltern, bool fehler, const std::string& text) {
  const QString t = QString::fromStdString(text);
  return fehler ? QMessageBox::critical(eltern, kAnwendungsTitel, t) : QMessageBox::information(eltern, kAnwendungsTitel, t);
}

}  // namespace

EditorStart::EditorStart(fs::path startOrdner, fs::path programmOrdner, std::vector<std::string> argumente)
    : startOrdner_(std::move(startOrdner)),
      programmOrdner_(std::move(programmOrdner)),
      kommandozeile_(KommandozeileLesen(argumente)),
      instanz_(kAnwendungsTitel) {}

EditorStart::~EditorStart() {
  // The editor closes a file still open after its window is gone (an end
  // requested before the window showed): what that close reports shows
  // without the window, and nothing asks through it.
  if (editor_) {
    editor_->Meldung = [](const std::string& text, bool fehler) { Zeigen(nullptr, fehler, text); };
    editor_->Frage = nullptr;
    editor_->Bestaetigen = nullptr;
    editor_->SpeichernAlsDialog = nullptr;
  }
  hauptfenster_.reset();
  editor_.reset();
}

bool EditorStart::zweiteInstanz() {
  if (!instanz_.InstanzVorhanden()) {
    connect(&instanz_, &common::ui::EinzelInstanz::aktivierenAngefragt, this, [this] {
      if (!hauptfenster_) return;
      if (hauptfenster_->isMinimized()) hauptfenster_->showNormal();
      hauptfenster_->raise();
      hauptfenster_->activateWindow();
    });
    // KavroPlan closes a plan: the window closes as when the user closes it.
    // A request that comes while the window is still being made is kept
    // until it is shown.
    connect(&instanz_, &common::ui::EinzelInstanz::schliessenAngefragt, this, [this] {
      if (hauptfenster_ && hauptfenster_->isVisible())
        hauptfenster_->close();
      else
        schliessenAngefragt_ = true;
    });
    return false;
  }
  QApplication::beep();
  ersteAntwortet_ = instanz_.VorherigeInstanzAktivieren();
  return true;
}

QString EditorStart::keineAntwortText() const {
  teletext::InitZtDef();
  const platform::IniFile ini(kommandozeile_.Ini ? fs::path(*kommandozeile_.Ini) : teletext::ztSettings().IniDatei);
  std::string misch;
  const bool deutsch = OptionenDesLaufs(kommandozeile_.Ini.has_value(), ini, misch).UiSprache == 0;
  return common::ui::KeineAntwortText(kAnwendungsTitel, deutsch);
}

bool EditorStart::formenErzeugen(QString& fehler) {
  teletext::InitZtDef();
  teletext::ZtSettings& z = teletext::ztSettings();
  // "/I:" replaces the program INI for the whole run.
  if (kommandozeile_.Ini) z.IniDatei = *kommandozeile_.Ini;
  iniDatei_ = z.IniDatei;
  platform::IniFile ini(iniDatei_);

  const EditorKonfig konfig = KonfigLesen(startOrdner_ / kKonfigDatei);
  std::string misch;
  EditorOptionen optionen = OptionenDesLaufs(kommandozeile_.Ini.has_value(), ini, misch);
  if (!misch.empty()) z.MischFormel = misch;
  // Only three font sets exist; anything else is the Western one.
  if (optionen.Zeichensatz < 0 || optionen.Zeichensatz > 2) optionen.Zeichensatz = 0;
  z.MaxTafeln = static_cast<std::uint16_t>(std::clamp(optionen.PgCnt, 1, 65535));
  z.Zeichensatz = static_cast<std::uint8_t>(optionen.Zeichensatz);
  z.FlofAktiv = optionen.Flof;
  z.KanalbildAktiv = optionen.Kanalbild;
  z.HtmlAktiv = optionen.Html;
  z.Tafel19xErlaubt = optionen.Tafel19x;
  z.FlofTlgStandard = konfig.DefaultFlofLayout;
  z.FlofFolgeStandard = konfig.DefaultFlofOrder;
  texts::UiSpracheSetzen(optionen.UiSprache);
  // Standard buttons (OK, Abbrechen, Ja, Nein) in the interface's language.
  texts::KnopfTexteInstallieren([] { return texts::UiSprache() == 0; });

  std::error_code ec;
  fs::create_directories(startOrdner_ / "KavroPage", ec);
  if (!fs::is_directory(startOrdner_ / "KavroPage")) {
    fehler = "KavroPage-Path: no create!";
    return false;
  }
  // A copy into the page folder that its editor did not live to finish
  // ("Speichern nach ..." ended by a kill) leaves a hidden temporary file;
  // one that a running editor is still writing stays.
  (void)platform::removeOrphanedTempFiles(startOrdner_ / "KavroPage");
  // So does the empty index it made for the target's lock.
  (void)teletext::LeereIndexeEntfernen(startOrdner_ / "KavroPage");

  fs::path font = startOrdner_ / "ZT.FON";
  for (const fs::path& p : {programmOrdner_ / "ZT.FON", programmOrdner_ / "App" / "ZT.FON"})
    if (!fs::exists(font) && fs::exists(p)) font = p;
  editor_ = std::make_unique<TEditor>(font, startOrdner_);
  editor_->Konfig = konfig;
  editor_->Optionen = optionen;
  editor_->Sektion = SektionLesen(ini);
  z.EditorUndo = static_cast<std::uint8_t>(editor_->Sektion.UndoSize);

  hauptfenster_ = std::make_unique<TMainForm>(*editor_);
  TMainForm* fenster = hauptfenster_.get();
  editor_->Meldung = [fenster](const std::string& text, bool fehler) { Zeigen(fenster, fehler, text); };
  editor_->Beep = [] { QApplication::beep(); };
  editor_->Frage = [fenster](const std::string& frage) {
    const auto a = QMessageBox::question(fenster, kAnwendungsTitel, QString::fromStdString(frage),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return a == QMessageBox::Yes ? Antwort::Ja : a == QMessageBox::No ? Antwort::Nein : Antwort::Abbruch;
  };
  editor_->Bestaetigen = [fenster](const std::string& frage) {
    return QMessageBox::question(fenster, kAnwendungsTitel, QString::fromStdString(frage),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  editor_->SpeichernAlsDialog = [this, fenster](const fs::path& aktuell) -> std::optional<std::string> {
    teletext::TDateiDlg dlg(editor_->SeitenOrdner(), fenster);
    dlg.Logik().MerkName = editor_->Anzeige().DateiTitel;
    if (!dlg.SaveFileAs(aktuell, 250)) return std::nullopt;
    return dlg.MerkName();
  };
  // The menus, tool buttons and windows in the chosen language.
  texts::ui::SetLanguage();
  editor_->StartMeldungenZeigen();
  fenster->BeimSchliessen = [this] { EinstellungenSchreiben(); };
  fenster->EinstellungenAnwenden();
  StartDateiOeffnen();
  return true;
}

void EditorStart::Gezeigt() {
  if (!schliessenAngefragt_ || !hauptfenster_) return;
  schliessenAngefragt_ = false;
  QTimer::singleShot(0, hauptfenster_.get(), [f = hauptfenster_.get()] { f->close(); });
}

void EditorStart::StartDateiOeffnen() {
  const KavroPageSektion& s = editor_->Sektion;
  if (kommandozeile_.Oeffnen) {
    (void)editor_->OeffnenName(*kommandozeile_.Oeffnen);
    return;
  }
  if (s.OpenMode == 0) {
    if (!s.AutoOpen.empty() && SeitenDateiFinden(editor_->SeitenOrdner(), s.AutoOpen)) (void)editor_->OeffnenName(s.AutoOpen);
    else editor_->ShowUntitled();
  } else if (s.OpenMode == 1) {
    const std::string formel = teletext::ztSettings().MischFormel;
    const std::string erste = formel.substr(0, formel.find('+'));
    if (!erste.empty()) {
      const std::string name = ZtwName(erste);
      if (SeitenDateiFinden(editor_->SeitenOrdner(), name)) (void)editor_->OeffnenName(name);
    }
  }
}

void EditorStart::EinstellungenSchreiben() {
  platform::IniFile ini(iniDatei_);
  auto r = SektionSchreiben(ini, editor_->Sektion, editor_->Anzeige().FontFehlt());
  if (r && kommandozeile_.Ini)
    r = FlofDefaultsSchreiben(ini, editor_->Konfig.DefaultFlofLayout, editor_->Konfig.DefaultFlofOrder);
  if (!r) Zeigen(hauptfenster_.get(), false, r.error().text);
  if (auto k = KonfigSchreiben(startOrdner_ / kKonfigDatei, editor_->Konfig); !k)
    Zeigen(hauptfenster_.get(), false, "WriteError KavroPage.CNF");
}

}  // namespace kavro::kavropage
