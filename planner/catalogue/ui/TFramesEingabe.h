#pragma once
// The frame entry "hh:mm:ss:ff": a duration or time with frames at 25 per
// second. The catalogue's in-cell editor of display times and the
// display-time field of the item and settings dialogs.
#include "planner/catalogue/ui/ZeitEingabeRahmen.h"

namespace kavro::planner::catalogue::ui {

class TFramesEingabe : public ZeitEingabeRahmen {
  Q_OBJECT
 public:
  explicit TFramesEingabe(QWidget* parent = nullptr);

  QToolButton* upStd() const { return Hoch(ZeitTeil::Stunden); }
  QToolButton* DownStd() const { return Runter(ZeitTeil::Stunden); }
  QToolButton* upMin() const { return Hoch(ZeitTeil::Minuten); }
  QToolButton* DownMin() const { return Runter(ZeitTeil::Minuten); }
  QToolButton* upSek() const { return Hoch(ZeitTeil::Sekunden); }
  QToolButton* DownSek() const { return Runter(ZeitTeil::Sekunden); }
  QToolButton* UpFr() const { return Hoch(ZeitTeil::Frames); }
  QToolButton* DownFr() const { return Runter(ZeitTeil::Frames); }

  void FramesSetzen(std::int64_t frames);
  void ZeitSetzen(const std::string& text);
  std::int32_t FramesHolen() const;

  // This control's working values.
  const FramesEingabeWerte& Werte() const { return werte_; }

 protected:
  std::string normalisiert(const std::string& editText) override;
  std::string geschritten(const std::string& editText, ZeitTeil t, int richtung, int& start) override;
  std::string hinweis() const override;

 private:
  FramesEingabeWerte werte_;
};

}  // namespace kavro::planner::catalogue::ui
