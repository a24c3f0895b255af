/*
 * Turns a folder of Tratec files into editor pages, one page for a ReadPage call. The reader opens
 * the next file, TratecLesen takes the header and then the row records, and TratecSeite works out
 * the page number.
 */
#include "teletext/editor/ImportTratec.h"

#include <array>

namespace kavro::teletext::editor {

int TratecSeite(std::uint8_t magazin, std::uint8_t ziffern) {
  // Magazine 1 with digits 0x23 gives 123; magazine 0 with 0x45 gives 45, which becomes 845.
  const int nr = (magazin & 7) * 100 + (ziffern >> 4) * 10 + (ziffern & 0x0F);
  return nr < 100 ? nr + 800 : nr;
}

bool TratecLesen(ImportDatei& datei, LeserZiel& z) {
  std::array<std::uint8_t, kTratecKopf> kopf{};
  if (datei.Lies(kopf.data(), kopf.size()) < kopf.size()) return false;
  const int nr = TratecSeite(kopf[0], kopf[1]);
  z.seite.Tafel.TafelNr = static_cast<std::uint16_t>(nr);
  z.unterNr = 0;
  z.seite.Tafel.Titel = MakeTitel("Tratec S" + PageNrToStr(MakePageKey(static_cast<std::uint16_t>(nr), 0)));
  if (kopf[2] == 0) return true;
  std::array<std::uint8_t, kTratecZeile> satz{};
  while (datei.Lies(satz.data(), satz.size()) == satz.size()) {
    const int zeile = satz[40] & 0x1F;
    if (zeile > 24) break;
    // Blanks at the row's end become row ends.
    int ende = kSpalten;
    while (ende > 0 && satz[static_cast<std::size_t>(ende - 1)] == ' ') --ende;
    for (int s = ende; s < kSpalten; ++s) satz[static_cast<std::size_t>(s)] = kZeichenZeilenende;
    if (zeile >= 1 && zeile <= kTextZeilen) {
      TafelZelle* ziel = z.seite.Zellen.data() + (zeile - 1) * kSpalten;
      for (int s = 0; s < kSpalten; ++s) ziel[s].Zeichen = satz[static_cast<std::size_t>(s)];
    }
    // The whole byte is tested here, not just the row bits: 0x25 is stored as row 5 and then ends
    // the page.
    if (satz[40] >= 24) break;
  }
  return true;
}

TratecLeser::TratecLeser(const std::filesystem::path& ordner) : dateien_(DateienMitEndung(ordner, ".vts")) {
  Ende = dateien_.empty();
}

void TratecLeser::ReadPage(LeserZiel& z) {
  Gelesen = false;
  // A file that cannot be opened is passed over.
  while (!Gelesen && naechste_ < dateien_.size()) {
    auto d = ImportDatei::Oeffnen(dateien_[naechste_++]);
    if (d) Gelesen = TratecLesen(d.value(), z);
  }
  // Already true when the last file delivers its page, so Ende alone does not mean that nothing
  // was read.
  Ende = naechste_ >= dateien_.size();
}

}  // namespace kavro::teletext::editor
