/*
 * Builds the box as a column of labels from a small table, with an OK button that closes it. The
 * widgets have the dialog as their Qt parent, so they are deleted with it.
 */
#include "teletext/editor/ui/AboutBox.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "teletext/editor/EditorOptionen.h"

namespace kavro::teletext::editor {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("Info");
  auto* haupt = new QVBoxLayout(this);
  // The last entry shows __DATE__, the day this source was compiled.
  const std::pair<const char*, QString> zeilen[] = {
      {"ProductName", kProgrammTitel},
      {"Comments", "Kavro - Teletext - Editor"},
      {"Version", QString("Version %1").arg(kProgrammVersion)},
      {"Copyright", QString(__DATE__)},
  };
  for (const auto& [name, text] : zeilen) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    haupt->addWidget(l);
  }
  auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  ok->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
  connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
  haupt->addWidget(ok);
}

}  // namespace kavro::teletext::editor
