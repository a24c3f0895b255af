#pragma once
// TAboutBox: the page editor's about box (name, role, version, date).
#include <QDialog>

namespace kavro::teletext::editor {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace kavro::teletext::editor
