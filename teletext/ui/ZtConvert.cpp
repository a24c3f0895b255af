#include "teletext/ui/ZtConvert.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::teletext {

TZtConvert::TZtConvert(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Bitte warten !"));
  line1_ = new QLabel(this);
  line2_ = new QLabel(this);
  gauge_ = new QProgressBar(this);
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(line1_);
  layout->addWidget(line2_);
  layout->addWidget(gauge_);
  layout->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, [this] { abbrechen_ = true; });
}

platform::Result<void> TZtConvert::Run(const QString& line1, const QString& line2,
                                       const std::function<platform::Result<void>(const ZtKonvOptionen&)>& job,
                                       ZtKonvOptionen opt) {
  line1_->setText(line1);
  line2_->setText(line2);
  gauge_->setValue(0);
  abbrechen_ = false;
  show();
  QApplication::processEvents();
  auto weiter = opt.Fortschritt;
  opt.Fortschritt = [&](int fertig, int gesamt) {
    gauge_->setRange(0, std::max(gesamt, 1));
    gauge_->setValue(fertig);
    QApplication::processEvents();
    if (NachSchritt) NachSchritt(fertig);
    if (weiter && !weiter(fertig, gesamt)) return false;
    return !abbrechen_;
  };
  auto r = job(opt);
  hide();
  return r;
}

}  // namespace kavro::teletext
