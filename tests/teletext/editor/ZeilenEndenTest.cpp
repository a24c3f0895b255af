#include "teletext/editor/ZeilenEnden.h"

#include <gtest/gtest.h>

#include <string>

#include "teletext/TafelDatei.h"
#include "teletext/ZtEditor.h"
#include "teletext/editor/SeitenRegeln.h"
#include "tests/teletext/editor/ZeilenInhalt.h"

namespace kavro::teletext::editor {
namespace {

// The text through the filter: "|" for a line end, skipped characters left out.
std::string gefiltert(const std::string& text) {
  ZeilenEnden z;
  std::string aus;
  for (char ch : text) {
    const auto c = z.Zeichen(static_cast<std::uint8_t>(ch));
    if (c) aus += *c == 13 ? '|' : static_cast<char>(*c);
  }
  return aus;
}

TEST(ZeilenEnden, EveryKindOfLineEndIsOne) {
  struct Fall {
    const char* text;
    const char* aus;
  };
  const Fall faelle[] = {
      {"ab\r\ncd", "ab|cd"},       // Windows
      {"ab\ncd", "ab|cd"},         // Linux clipboard
      {"ab\rcd", "ab|cd"},         // CR alone
      {"a\n\nb", "a||b"},          // an empty line between
      {"a\r\n\r\nb", "a||b"},
      {"a\r\rb", "a||b"},
      {"a\n\rb", "a||b"},          // LF CR is two line ends
      {"a\r\n\nb", "a||b"},        // only the LF right after a CR is taken
      {"\n", "|"},
      {"a\tb\x0c", "a\tb\x0c"},    // other control characters pass
  };
  for (const Fall& f : faelle) EXPECT_EQ(gefiltert(f.text), f.aus) << testing::PrintToString(std::string(f.text));
}

TEST(ZeilenEnden, ClipboardTextStartsANewRowAtEveryLineEnd) {
  struct Fall {
    const char* text;
    int getippt;
  };
  for (const Fall& f : {Fall{"ab\r\ncd", 5}, Fall{"ab\ncd", 5}, Fall{"ab\rcd", 5}}) {
    TTafelDatei d;
    d.Zellen.fill(LeerZelle);
    TZtEditEngine e(d);
    EXPECT_EQ(TextEintippen(e, f.text), f.getippt) << testing::PrintToString(std::string(f.text));
    EXPECT_EQ(test::ZeilenInhalt(d.Zellen, 0), "ab") << testing::PrintToString(std::string(f.text));
    EXPECT_EQ(test::ZeilenInhalt(d.Zellen, 1), "cd") << testing::PrintToString(std::string(f.text));
    EXPECT_EQ(e.CursorZeile, kSpalten);
  }
}

}  // namespace
}  // namespace kavro::teletext::editor
