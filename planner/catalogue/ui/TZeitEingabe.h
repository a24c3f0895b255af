#pragma once
// The time entry "hh:mm:ss": a time of day up to 24:00:00, set and read in
// frames at 25 per second (the time marks' start, interval and end).
#include "planner/catalogue/ui/ZeitEingabeRahmen.h"

namespace kavro::planner::catalogue::ui {

class TZeitEingabe : public ZeitEingabeRahmen {
  Q_OBJECT
 public:
  explicit TZeitEingabe(QWidget* parent = nullptr);

  QToolButton* upStd() const { return Hoch(ZeitTeil::Stunden); }
  QToolButton* DownStd() const { return Runter(ZeitTeil::Stunden); }
  QToolButton* upMin() const { return Hoch(ZeitTeil::Minuten); }
  QToolButton* DownMin() const { return Runter(ZeitTeil::Minuten); }
  QToolButton* upSek() const { return Hoch(ZeitTeil::Sekunden); }
  QToolButton* DownSek() const { return Runter(ZeitTeil::Sekunden); }

  void FramesSetzen(std::int64_t frames);
  void ZeitSetzen(const std::string& text);
  std::int32_t FramesHolen() const;

  const ZeitEingabeWerte& Werte() const { return werte_; }

 protected:
  std::string normalisiert(const std::string& editText) override;
  std::string geschritten(const std::string& editText, ZeitTeil t, int richtung, int& start) override;
  std::string hinweis() const override;

 private:
  ZeitEingabeWerte werte_;
};

}  // namespace kavro::planner::catalogue::ui
