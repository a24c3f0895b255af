#pragma once
// TPageNewDlg: the small modal dialog that asks for the number, sub-page and
// working title of a page about to be created and offers a page of the 900
// range as its template. The same dialog runs the page imports of the
// import menu: it asks for the source and, where the source carries no page
// numbers, for the first number, then hands both to the plain import run.
//
// The dialog is made once per main window and reused, so the number field
// keeps its last text.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "teletext/editor/Editor.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kavro::teletext::editor {

class TPageNewDlg : public QDialog {
  Q_OBJECT
 public:
  TPageNewDlg(TEditor& editor, QWidget* parent);

  // The dialog of a window, made on first use.
  static TPageNewDlg& Von(QWidget* fenster, TEditor& editor);

  struct Ergebnis {
    PageKey key = 0;  // page number 0: cancelled
    std::string titel;
    int vorlage = 0;  // template entry, 0 for none
  };
  // The new-page question: the template list is filled from the open file.
  Ergebnis Execute(int titelLaenge = 24);
  // The first page number of an import: caption and title field given.
  Ergebnis ExecuteImport(const QString& caption, const std::string& titel);
  // The hidden command for new pages in a block creates nothing.
  PageKey ExecuteBlock() { return 0; }

  // The import of a menu mode 0..11 into the open file.
  void ImportPages(int modus);

  // The source of an import (open dialog; replaceable in tests): title,
  // filter, start folder, whether the typed name need not exist. The chosen
  // file and the folder the dialog was in last.
  struct Auswahl {
    std::optional<std::filesystem::path> datei;
    std::filesystem::path ordner;
  };
  std::function<Auswahl(const QString& titel, const QString& filter, const QString& ordner, bool ohnePruefung)>
      DateiWaehlen;
  // The question before a target file is emptied (Yes / Cancel).
  std::function<bool(const std::string& frage)> LeerenFragen;
  // The clipboard's text in the page code page; empty when it holds none.
  std::function<std::optional<std::string>()> AblageText;

  QLineEdit* NrEdit() const { return nrEdit_; }
  QLineEdit* TitelEdit() const { return titelEdit_; }
  QComboBox* VorLBox() const { return vorLBox_; }
  QPushButton* OKBtn() const { return okBtn_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void OKBtnClick();
  Ergebnis Ausfuehren();

  TEditor& editor_;
  QLineEdit* nrEdit_ = nullptr;
  QLineEdit* titelEdit_ = nullptr;
  QComboBox* vorLBox_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  PageKey key_ = 0;
  std::uint16_t heute_ = 0;
};

// The import items of the page menu (object names as designed); they
// follow the open-file state.
void SeitenImportMenu(QMenu* menu, TEditor& editor, QWidget* fenster);

}  // namespace kavro::teletext::editor
