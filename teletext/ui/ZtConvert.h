#pragma once
// TZtConvert: the "Bitte warten !" window of the file jobs (conversion,
// reorganisation, exports): two lines of text, a gauge and a Cancel button.
// It runs a job of ZtKonv on the calling thread and processes pending events
// after every record; Cancel stops the job, which then leaves the original
// file as it was.
#include <QDialog>
#include <functional>

#include "teletext/ZtKonv.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kavro::teletext {

class TZtConvert : public QDialog {
  Q_OBJECT
 public:
  explicit TZtConvert(QWidget* parent = nullptr);

  // Shows the window with the two lines, runs the job and closes the window.
  platform::Result<void> Run(const QString& line1, const QString& line2,
                             const std::function<platform::Result<void>(const ZtKonvOptionen&)>& job,
                             ZtKonvOptionen opt = {});

  // The jobs with their window texts (120/121, 122/123, 126).
  platform::Result<void> UpdateFileVersion(const std::filesystem::path& alt, const std::filesystem::path& neu);
  platform::Result<void> Reorganize(const std::filesystem::path& datei, ZtKonvOptionen opt = {});
  platform::Result<void> ExportZty(TTafelDatei& datei, const std::filesystem::path& ziel);
  platform::Result<void> ExportAscii(TTafelDatei& datei, const std::filesystem::path& ziel);

  QLabel* Line1() const { return line1_; }
  QLabel* Line2() const { return line2_; }
  QProgressBar* Gauge() const { return gauge_; }
  QPushButton* CancelBtn() const { return cancel_; }

  // Called after every progress step (the window tests press Cancel here).
  std::function<void(int fertig)> NachSchritt;

 private:
  QLabel* line1_;
  QLabel* line2_;
  QProgressBar* gauge_;
  QPushButton* cancel_;
  bool abbrechen_ = false;
};

}  // namespace kavro::teletext
