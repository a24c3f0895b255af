/*
 * Sends key events to the edit control and checks what they become, once as bytes in the saved
 * page and once as key codes. The first test goes the whole way from control through engine and
 * display object to the file, which is read back after Close. The second calls the static KeyCode
 * mapping alone and needs no page.
 */
#include "teletext/ui/ZtEdit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <fstream>

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

TEST(ZtEdit, TypingIntoTheControlEndsUpInThePageRecord) {
  const fs::path dir = fs::temp_directory_path() / ("kavro_ztedit_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    TafelSatz s;
    s.TafelNr = 100;
    // A uniform filler makes the bytes that typing changed stand out when the record is read back.
    s.Text.fill(0x1B);
    const auto b = WriteTafelSatz(s);
    std::ofstream(dir / "T.ZTW", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  TTafelAnzeige anzeige(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON");
  anzeige.SeitenOrdner = dir;
  ASSERT_TRUE(anzeige.Open("T.ZTW", true, false).ok());
  TZtEditEngine engine(anzeige);
  int beeps = 0;
  engine.Beep = [&] { ++beeps; };
  TZtEdit edit(anzeige, engine);
  edit.show();
  edit.setFocus();

  QTest::keyClicks(&edit, "Hallo ");
  // The event is built by hand because the umlaut has no key of its own here: the key is unknown
  // and only the text carries the character.
  QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00e4"));
  QApplication::sendEvent(&edit, &umlaut);
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClicks(&edit, "x");
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Up);
  // Return had moved the cursor to row 1, and Up brings it back to row 0.
  EXPECT_EQ(engine.CursorZeile, 0);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(edit.size(), QSize(400, 276));

  anzeige.Close();
  std::ifstream in(dir / "T.ZTW", std::ios::binary);
  TafelSatzBytes bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  const TafelSatz r = ReadTafelSatz(bytes);
  const std::vector<std::uint8_t> row0(r.Text.begin(), r.Text.begin() + 10);
  // A row takes 40 bytes, so the second row starts at offset 40.
  const std::vector<std::uint8_t> row1(r.Text.begin() + 40, r.Text.begin() + 44);
  // The typed text starts at the second byte, behind 0x87, and the umlaut is stored as 0x7B. The
  // filler goes on behind the text, and its first two bytes there read 0x1B and 0x9B.
  EXPECT_EQ(row0, (std::vector<std::uint8_t>{0x87, 'H', 'a', 'l', 'l', 'o', ' ', 0x7B, 0x1B, 0x9B}));
  EXPECT_EQ(row1, (std::vector<std::uint8_t>{0x87, 'x', 0x1B, 0x9B}));
  fs::remove_all(dir);
}

TEST(ZtEdit, KeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    // Empty means that the key yields no code, as with F1 or a character outside Windows-1252.
    std::optional<std::uint16_t> code;
  } cases[] = {
      {Qt::Key_Left, Qt::ShiftModifier, "", taste::Virtuell(taste::VkLeft, taste::ShiftShift)},
      {Qt::Key_Right, Qt::ControlModifier, "", taste::Virtuell(taste::VkRight, taste::ShiftCtrl)},
      {Qt::Key_Y, Qt::ControlModifier, "\x19", taste::Steuer(taste::CtrlY)},
      {Qt::Key_Tab, Qt::NoModifier, "\t", taste::Steuer(taste::Tab)},
      {Qt::Key_A, Qt::NoModifier, "a", taste::Zeichen('a')},
      {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00df"), taste::Zeichen(0xDF)},
      {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u0142"), std::nullopt},  // not in Windows-1252
      {Qt::Key_F1, Qt::NoModifier, "", std::nullopt},
  };
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(TZtEdit::KeyCode(e), c.code) << c.key;
  }
}

}  // namespace
}  // namespace kavro::teletext
