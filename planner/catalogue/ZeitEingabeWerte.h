#pragma once
// What the time and frame entry controls decide, without a widget: reading
// the edit's text as frames, taking frames apart into the working values,
// normalising them and stepping one part by an arrow. Each control owns one
// set of working values, so two entries in one dialog never share them.
//
// Frame entry "hh:mm:ss:ff": parts carry into the next larger one, hours
// wrap at 24. Time entry "hh:mm:ss": each part wraps by itself, 24:00:00 is
// the largest time.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro::planner::catalogue {

enum class ZeitTeil { Stunden = 0, Minuten = 1, Sekunden = 2, Frames = 3 };

// First character of a part in the edit's text (two digits each).
constexpr int TeilStart(ZeitTeil t) { return static_cast<int>(t) * 3; }

class FramesEingabeWerte {
 public:
  std::int32_t Stunden = 0;
  std::int32_t Minuten = 0;
  std::int32_t Sekunden = 0;
  std::int32_t Frames = 0;

  // Shows a frame count (hours wrap at 24).
  void FramesSetzen(std::int64_t frames);
  // Shows a time text: read as frames and taken apart again.
  void ZeitSetzen(std::string_view text);
  // The frames of an edit text; blanks read as "0", an unreadable text as 0.
  static std::int32_t FramesHolen(std::string_view text);
  // Normalises the working values (with carry) and writes the text.
  void Anzeigen();
  // The text the edit shows after the last operation.
  const std::string& Text() const { return text_; }
  // The edit's text changed: normalises it (a fifth part is ignored).
  void TextGeaendert(std::string_view editText);
  // An arrow of part t went up (+1) or down (-1) on the edit's text; returns
  // where the part's two digits start, for the selection.
  int Schritt(std::string_view editText, ZeitTeil t, int richtung);

 private:
  std::string text_ = "00:00:00:00";
};

class ZeitEingabeWerte {
 public:
  std::int32_t Stunden = 0;
  std::int32_t Minuten = 0;
  std::int32_t Sekunden = 0;

  // Shows a frame count; hours are not wrapped (2,160,000 frames read 24:00:00).
  void FramesSetzen(std::int64_t frames);
  void ZeitSetzen(std::string_view text);
  // The frames of an edit text "hh:mm:ss": always whole seconds.
  static std::int32_t FramesHolen(std::string_view text);
  // Normalises each part by itself (no carry) and writes the text.
  void Anzeigen();
  const std::string& Text() const { return text_; }
  void TextGeaendert(std::string_view editText);
  // The frames part has no arrow here: ZeitTeil::Frames does nothing.
  int Schritt(std::string_view editText, ZeitTeil t, int richtung);

 private:
  std::string text_ = "00:00:00";
};

}  // namespace kavro::planner::catalogue
