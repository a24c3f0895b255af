#pragma once
// TZtEditEngine: the text editing of a teletext page, free of widgets.
//
// The operator types running text; the engine keeps, for every typed cell,
// the attributes it should have (content cells, attribute bit 15 clear) and
// lays the paragraph out again after every change: it word-wraps it over the
// rows from the cursor row down, generates the spacing codes each row needs
// in front of its words (layout cells, bit 15 set), fills broken rows with
// filler blanks (stored 0xA0), ends the paragraph with a row-end mark and
// row-end cells, keeps the left margin (code 31 up to it) and adds the lower
// row of double-height text (192 under double-height cells, 12 elsewhere).
// An empty row is its mark, behind the codes of the mark's colours unless
// they are white on black, so that a stored empty row keeps its colours.
// It also moves the cursor, applies block actions (attributes, copy, cut,
// paste) and edits the FLOF key row with its link slots.
//
// Key codes: high byte 0 = a typed Windows character in the low byte;
// high byte 0xFF = a control character in the low byte; otherwise a virtual
// key (Windows numbering) in the high byte and shift bits in the low byte
// (bit 0 Ctrl, bit 2 Shift).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "teletext/TafelDatei.h"

namespace kavro::teletext {

namespace taste {
inline constexpr std::uint16_t Zeichen(std::uint8_t c) { return c; }
inline constexpr std::uint16_t Steuer(std::uint8_t c) { return static_cast<std::uint16_t>(0xFF00 | c); }
inline constexpr std::uint16_t Virtuell(std::uint8_t vk, std::uint8_t shift = 0) {
  return static_cast<std::uint16_t>((vk << 8) | shift);
}
inline constexpr std::uint8_t VkPrior = 0x21, VkNext = 0x22, VkEnd = 0x23, VkHome = 0x24, VkLeft = 0x25,
                              VkUp = 0x26, VkRight = 0x27, VkDown = 0x28, VkInsert = 0x2D, VkDelete = 0x2E;
inline constexpr std::uint8_t ShiftCtrl = 0x01, ShiftShift = 0x04;
// Control characters.
inline constexpr std::uint8_t Backspace = 8, Entf = 7, Tab = 9, Enter = 13, CtrlY = 25;
}  // namespace taste

class TZtEditEngine {
 public:
  explicit TZtEditEngine(TTafelDatei& seite);

  std::function<void()> Beep;

  bool InsertMode = true;
  bool MosaikEingabe = false;
  int CursorSpalte = 0;  // 0..40
  int CursorZeile = 0;   // cell index of the row start (0..1800)
  int BlockStartSpalte = 0, BlockEndSpalte = 0, BlockStartZeile = 0, BlockEndZeile = 0;
  int FlofCursor = 0;  // byte 0..39 of the FLOF row
  std::vector<TafelZelle> PasteBuffer;

  int Cursor() const { return CursorZeile + CursorSpalte; }

  // Handles one key; 0 = not handled (or refused with a beep), 1 = a cursor
  // key (| 4 with Shift, the key's high byte kept), 2 = a typed character,
  // 3 = a handled control character.
  int HandleKey(std::uint16_t key);
  void TypeChar(std::uint8_t c);
  // Mosaic entry: the typed mosaic goes into the cell under the cursor (ORed
  // with the mosaic there), a mosaic colour code into the cell before it when
  // the row is not in that mode yet; the row keeps its columns.
  void TypeMosaik(std::uint8_t c);
  void DeleteChar();
  void NewLine();
  void DeleteRow();
  // Code 0 lays the paragraph out again, 14 inserts the paste buffer, 27
  // deletes at the cursor, anything else is typed. False after a beep.
  bool EditRow(int code, int zeilenStart);
  void ReflowPage();
  void SetInsertMode(bool an);
  void FixCursor();
  int RowStart(int zelle) const;
  bool IsCursorCell(int zelle) const;

  void CursorRight();
  void CursorLeft();
  void CursorHome();
  void CursorEnd();
  void CursorUp();
  void CursorDown();
  void CursorNextRow();
  void WordRight();
  void WordLeft();

  // Set bits and keep mask: with a keep mask the block's cells get
  // set | (attr & keep); with keep 0 the block is copied into the paste
  // buffer (and cut when set is 128).
  void BlockAction(std::uint16_t setzen, std::uint16_t behalten);
  bool PasteBufferEmpty() const { return PasteBuffer.empty(); }
  void InsertPasteBuffer();

  // Every marked page of the file becomes a subtitle page for iTV: margin at
  // least 3, flags bit 4, every cell boxed on black; the current page is
  // loaded again afterwards. The number of pages converted.
  int ConvertMarkedForITV();

  // The FLOF row.
  void SetFlofLayout(int layout);
  // The FLOF column under a pixel x, moved right over control bytes.
  void SetFlofCursorAtX(int x, int charW);
  int FlofKey(std::uint16_t key);
  // The text of a link edit box: empty or 100..899 (else false); slot 1..4.
  bool StoreFlofLink(int slot, const std::string& text);

 private:
  struct Absatz;
  struct Teil {
    std::vector<TafelZelle> text;
    TafelZelle ende;
  };
  // Lays paragraph parts out from a row, replacing the rows they took
  // (the rows beneath move); the cursor goes to a cell of one part.
  // With `hinter` the cursor goes right behind the cell before the index.
  bool Layout(const std::vector<TafelZelle>& text, TafelZelle ende, int ersteZeile, int alteZeilen, int cursorIndex,
              bool hinter);
  bool Layout(const std::vector<Teil>& teile, int ersteZeile, int alteZeilen, int cursorTeil, int cursorIndex,
              bool hinter);
  // Collects the paragraph part from a row down; the cursor (row start,
  // column 0..40) gives the work-line index of the insertion point.
  Absatz Sammeln(int zeile, int cursorZeile, int cursorSpalte, bool ueberEnde) const;
  // Lays every paragraph out again from a row to the end of the buffer.
  void LayoutAb(int zeile);
  bool IsLowerHalf(int zeile) const;
  bool Refused() const;
  void DoBeep() const;
  int FirstCursorCell(int zeile) const;
  int LastCursorCell(int zeile) const;
  int RowEndMark(int zeile) const;
  void SetCursorCell(int zelle);
  void RecomputeAttributes(int abZeile, int anzahl);

  TTafelDatei& s_;
};

}  // namespace kavro::teletext
