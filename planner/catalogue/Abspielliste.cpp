/*
 * Turns the lines of a play script into the rows of one weekday and unfolds single rows into their
 * items. AbspiellisteLaden_1 has to finish first: it keeps the script, the auto entries and the
 * weekday in the Abspielliste, and BlockZeileUmschalten does nothing until Bereit is set. Opening
 * a row can move its start, and an auto row takes its start from the block above as that stands at
 * the time. AktuellMarkieren looks at item rows alone, so it finds nothing while all blocks are
 * closed. Table data comes through the callbacks of AbspielNachschlag, each tested before it is
 * called.
 */
#include "planner/catalogue/Abspielliste.h"

#include <algorithm>
#include <cctype>

#include "common/PlanZeitRechnung.h"
#include "common/ScriptNummer.h"
#include "common/SonderInhalte.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "exchange/PlaySCR.h"
#include "platform/Files.h"

namespace kavro::planner::catalogue {

namespace {

constexpr std::int32_t kErsteSonderNr = 65024;  // $FE00
// Rounds the start simulation may take before it gives up.
constexpr int kSimulationRunden = 100000;

// A null pointer means the caller cannot cancel, so the work runs to its end.
bool Gestoppt(const std::atomic<bool>* stop) { return stop && stop->load(); }

bool BeginntMit(const std::string& s, char c) { return !s.empty() && s.front() == c; }

// Keeps empty pieces: "12,,L1" gives "12", "" and "L1", and an empty text gives one empty piece.
// The callers skip empty entries themselves.
std::vector<std::string> Teilen(const std::string& text) {
  std::vector<std::string> r;
  std::size_t start = 0;
  while (true) {
    const std::size_t k = text.find(',', start);
    r.push_back(text.substr(start, k == std::string::npos ? std::string::npos : k - start));
    if (k == std::string::npos) break;
    start = k + 1;
  }
  return r;
}

std::optional<std::int32_t> Zahl(const std::string& s) {
  // Nine digits at most keep the value within std::int32_t (999,999,999 is below 2,147,483,647),
  // so std::stoi cannot throw. Signs and blanks give no number either.
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stoi(s);
}

// An empty first part gets no comma, so a list can be built up from an empty string.
std::string Verbinden(const std::string& a, const std::string& b) { return a.empty() ? b : a + "," + b; }

// The switches of a start line.
struct Schalter {
  std::int32_t id = 0;
  std::int64_t start = 0;
  bool R = false, S = false, C = false, B = false;
  bool Audio = false;
  std::int32_t AudioNr = 0;
};

void AudioLesen(const std::string& zeile, bool audioSchalter, bool& audio, std::int32_t& nr) {
  audio = false;
  nr = 0;
  if (!audioSchalter) return;
  // The channels are tested in rising order and the last hit stays: a line with " /U1" and " /U3"
  // gives 3.
  for (int u = 1; u <= 3; ++u)
    if (zeile.find(" /U" + std::to_string(u)) != std::string::npos) {
      audio = true;
      nr = u;
    }
}

Schalter Lesen(const std::string& zeile, bool audioSchalter) {
  Schalter s;
  s.id = common::PlaySCRZeileID(zeile);
  s.start = common::PlaySCRZeileZeit(zeile);
  s.R = zeile.find(" /R") != std::string::npos;
  s.S = zeile.find(" /S") != std::string::npos;
  s.C = zeile.find(" /C") != std::string::npos;
  s.B = zeile.find(" /B") != std::string::npos;
  AudioLesen(zeile, audioSchalter, s.Audio, s.AudioNr);
  return s;
}

// A start line of day digit d.
bool StartZeileVon(const std::string& zeile, char d) { return zeile.size() > 1 && zeile[0] == '!' && zeile[1] == d; }

std::string Wochentag(const AbspielNachschlag& n, std::int32_t tag) {
  // The second modulo brings negative digits into 0 to 6 as well: -1 becomes 6 instead of an index
  // outside the array.
  const std::string& name = n.Tagesnamen[static_cast<std::size_t>(((tag % 7) + 7) % 7)];
  // The first two letters (a German umlaut never stands there).
  return name.substr(0, 2);
}

std::int32_t Frames(const AbspielNachschlag& n, std::int32_t nr) {
  // Number 0 and a missing callback count as one frame, so a stand time of 5 comes to 5 frames and
  // not to 0.
  if (nr == 0) return 1;
  return n.FramesAusBildNr ? n.FramesAusBildNr(nr) : 1;
}

std::int64_t InhaltDauer(const AbspielNachschlag& n, std::int32_t nr) {
  const auto i = n.Inhalt ? n.Inhalt(nr) : std::nullopt;
  return i ? std::max(i->Zeit, 0) : 0;  // a missing item counts 0 frames
}

// Lengths of a day and more carry a day prefix; the end of the day itself
// reads "24:00:00:00".
std::string MitTag(std::int64_t frames) {
  return frames == kTagFrames ? std::string("24:00:00:00") : common::FramesInZeitMitTag(frames, 25);
}

// Numbers and texts of a row are written together, because later steps calculate with Beginn and
// Zeit while the grid shows cells 6 to 8. The end is not stored as a number; it is Beginn plus
// Zeit.
void ZeitenSetzen(AbspielZeile& z, std::int64_t beginn, std::int64_t dauer) {
  z.Beginn = beginn;
  z.Zeit = dauer;
  z.Zellen[6] = common::FramesInZeit(beginn, 25);
  z.Zellen[7] = MitTag(dauer);
  z.Zellen[8] = MitTag(beginn + dauer);
}

struct BlockZeilenAngaben {
  // Above 0 the number of a plan entry; the auto block passes -1 together with autoBlock.
  std::int32_t nr = 0;
  std::int32_t tag = 0;
  std::int64_t start = 0;
  std::string liste;
  bool autoBlock = false;
  std::int32_t audioNr = 0;
  bool audio = false;
  bool blockEnde = false, clipEnde = false, zufall = false;
};

// Appends a closed block row and returns its index, not a reference, because a later push_back may
// move the rows. wiederholen works both ways: it comes in as the repeat switch and is turned on
// when the list holds an entry without end.
std::size_t BlockZeileAnhaengen(Abspielliste& l, const BlockZeilenAngaben& a, bool& wiederholen,
                                const AbspielNachschlag& n) {
  AbspielZeile z;
  z.block = true;
  z.Plus = true;
  z.Wochentag = a.tag;
  z.id = a.nr;
  z.Auto = a.autoBlock;
  const auto farbeSetzen = [&](std::int32_t farbe) {
    z.Farbe = farbe;
    z.SchriftFarbe = farbe != -1 && n.SchriftFarbe ? n.SchriftFarbe(farbe) : -1;
  };
  if (a.nr <= 0 && a.autoBlock) {
    z.blockid = -1;
    z.Name = n.AutostartName;
    // The auto rows take the colours of the first player's autostart block.
    const auto b = n.AutostartBlock ? n.AutostartBlock(1) : std::nullopt;
    farbeSetzen(b ? b->Farbe : -1);
  } else {
    std::optional<AbspielEintrag> e;
    if (a.nr > 0) {
      // The script version decides whether the number in the line is the entry's ID or its
      // ScriptID, so just one of the two lookups is asked.
      if (!common::ScriptNummerNachScriptID(n.ScriptVersion)) {
        if (n.EintragNachID) e = n.EintragNachID(a.nr);
      } else if (n.EintragNachScriptID) {
        e = n.EintragNachScriptID(a.nr);
      }
    }
    std::optional<AbspielBlock> b;
    if (e) {
      // A negative BlockID stands for the autostart block of a player: -2 asks for player 2. The
      // negative number is put back into the copy, so the row's blockid still differs from that of
      // an ordinary block.
      if (e->BlockID < 0) {
        if (n.AutostartBlock) b = n.AutostartBlock(-e->BlockID);
        if (b) b->BlockID = e->BlockID;
      } else if (n.Block) {
        b = n.Block(e->BlockID);
      }
    }
    if (b) {
      z.blockid = b->BlockID;
      z.Name = b->Name;
      farbeSetzen(b->Farbe);
    } else {
      // No entry (or its block is gone): the script plays what the table lost.
      z.blockid = 0;
      z.Name = n.GeloeschterBlock;
      z.Farbe = 0xFFFFFF;
      z.SchriftFarbe = 0x0000FF;
    }
  }
  std::int64_t dauer = 0;
  // The loader appends a scheduled block before it has read its items, so the list is empty here
  // and the length 0 until a later step sets it. For a list without end ListenDauer gives -1,
  // which is raised to 0.
  if (!a.liste.empty()) {
    bool endlos = false;
    dauer = std::max<std::int64_t>(ListenDauer(a.liste, endlos, n), 0);
    if (endlos) wiederholen = true;
  }
  z.Wiederholen = wiederholen;
  z.Zufall = a.zufall;
  z.NachClipEnde = a.clipEnde;
  z.NachBlockEnde = a.blockEnde;
  z.Audio = a.audio;
  z.AudioNr = a.audioNr;
  z.Zellen[2] = z.Name;
  if (a.zufall) z.Zellen[3] = " \"" + n.Zufallszeichen + "\"";
  z.Zellen[4] = std::to_string(a.nr);
  z.Zellen[5] = Wochentag(n, a.tag);
  z.Zellen[10] = a.liste;
  ZeitenSetzen(z, a.start, dauer);
  l.Zeilen.push_back(std::move(z));
  return l.Zeilen.size() - 1;
}

void Abschneiden(AbspielZeile& z, std::int64_t ende) { ZeitenSetzen(z, z.Beginn, ende - z.Beginn); }

// A list that names an audio or video channel (not as "A-5") runs until the
// next block: no auto row follows it.
bool HaeltBisZumNaechsten(const std::string& liste) {
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const char c = liste[i];
    if ((c == 'A' || c == 'B' || c == 'C' || c == 'D') && (i + 1 >= liste.size() || liste[i + 1] != '-')) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> AbspielSkriptLesen(const std::filesystem::path& datei, AbspielFehler& fehler) {
  using texts::GetTextSprache;
  std::error_code ec;
  // With the error code overload a failed check does not throw but counts as a missing file.
  if (!std::filesystem::exists(datei, ec)) {
    fehler.Text = GetTextSprache(154) + "\"" + datei.string() + "\" " + GetTextSprache(155);
    fehler.Titel = GetTextSprache(157);
    return std::nullopt;
  }
  auto inhalt = platform::readFile(datei);
  if (!inhalt) {
    // A file that exists can still fail to read; the message then carries the reader's own error
    // text on a second line.
    fehler.Text = "\"" + datei.string() + "\" " + GetTextSprache(1789) + "\n" + inhalt.error().text;
    fehler.Titel = GetTextSprache(157);
    return std::nullopt;
  }
  return exchange::SkriptZeilen(inhalt.value());
}

std::string AbspielSkriptName(std::int32_t senderID) {
  // The name exactly as the send path writes it (file names are case-sensitive here).
  return "PlaySCR" + exchange::PlaySCRSuffix(senderID > 0 && senderID < 10000 ? senderID : 0) + ".dat";
}

// endlos is set but not cleared here, so the caller has to preset it; the loader makes use of this
// by passing in the repeat switch. An endless entry drops the sum reached so far.
std::int64_t ListenDauer(const std::string& liste, bool& endlos, const AbspielNachschlag& n) {
  std::int64_t summe = 0;
  for (const std::string& e : Teilen(liste)) {
    if (e.empty()) continue;
    if (const std::size_t strich = e.find('-'); strich != std::string::npos) {
      const std::int32_t nr = Zahl(e.substr(0, strich)).value_or(0);
      const std::string rest = e.substr(strich + 1);
      // Reading stops at a second dash: "12-5-3" counts 5 times the frames of number 12, which is
      // 125 if that number has 25.
      const std::int32_t s = Zahl(rest.substr(0, rest.find('-'))).value_or(0);
      summe += static_cast<std::int64_t>(Frames(n, nr)) * s;
    } else if (const auto nr = Zahl(e)) {
      summe += InhaltDauer(n, *nr);
    } else if (e.front() == 'L') {
      // a logo switch takes no time
    } else {
      endlos = true;
      return -1;
    }
  }
  return summe;
}

void AbspiellisteLaden_1(Abspielliste& l, const std::vector<std::string>& skript, std::int32_t intTag,
                         const AbspielNachschlag& n, const std::atomic<bool>* stop) {
  l.Bereit = false;
  l.Zeilen.clear();
  l.AutoListe.clear();
  l.AutoText.clear();
  l.Skript = skript;
  // Day 7, the caller's Sunday, becomes script digit 0; 1 to 6 stay as they are.
  const std::int32_t D = intTag % 7;
  l.Tag = D;

  // The block that was running at midnight: the last start line of the
  // nearest earlier day that names an entry.
  Schalter getragen;
  bool hatGetragen = false;
  std::size_t getragenZeile = 0;
  // For Monday (D = 1) the digits tried are 0, 6, 5 and so on; k = 7 comes back to Monday itself,
  // taken as the same day a week earlier. A day whose last start line has ID 0 is passed over for
  // the day before it.
  for (int k = 1; k <= 7 && !hatGetragen; ++k) {
    const char d = static_cast<char>('0' + ((D - k) % 7 + 7) % 7);
    for (std::size_t i = skript.size(); i-- > 1;) {
      if (!StartZeileVon(skript[i], d)) continue;
      const Schalter s = Lesen(skript[i], n.AudioSchalter);
      if (s.id != 0) {
        getragen = s;
        hatGetragen = true;
        getragenZeile = i;
      }
      break;
    }
  }

  // The auto block's items, and the carried block's item lines.
  bool autoAudio = false;
  std::int32_t autoAudioNr = 0;
  std::vector<std::string> autoZeilen;
  std::string getragenListe;
  bool imAuto = false;
  // One pass gathers both lists and ends after the items of the carried block, so the auto section
  // has to stand above that block's start line to be read.
  for (std::size_t i = 0; i < skript.size(); ++i) {
    const std::string& z = skript[i];
    if (z.find("#AUTO") != std::string::npos) {
      imAuto = true;
      AudioLesen(z, n.AudioSchalter, autoAudio, autoAudioNr);
      continue;
    }
    if (BeginntMit(z, '#') || BeginntMit(z, '!') || BeginntMit(z, ';')) imAuto = false;
    else if (imAuto) autoZeilen.push_back(z);
    if (hatGetragen && i == getragenZeile) {
      for (std::size_t j = i + 1; j < skript.size(); ++j) {
        const std::string& t = skript[j];
        if (BeginntMit(t, ';') || BeginntMit(t, '#') || BeginntMit(t, '!')) break;
        getragenListe = Verbinden(getragenListe, t);
      }
      break;
    }
  }
  for (const std::string& z : autoZeilen) l.AutoText = Verbinden(l.AutoText, z);
  for (const std::string& e : Teilen(l.AutoText)) {
    // Entries that do not begin with a digit, such as logo switches, stay in AutoText but get no
    // AutoEintrag, so the start simulation does not count them.
    if (e.empty() || !std::isdigit(static_cast<unsigned char>(e.front()))) continue;
    AutoEintrag a;
    a.Text = e;
    if (const std::size_t strich = e.find('-'); strich != std::string::npos) {
      a.Nr = Zahl(e.substr(0, strich)).value_or(0);
      a.Standzeit = Zahl(e.substr(strich + 1)).value_or(0);
      a.Dauer = static_cast<std::int64_t>(Frames(n, a.Nr)) * a.Standzeit;
    } else {
      a.Nr = Zahl(e).value_or(0);
      a.Dauer = InhaltDauer(n, a.Nr);
    }
    l.AutoListe.push_back(a);
  }
  if (autoZeilen.empty()) {
    // Without auto lines the player shows its standard picture.
    AutoEintrag a;
    a.Nr = n.Standardbild;
    const std::int64_t d = InhaltDauer(n, a.Nr);
    const std::int32_t f = Frames(n, a.Nr);
    if (d >= 1) {
      a.Dauer = d;
      // The stand time is worked back from the duration: 250 frames at 25 per picture give 10, and
      // the text built below ends in "-10", a form ListenDauer can read. The lower bound of 1
      // prevents a division by zero.
      a.Standzeit = static_cast<std::int32_t>(d / std::max(f, 1));
    } else {
      a.Dauer = f;
      a.Standzeit = 1;
    }
    a.Text = std::to_string(a.Nr) + "-" + std::to_string(a.Standzeit);
    l.AutoText = a.Text;
    l.AutoListe.push_back(a);
  }

  // Appends an auto row with the length of one pass through the auto list. As this block repeats,
  // that length is provisional, and the row is later set to reach the next start or the end of the
  // day.
  const auto autoZeile = [&](std::int64_t start) {
    BlockZeilenAngaben a;
    a.nr = -1;
    a.tag = D;
    a.start = start;
    a.liste = l.AutoText;
    a.autoBlock = true;
    a.audio = autoAudio;
    a.audioNr = autoAudioNr;
    a.blockEnde = true;
    bool wiederholen = true;
    return BlockZeileAnhaengen(l, a, wiederholen, n);
  };

  // The previous block (its list, start and repeat) and the previous row.
  struct Vorher {
    bool da = false;
    std::string liste;
    std::int64_t start = 0;
    bool wiederholen = false;
    std::size_t zeile = 0;
    bool getragen = false;
  } vb;
  // False while the running block itself fills the time up to the next start. It holds for one gap
  // only: the next start line turns it on again.
  bool autoDarf = true;
  bool ersteOffen = true;

  // First row at 00:00:00:00.
  bool getragenWdh = getragen.R;
  const std::int64_t L = hatGetragen ? ListenDauer(getragenListe, getragenWdh, n) : 0;
  // A start at 2,100,000 with 90,000 frames ends at 2,190,000, so 30,000 frames reach into this
  // day and the carried block gets the first row. If it ended by midnight and does not repeat, the
  // auto block opens the day.
  if (hatGetragen && (getragenWdh || getragen.start + L > kTagFrames)) {
    BlockZeilenAngaben a;
    a.nr = getragen.id;
    a.tag = D;
    a.liste = getragenListe;
    a.audio = getragen.Audio;
    a.audioNr = getragen.AudioNr;
    a.clipEnde = getragen.C;
    a.blockEnde = getragen.B;
    bool wdh = getragenWdh;
    const std::size_t r = BlockZeileAnhaengen(l, a, wdh, n);
    // The row begins at 0, but start keeps the frame of the earlier day, since the rest after
    // midnight is start plus length minus kTagFrames.
    vb = {true, getragenListe, getragen.start, wdh, r, true};
    autoDarf = !wdh;
  } else {
    const std::size_t r = autoZeile(0);
    vb = {true, std::string(), 0, true, r, false};
    autoDarf = true;
  }
  // The row appended last, which may be an auto row, while vb.zeile stays on the last block. The
  // next start cuts the first of them; the second receives the collected list.
  std::size_t vorZeile = vb.zeile;

  bool sammeln = false;
  const char dZiffer = static_cast<char>('0' + D);
  for (std::size_t i = 1; i < skript.size(); ++i) {
    if (Gestoppt(stop)) return;
    const std::string& z = skript[i];
    // A start line of another day ends the collecting, or its items would join the last block of
    // this day.
    if (BeginntMit(z, '!') && !StartZeileVon(z, dZiffer)) {
      sammeln = false;
      continue;
    }
    if (!BeginntMit(z, '!')) {
      if (sammeln && !BeginntMit(z, ';') && !BeginntMit(z, '#')) vb.liste = Verbinden(vb.liste, z);
      continue;
    }
    if (z.size() < 14) continue;  // a start line too short to read is skipped
    // Items follow their start line, so a list is complete only when the day's next start is
    // reached; it goes into its row then.
    if (vb.da && !vb.liste.empty()) {
      l.Zeilen[vb.zeile].Zellen[10] = vb.liste;
      if (HaeltBisZumNaechsten(vb.liste)) autoDarf = false;
    }
    const Schalter s = Lesen(z, n.AudioSchalter);
    if (!autoDarf) {
      autoDarf = true;
    } else if (vb.da && !vb.wiederholen) {
      bool endlos = false;
      std::int64_t P = ListenDauer(vb.liste, endlos, n);
      if (endlos) {
        vb.wiederholen = true;
      } else {
        std::int64_t st = vb.start;
        if (st + P > kTagFrames) {
          P = st + P - kTagFrames;
          st = 0;
        }
        // The list is over by the next start, so an auto row takes the rest. A block at 1,000 with
        // 500 frames before a start at 2,000 runs to 1,500, and the auto row from there to 2,000.
        // A longer list gets no auto row and is cut at the next start below.
        if (st + P <= s.start) {
          ZeitenSetzen(l.Zeilen[vb.zeile], l.Zeilen[vb.zeile].Beginn, st + P - l.Zeilen[vb.zeile].Beginn);
          vorZeile = autoZeile(st + P);
          ersteOffen = false;
        }
      }
    }
    if (ersteOffen) {
      Abschneiden(l.Zeilen.front(), s.start);
      ersteOffen = false;
    }
    Abschneiden(l.Zeilen[vorZeile], s.start);
    BlockZeilenAngaben a;
    a.nr = s.id;
    a.tag = D;
    a.start = s.start;
    a.audio = s.Audio;
    a.audioNr = s.AudioNr;
    a.clipEnde = s.C;
    a.blockEnde = s.B;
    a.zufall = s.S;
    bool wdh = s.R;
    const std::size_t r = BlockZeileAnhaengen(l, a, wdh, n);
    vb = {true, std::string(), s.start, wdh, r, false};
    vorZeile = r;
    sammeln = true;
  }

  // End of the day.
  AbspielZeile& letzte = l.Zeilen[vorZeile];
  if (!vb.liste.empty()) {
    bool endlos = false;
    (void)ListenDauer(vb.liste, endlos, n);
    if (endlos) vb.wiederholen = true;
    l.Zeilen[vb.zeile].Zellen[10] = vb.liste;
    if (HaeltBisZumNaechsten(vb.liste)) autoDarf = false;
  }
  if (vb.wiederholen || !autoDarf) {
    Abschneiden(letzte, kTagFrames);
  } else {
    bool endlos = false;
    std::int64_t P = std::max<std::int64_t>(ListenDauer(vb.liste, endlos, n), 0);
    if (vb.getragen) P = std::max<std::int64_t>(vb.start + P - kTagFrames, 0);
    // The last block keeps its full length: at 2,150,000 with 20,000 frames it ends at 2,170,000,
    // past the end of the day.
    ZeitenSetzen(letzte, letzte.Beginn, P);
    const std::int64_t ende = letzte.Beginn + P;
    // A list that runs past midnight leaves no room for an auto row.
    if (ende < kTagFrames) Abschneiden(l.Zeilen[autoZeile(ende)], kTagFrames);
  }
  // Set last, so a load stopped in the loop above leaves a list whose rows cannot be opened.
  l.Bereit = true;
}

namespace {

// Fills an item row; false for what shows no row (";", logo switches, 0).
bool DateiZeileFuellen(const std::string& eintrag, std::int32_t tag, std::int32_t s, AbspielZeile& z, bool& endlos,
                       std::int64_t& T, const AbspielNachschlag& n) {
  if (eintrag.empty() || eintrag == ";") return false;
  std::int32_t nr = 0;
  bool sonder = false;
  if (const auto zahl = Zahl(eintrag)) {
    nr = *zahl;
  } else {
    nr = common::SonderNrAusKennung(eintrag);
    sonder = nr != 0;
  }
  if (nr == 0) return false;
  if (nr >= kErsteSonderNr) sonder = true;
  z.Wochentag = tag;
  z.BildNr = nr;
  std::int64_t d = 0;
  const auto inhalt = n.Inhalt ? n.Inhalt(nr) : std::nullopt;
  // A stand time comes first, even for a special number: 5 at 25 frames gives 125. Without one a
  // special number has no end, so d stays 0 and the caller stretches the row. Other items use
  // their own duration, and unknown ones keep 0.
  if (s > 0) {
    d = static_cast<std::int64_t>(s) * Frames(n, nr);
  } else if (sonder) {
    endlos = true;
  } else if (inhalt) {
    d = std::max(inhalt->Zeit, 0);
  }
  if (inhalt) {
    z.Name = inhalt->Name;
    z.DatenID = nr;
  }
  z.Zellen[2] = z.Name;
  z.Zellen[4] = std::to_string(nr);
  z.Zellen[5] = Wochentag(n, tag);
  z.Beginn = T;
  z.Zeit = d;
  z.Zellen[6] = common::FramesInZeit(T, 25);
  z.Zellen[7] = common::FramesInZeit(d, 25);
  z.Zellen[8] = common::FramesInZeit(T + d, 25);
  // T moves to the end of this item, where the next call begins.
  T += d;
  return true;
}

// The start line of an "/ID:" number; npos when none.
std::size_t StartZeileMitID(const std::vector<std::string>& skript, std::int32_t id) {
  for (std::size_t i = 0; i < skript.size(); ++i)
    if (BeginntMit(skript[i], '!') && common::PlaySCRZeileID(skript[i]) == id) return i;
  return std::string::npos;
}

// The real start of a block that waits for the running clip or block: the
// blocks before it are played from the nearest one that starts on time.
std::int64_t StartSimulieren(const Abspielliste& l, const AbspielZeile& zeile, const AbspielNachschlag& n) {
  const auto& sk = l.Skript;
  const std::size_t eigen = StartZeileMitID(sk, zeile.id);
  if (eigen == std::string::npos) return zeile.Beginn;
  std::size_t cur = std::string::npos;
  // The search stops at the nearest start line without /C and /B, so each start line after it, up
  // to the block's own, waits for something. Their real starts cannot be read from the script and
  // have to be played through.
  for (std::size_t i = eigen; i-- > 0;) {
    if (!BeginntMit(sk[i], '!')) continue;
    const Schalter s = Lesen(sk[i], false);
    if (!s.C && !s.B) {
      cur = i;
      break;
    }
  }
  if (cur == std::string::npos || common::PlaySCRZeileID(sk[cur]) == zeile.id) return zeile.Beginn;
  std::int64_t T = common::PlaySCRZeileZeit(sk[cur]);
  bool wdh = Lesen(sk[cur], false).R;
  const auto eintragFrames = [&](const std::string& e) -> std::int64_t {
    if (e.empty() || e.front() == 'L') return 0;
    const std::size_t strich = e.find('-');
    // A missing or zero stand time counts as one play. A name that is no number takes its stand
    // time as frames, so "A-5" adds 5.
    std::int32_t s = strich == std::string::npos ? 1 : Zahl(e.substr(strich + 1)).value_or(1);
    if (s == 0) s = 1;
    const auto nr = Zahl(e.substr(0, strich));
    if (!nr) return s;
    return static_cast<std::int64_t>(s) * (n.GeraeteFrames ? n.GeraeteFrames(*nr) : 0);
  };
  for (int runde = 0; runde < kSimulationRunden; ++runde) {
    std::size_t naechste = std::string::npos;
    for (std::size_t i = cur + 1; i < sk.size(); ++i)
      if (BeginntMit(sk[i], '!')) {
        naechste = i;
        break;
      }
    if (naechste == std::string::npos) return zeile.Beginn;
    const Schalter nx = Lesen(sk[naechste], false);
    const std::int64_t c = nx.start;
    std::vector<std::string> posten;
    for (std::size_t i = cur + 1; i < sk.size() && !BeginntMit(sk[i], '!') && !BeginntMit(sk[i], '#'); ++i)
      for (const std::string& e : Teilen(sk[i])) posten.push_back(e);
    bool gestartet = false;
    const std::int64_t rundeStart = T;
    // /C lets the next block start after any item once c is reached, /B only after a whole pass.
    // With items of 300 and 400 frames repeating from 0 and c = 900, T goes 300, 700, 1,000,
    // 1,400: /C starts at 1,000, /B at 1,400.
    while (!gestartet) {
      const std::int64_t passStart = T;
      for (const std::string& e : posten) {
        T += eintragFrames(e);
        if (T >= c && nx.C) {
          gestartet = true;
          break;
        }
      }
      if (gestartet) break;
      if (T >= c && nx.B) {
        gestartet = true;
        break;
      }
      if (!(wdh && T < c) || T == passStart) break;
    }
    // A block that does not repeat and ends before c hands over to the auto items, and the same
    // two rules apply to them. A pass without any time ends the loop, which would otherwise run
    // forever.
    if (!wdh && !gestartet) {
      while (!gestartet) {
        const std::int64_t passStart = T;
        for (const AutoEintrag& a : l.AutoListe) {
          T += a.Dauer;
          if (T >= c && nx.C) {
            gestartet = true;
            break;
          }
        }
        if (gestartet || (T >= c && nx.B)) {
          gestartet = true;
          break;
        }
        if (T == passStart) break;
      }
    }
    if (!gestartet && T < c) T = c;  // the next block starts on time
    if (naechste == eigen) return gestartet || T >= zeile.Beginn ? T : zeile.Beginn;
    // A round that adds no time can never reach the start: keep the scheduled one.
    if (T == rundeStart && !gestartet) return zeile.Beginn;
    // The block that waited is now the running one, and T already holds its start.
    cur = naechste;
    wdh = nx.R;
  }
  return zeile.Beginn;
}

// The item rows lie directly below their block row, so all rows up to the next block row belong to
// it. Erasing them shifts the indices of the rows behind.
void Schliessen(Abspielliste& l, std::size_t zeile) {
  AbspielZeile& z = l.Zeilen[zeile];
  z.Minus = false;
  z.Plus = true;
  std::size_t ende = zeile + 1;
  while (ende < l.Zeilen.size() && !l.Zeilen[ende].block) ++ende;
  l.Zeilen.erase(l.Zeilen.begin() + static_cast<std::ptrdiff_t>(zeile + 1),
                 l.Zeilen.begin() + static_cast<std::ptrdiff_t>(ende));
}

}  // namespace

bool BlockZeileUmschalten(Abspielliste& l, std::size_t zeile, const AbspielNachschlag& n,
                          const std::atomic<bool>* stop) {
  if (!l.Bereit || zeile >= l.Zeilen.size() || !l.Zeilen[zeile].block) return false;
  if (l.Zeilen[zeile].Minus) {
    Schliessen(l, zeile);
    return true;
  }
  // Inserting item rows may move the vector, so kopf is valid only up to the first insert. That is
  // why the list, the end and the repeat flag are copied before the loop.
  AbspielZeile& kopf = l.Zeilen[zeile];
  kopf.Minus = true;
  kopf.Plus = false;
  if (kopf.Auto) {
    // The block above may have moved when it was opened, so the auto row is joined to its end
    // again. Its own end stays, and the length falls to 0 if nothing is left. Without a block
    // above it starts at 0.
    std::int64_t start = 0;
    for (std::size_t i = zeile; i-- > 0;)
      if (l.Zeilen[i].block) {
        start = l.Zeilen[i].Beginn + l.Zeilen[i].Zeit;
        break;
      }
    const std::int64_t ende = kopf.Beginn + kopf.Zeit;
    ZeitenSetzen(kopf, start, std::max<std::int64_t>(ende - start, 0));
  } else if (kopf.NachClipEnde || kopf.NachBlockEnde) {
    // The length is kept, so a later start moves the end as well.
    ZeitenSetzen(kopf, StartSimulieren(l, kopf, n), kopf.Zeit);
  }
  const std::vector<std::string> eintraege = Teilen(kopf.Zellen[10]);
  const bool wiederholen = kopf.Wiederholen;
  std::int64_t T = kopf.Beginn;
  const std::int64_t E = kopf.Beginn + kopf.Zeit;
  const std::int32_t tag = l.Tag;
  const std::string abgebrochen = n.Abgebrochen;
  // Index of the last row written by earlier passes; each repeat is placed below the one before
  // it.
  std::size_t basis = zeile;
  if (kopf.Zellen[10].empty()) return true;
  while (true) {
    const std::int64_t passStart = T;
    std::size_t eingefuegt = 0;
    for (const std::string& roh : eintraege) {
      // A cancelled opening is folded up again, so no partly filled block stays open.
      if (Gestoppt(stop)) {
        Schliessen(l, zeile);
        return true;
      }
      const std::size_t strich = roh.find('-');
      const std::string name = roh.substr(0, strich);
      const std::int32_t s = strich == std::string::npos ? 0 : Zahl(roh.substr(strich + 1)).value_or(0);
      AbspielZeile neu;
      bool endlos = false;
      if (!DateiZeileFuellen(name, tag, s, neu, endlos, T, n)) continue;
      const std::size_t pos = basis + 1 + eingefuegt;
      l.Zeilen.insert(l.Zeilen.begin() + static_cast<std::ptrdiff_t>(pos), std::move(neu));
      ++eingefuegt;
      AbspielZeile& z = l.Zeilen[pos];
      // An item without end takes all the time left in the block, so no further entry can follow.
      if (endlos) {
        z.Zeit = std::max<std::int64_t>(E - z.Beginn, 0);
        z.Zellen[7] = common::FramesInZeit(z.Zeit, 25);
        z.Zellen[8] = common::FramesInZeit(E, 25);
        return true;
      }
      if (T >= E) {
        // Only an item that runs beyond the block's end gets the note, and it keeps its uncut
        // times. One that ends exactly at E gets none.
        if (T > E) z.Zellen[9] = abgebrochen;
        return true;
      }
    }
    // One pass when the block does not repeat, or when the pass took no time
    // (a list of logo switches only would never reach the end).
    if (!wiederholen || T == passStart || eingefuegt == 0) return true;
    basis += eingefuegt;
  }
}

int AktuellMarkieren(Abspielliste& l, std::int64_t jetzt, std::int32_t heute) {
  int gefunden = -1;
  // Both bounds count as inside, so at a shared boundary two rows match; searching from the end
  // picks the later one.
  for (std::size_t i = l.Zeilen.size(); i-- > 0;) {
    const AbspielZeile& z = l.Zeilen[i];
    if (z.block) continue;
    // An item row without a start text ends the search and leaves the earlier marks as they are.
    if (z.Zellen[6].empty()) return -1;
    if (z.Wochentag == heute && z.Beginn <= jetzt && jetzt <= z.Beginn + z.Zeit) {
      gefunden = static_cast<int>(i);
      break;
    }
  }
  // If no row of today fits, the last item row of another weekday is marked instead.
  if (gefunden < 0)
    for (std::size_t i = l.Zeilen.size(); i-- > 0;)
      if (!l.Zeilen[i].block && l.Zeilen[i].Wochentag != heute) {
        gefunden = static_cast<int>(i);
        break;
      }
  for (std::size_t i = 0; i < l.Zeilen.size(); ++i) l.Zeilen[i].Aktuell = static_cast<int>(i) == gefunden;
  return gefunden;
}

}  // namespace kavro::planner::catalogue
