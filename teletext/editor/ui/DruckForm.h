#pragma once
// TDruck: the print module. It prints the open page file on the default
// printer either as a list of all shown pages ("Liste") or as cards of the
// pages marked in the page overview ("Tafeln"). Without any printer the job
// goes to a PDF file the user names. The layout and the drawing are the
// plain functions of Druck.h; this window only wires them to its controls.
#include <QDialog>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "teletext/SchreibZiel.h"
#include "teletext/editor/Druck.h"
#include "teletext/editor/Editor.h"

class QComboBox;
class QPainter;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kavro::teletext::editor {

class TDruck : public QDialog {
  Q_OBJECT
 public:
  explicit TDruck(TEditor& editor, QWidget* parent = nullptr);
  ~TDruck() override;

  // Runs the module modally for the editor's page object; the scale, lines
  // per page and font are remembered in the editor's settings afterwards.
  void Execute();
  // The steps around the modal run: counting the marked pages and filling
  // the controls; remembering the settings.
  void Vorbereiten();
  void Uebernehmen();
  // The card grid for the current printer and scale, into the labels.
  void Layout();

  // Services: the printer setup dialog (true when accepted), and the PDF file
  // to print to when there is no printer (empty when cancelled).
  std::function<bool(QPrinter&)> EinrichtenDialog;
  std::function<std::optional<std::filesystem::path>()> PdfDateiFragen;

  QPrinter& Drucker() { return *drucker_; }
  bool OhnePrinter() const { return ohnePrinter_; }
  bool Brauchbar() const { return brauchbar_; }
  int Markiert() const { return markiert_; }
  static int DruckZaehler() { return druckZaehler_; }

  // Controls, named as designed.
  QTabWidget* PrnTab = nullptr;
  QComboBox* LPPBox = nullptr;
  QComboBox* FontBox = nullptr;
  QLabel* PgAnz = nullptr;
  QRadioButton* SWBox1 = nullptr;
  QRadioButton* SWBox2 = nullptr;
  QLabel* MaxLb = nullptr;
  QLabel* MaxMMLb = nullptr;
  QSpinBox* SizeSpin = nullptr;
  QLabel* AktLb = nullptr;
  QLabel* AktMMLb = nullptr;
  QLabel* PicLb = nullptr;
  QLabel* TafCnt = nullptr;
  QLabel* PgCnt = nullptr;
  QLabel* PrnTyp = nullptr;
  QPushButton* SetPrnBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QWidget* PrntPanel = nullptr;
  QLabel* PgCntLb = nullptr;
  QLabel* SheetCntLb = nullptr;
  QPushButton* AbbordBtn = nullptr;

  void done(int r) override;

  static constexpr int kTabListe = 0;
  static constexpr int kTabTafeln = 1;

 private:
  void OKBtnClick();
  void CancelBtnClick();
  void SetPrnBtnClick();
  void SizeSpinChange();
  void LPPBoxChange();
  void FontsFuellen();
  void Abbrechen();
  bool JobBeginnen(const QString& titel);
  // Begins the job, runs it, ends or aborts it; an error other than a
  // cancel is shown.
  void Drucken(const QString& titel, const std::function<platform::Result<int>(QPainter&)>& job);
  bool Fortschritt(const DruckStand& stand);

  TEditor& editor_;
  std::unique_ptr<QPrinter> drucker_;
  bool ohnePrinter_ = false;
  bool brauchbar_ = false;
  bool druckt_ = false;
  bool abbruch_ = false;
  int markiert_ = 0;
  QString schrift_;
  // A print to a PDF file: the chosen file, held by the rule of every
  // writer, and the work file the printer writes first.
  std::optional<SchreibZiel> pdfZiel_;
  std::filesystem::path pdfArbeit_;
  static int druckZaehler_;
};

}  // namespace kavro::teletext::editor

namespace kavro::teletext::editor {

// The editor's print command: the current page is written first (printing
// cards loads every marked page), the module runs, then the entry that was
// current is loaded again.
void DruckModulAusfuehren(TEditor& editor, QWidget* parent);

}  // namespace kavro::teletext::editor
