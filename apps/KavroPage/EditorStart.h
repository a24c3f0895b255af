#pragma once
// Start-up of KavroPage: single instance, command line, where the settings
// come from, the main window, the file opened at start, and the settings
// written back when the window closes.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/EinzelInstanz.h"
#include "platform/IniFile.h"
#include "teletext/editor/Editor.h"
#include "teletext/editor/ui/MainForm.h"

namespace kavro::kavropage {

inline constexpr const char* kAnwendungsTitel = "KavroPage";

class EditorStart : public QObject {
  Q_OBJECT
 public:
  // The start folder is the folder current at start; the program folder (the
  // App folder the program belongs to) is where the teletext font is looked
  // for when the start folder has none.
  EditorStart(std::filesystem::path startOrdner, std::filesystem::path programmOrdner,
              std::vector<std::string> argumente);
  ~EditorStart() override;

  // True when another instance runs: it was asked to come to the front.
  bool zweiteInstanz();
  // After zweiteInstanz(): whether the running instance answered.
  bool ersteAntwortet() const { return ersteAntwortet_; }
  // What the second start says when the running instance does not answer,
  // in the language the session would have had.
  QString keineAntwortText() const;
  // Creates the editor and its main window and opens the start file; false
  // with the reason when the editor folder cannot be made.
  bool formenErzeugen(QString& fehler);

  teletext::editor::TMainForm* hauptfenster() const { return hauptfenster_.get(); }
  teletext::editor::TEditor* editor() const { return editor_.get(); }
  const std::filesystem::path& iniDatei() const { return iniDatei_; }

  // Section KavroPage and "KavroPage.CNF" (the close does this).
  void EinstellungenSchreiben();
  // The window is shown: a close request that came earlier is carried out.
  void Gezeigt();

 private:
  void StartDateiOeffnen();

  std::filesystem::path startOrdner_;
  std::filesystem::path programmOrdner_;
  teletext::editor::Kommandozeile kommandozeile_;
  std::filesystem::path iniDatei_;
  common::ui::EinzelInstanz instanz_;
  bool schliessenAngefragt_ = false;
  std::unique_ptr<teletext::editor::TEditor> editor_;
  std::unique_ptr<teletext::editor::TMainForm> hauptfenster_;
  bool ersteAntwortet_ = false;
};

}  // namespace kavro::kavropage
