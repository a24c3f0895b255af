#pragma once
// TDateiDlg: the modal dialog that picks page files in the page folder
// (open, import source, save as, delete, reorganise). The decisions and the
// file work are DateiDlgLogik's; this widget shows the list, the edit and
// the questions.
#include <QDialog>
#include <QString>
#include <functional>

#include "teletext/DateiDlgLogik.h"
#include "teletext/TafelDatei.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavro::teletext {

class TDateiDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Antwort { Ok, Ja, Abbrechen };
  enum class Art { Info, Fehler, Frage };
  // Shows a message and returns the answer; `buttons` is "ok", "okcancel" or "yescancel".
  using Meldung = std::function<Antwort(Art, const QString& text, const QString& buttons)>;

  explicit TDateiDlg(const std::filesystem::path& seitenOrdner, QWidget* parent = nullptr);

  void SetMeldung(Meldung m) { meldung_ = std::move(m); }
  // Runs the reorganisation of a chosen file; unset, Reorganize runs in the
  // progress window.
  std::function<bool(const std::filesystem::path&)> Reorganisieren;

  // Open (or, with `import`, pick an import source); the chosen page file.
  bool OpenFile(bool import);
  // "Save as" for the closed page file `aktuell`; the new name on success.
  bool SaveFileAs(const std::filesystem::path& aktuell, int maxLaenge);
  void DeleteFiles();
  bool ReorganizeFile();

  const std::filesystem::path& GewaehlteDatei() const { return gewaehlt_; }
  const std::string& MerkName() const { return logik_.MerkName; }
  DateiDlgLogik& Logik() { return logik_; }

  // The controls, for the window tests.
  QListWidget* OpenBox() const { return openBox_; }
  QLineEdit* FileEdit() const { return fileEdit_; }
  QPushButton* OkBtn() const { return okBtn_; }
  QPushButton* NeuBtn() const { return neuBtn_; }

 private:
  enum class Modus { Oeffnen, Import, Speichern, Loeschen, Reorganisieren };
  bool run(Modus modus, int captionText);
  void OKBtnClick();
  void OpenBoxClick();
  QString text(int nr, const QString& arg = {}) const;
  Antwort frage(Art art, const QString& text, const QString& buttons);

  DateiDlgLogik logik_;
  Meldung meldung_;
  Modus modus_ = Modus::Oeffnen;
  std::filesystem::path gewaehlt_;
  QListWidget* openBox_ = nullptr;
  QLineEdit* fileEdit_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* neuBtn_ = nullptr;
};

// The page-file object's operations that go through the dialog. An error
// with an empty text means the operator cancelled.
// Open through the dialog; "Neu" starts the scratch file from the empty
// template `vorlage` ("LeerZTW.ZT"). Cancel keeps the file that is open, or
// opens `bisher` again, the file the caller closed before the dialog (an
// error with an empty text when there is none).
Result<void> OpenFromDialog(TTafelDatei& datei, TDateiDlg& dlg, bool nurLesen, const std::filesystem::path& vorlage,
                            const std::filesystem::path& bisher = {});
// Picks an import source: the editor's own file is taken over, another opened read only.
Result<void> OpenImportSource(TTafelDatei& quelle, const TTafelDatei& editor, TDateiDlg& dlg);
// Closes the file, then "save as" under a new name.
Result<void> CloseAndSaveAs(TTafelDatei& datei, TDateiDlg& dlg);

}  // namespace kavro::teletext
