/*
 * Runs a file job on the calling thread and keeps the window alive by handling events inside the
 * progress callback. Cancel only sets a flag; the callback reports it to the job as false, and the
 * job's own result comes back through Run unchanged. The named jobs merely supply the texts and
 * the conversion function.
 */
#include "teletext/ui/ZtConvert.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "teletext/ZtTexte.h"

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
  // The window can run several jobs; an earlier cancel would stop the next one at its first step.
  abbrechen_ = false;
  show();
  // Lets the window paint before the job blocks the event loop.
  QApplication::processEvents();
  // The caller's own callback is kept and chained, so either side can stop the job. The new one
  // captures locals by reference and is valid only until Run returns.
  auto weiter = opt.Fortschritt;
  opt.Fortschritt = [&](int fertig, int gesamt) {
    // A range of 0 to 0 would turn the bar into a busy indicator.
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

namespace {

// Fills the arguments in order, each into the first "%s" or, when none is left, the first "%d".
// Arguments for "%s" therefore come first; one without a placeholder is dropped.
QString texte(int nr, std::initializer_list<std::string> args) {
  std::string t = ZtText(nr);
  for (const std::string& a : args) {
    for (const char* platz : {"%s", "%d"}) {
      const auto at = t.find(platz);
      if (at != std::string::npos) {
        t.replace(at, 2, a);
        break;
      }
    }
  }
  return QString::fromStdString(t);
}

}  // namespace

platform::Result<void> TZtConvert::UpdateFileVersion(const std::filesystem::path& alt, const std::filesystem::path& neu) {
  // Stays "?" when the file cannot be read or shows no known version; the job runs all the same
  // and reports its own error.
  std::string version = "?";
  {
    auto bytes = platform::readFile(alt);
    if (bytes) {
      const auto v = AltVersion(std::span(reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()));
      if (v) version = VersionText(*v);
    }
  }
  // The job is called by its full name, since the plain name would find this member function.
  return Run(texte(textnr::DateiWirdVonDer, {alt.filename().string()}),
             texte(textnr::VersionAktualisiert, {version, VersionText(kVersionEditor)}),
             [&](const ZtKonvOptionen& o) { return kavro::teletext::UpdateFileVersion(alt, neu, o); });
}

// The caller's callbacks in opt travel on to Run, which adds its progress step to them.
platform::Result<void> TZtConvert::Reorganize(const std::filesystem::path& datei, ZtKonvOptionen opt) {
  return Run(texte(textnr::WirdReorganisiert, {datei.filename().string()}), texte(textnr::ReorgUntertitel, {}),
             [&](const ZtKonvOptionen& o) { return kavro::teletext::Reorganize(datei, o); }, std::move(opt));
}

platform::Result<void> TZtConvert::ExportZty(TTafelDatei& datei, const std::filesystem::path& ziel) {
  return Run(texte(textnr::WirdKonvertiert, {datei.DateiName}), QString::fromStdString(ziel.string()),
             [&](const ZtKonvOptionen& o) { return kavro::teletext::ExportZty(datei, ziel, o); });
}

// Differs from ExportZty only in the job; the second line again shows the target path.
platform::Result<void> TZtConvert::ExportAscii(TTafelDatei& datei, const std::filesystem::path& ziel) {
  return Run(texte(textnr::WirdKonvertiert, {datei.DateiName}), QString::fromStdString(ziel.string()),
             [&](const ZtKonvOptionen& o) { return kavro::teletext::ExportAscii(datei, ziel, o); });
}

}  // namespace kavro::teletext
