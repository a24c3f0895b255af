/*
 * Moves device edits between the dialog's fields, KavroDeck.ini and the shared arrays in
 * common::Zustand(). Saving and deleting change the file first, then reload the arrays, rebuild
 * the list texts and pass the new selection to the main window. A device is identified by its
 * section number, because its index into oGeraete can change with a reload. Tab holds which device
 * the fields belong to and whether an edit is pending, while auswahl_ is the list selection that
 * deleting and the type text work on.
 */
#include "planner/settings/GeraeteTab.h"

#include <algorithm>

#include "common/GeraetelisteStempel.h"
#include "common/Geraeteliste.h"
#include "common/Log.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/EinstellungsTexte.h"
#include "planner/settings/GeraetPruefung.h"
#include "planner/settings/GeraeteSchluessel.h"
#include "planner/settings/GeraeteTypText.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

using common::RGeraet;
using exchange::Rufen;
using texts::GetTextSprache;

// The section number is the device's key in the file: 3 gives [Geraet3].
std::string sektionsName(std::int32_t sektion) { return "Geraet" + std::to_string(sektion); }

// Returns -1 when the section is absent, so callers must test before indexing. The result fits
// only the array that was searched.
int indexVonSektion(const std::vector<RGeraet>& geraete, std::int32_t sektion) {
  const auto it = std::find_if(geraete.begin(), geraete.end(), [&](const RGeraet& g) { return g.Sektion == sektion; });
  return it == geraete.end() ? -1 : static_cast<int>(it - geraete.begin());
}

// Every reader of the array (main window, master choice) sees the change.
void inAllenEintraegen(std::int32_t sektion, const std::function<void(RGeraet&)>& aendern) {
  // The two arrays hold separate records of one device, possibly at different positions, so both
  // are searched by section number.
  for (auto* liste : {&common::Zustand().oGeraete, &common::Zustand().oGeraeteAlle}) {
    for (RGeraet& g : *liste) {
      if (g.Sektion == sektion) aendern(g);
    }
  }
}

// The index counts in the reloaded array, so the main window has to show that array before the
// selection is set. With nothing selected, -1 is passed on.
void hauptfensterListeAuswaehlen(int index) {
  Rufen(Hauptfenster().GeraeteListeAnzeigen, "HauptfensterDienste.GeraeteListeAnzeigen");
  Rufen(Hauptfenster().GeraeteAuswahlSetzen, "HauptfensterDienste.GeraeteAuswahlSetzen", index);
}

}  // namespace

platform::Result<void> SlavesLoesen(platform::IniFile& deck, std::int32_t masterSektion) {
  for (const std::string& name : deck.readSections()) {
    // The name must be longer than the six letters of "geraet", so a section without a number is
    // passed over. Upper and lower case count as equal.
    if (name.size() <= 6 || platform::foldCaseUtf8(name.substr(0, 6)) != "geraet") continue;
    if (!deck.valueExists(name, "MasterDevice") || deck.readInteger(name, "MasterDevice", -1) != masterSektion) continue;
    // The first failed write ends the loop: slaves already detached stay so, later ones keep their
    // master.
    if (auto ok = deck.writeInteger(name, "MasterDevice", -1); !ok) return ok;
  }
  return {};
}

// SendeDauer and TimeOut exist twice in the session, directly and in its oGeraet. Both are set
// here so that the copies agree.
void SitzungsSatzUebernehmen(const RGeraet& geraet) {
  common::KavroGeraet& k = common::Zustand().oKavro;
  k.SendeDauer = geraet.SendeDauer;
  k.TimeOut = geraet.TimeOut;
  k.oGeraet.SendeDauer = geraet.SendeDauer;
  k.oGeraet.TimeOut = geraet.TimeOut;
  k.oGeraet.GeraeteSpeicherAbgleichen = geraet.GeraeteSpeicherAbgleichen;
  k.SendeplanBearbeiten = geraet.SendeplanBearbeiten;
  k.VideotextBearbeiten = geraet.VideotextBearbeiten;
}

// Nothing reaches the file until both checks have passed. After that the order is fixed: choose
// the section, write the keys, reload, select, update the session. The pending flag falls only on
// full success or when the edit is given up, so a plain false leaves the edit open for another
// try.
bool GeraeteTab::GeraetSpeichern(GeraeteEingaben& e, bool schliessen) {
  fokus_ = GeraeteFeld::Keins;
  if (!Tab.AenderungOffen) return true;
  const bool neu = Tab.NeuesGeraet;
  // The operator gives the edit up: nothing more is written, the dialog may close.
  const auto verwerfen = [this] {
    Tab.AenderungOffen = false;
    return true;
  };
  // A new device, and any edit while the dialog closes, can be given up with
  // Cancel: no input the check refuses keeps the dialog open for good.
  const unsigned knoepfe = neu || schliessen ? texts::kMbOkCancel : texts::kMbOk;

  if (const auto f = EingabenPruefen(e)) {
    const int antwort = texts::MsgBox(f->Text, GetTextSprache(f->Titel), texts::kMbIconError | knoepfe);
    if ((neu || schliessen) && antwort == texts::kIdCancel) return verwerfen();
    fokus_ = f->Feld;
    return false;
  }
  if (const auto f = ArchivPruefen(e, common::Zustand().pfad)) {
    // Unlike the field check above, a new device alone does not bring Cancel here; only closing
    // the dialog does.
    const int antwort = texts::MsgBox(f->Text, GetTextSprache(f->Titel),
                                      texts::kMbIconWarning | (schliessen ? texts::kMbOkCancel : texts::kMbOk));
    if (schliessen && antwort == texts::kIdCancel) return verwerfen();
    fokus_ = f->Feld;
    Rufen(Haken.btnArchivClick, "GeraeteTab.btnArchivClick");
    return false;
  }

  common::KavroZustand& z = common::Zustand();
  // What cannot be written was reported; while the dialog closes it stays unsaved.
  const auto nichtGespeichert = [&] { return schliessen ? verwerfen() : false; };
  if (!z.iniKavroDeck) {
    listeNichtGespeichert("KavroDeck.ini is not open");
    return nichtGespeichert();
  }
  RGeraet bisher;
  std::int32_t sektion = Tab.Sektion;
  if (neu) {
    sektion = common::FreieGeraeteSektion();
  } else {
    // Only a listed section may be overwritten. Tab.Sektion is -1 while no device is loaded, and a
    // section that has left the list must not be created again by this save.
    const int i = indexVonSektion(z.oGeraeteAlle, sektion);
    if (sektion < 1 || i < 0) {
      listeNichtGespeichert("no device is loaded");
      return nichtGespeichert();
    }
    bisher = z.oGeraeteAlle[static_cast<std::size_t>(i)];
  }
  if (!VideotextMoeglich(e)) e.VideotextBearbeiten = false;
  std::vector<IniWert> werte = GeraeteSchluessel(e, neu, neu ? common::FreierUserIniIndex() : 0);
  // Only a virtual device gets its type from the operator's choice in Tab.Typ. For a new device,
  // bisher is still a default record here.
  if (e.Virtuell) {
    const std::vector<IniWert> typ = TypSchluessel(Tab.Typ, neu, bisher);
    werte.insert(werte.end(), typ.begin(), typ.end());
  }
  if (const auto ok = SchluesselSchreiben(*z.iniKavroDeck, sektionsName(sektion), werte); !ok) {
    // A new section that was begun goes again, so no half device is listed.
    if (neu) (void)z.iniKavroDeck->eraseSection(sektionsName(sektion));
    listeNichtGespeichert(ok.error().text);
    return nichtGespeichert();
  }
  common::GeraetelisteBearbeitet();

  // The arrays must be reloaded before Laden builds texts from them, and the index is looked up by
  // section afterwards because a new device had none before.
  common::GeraeteLaden();
  Laden();
  auswahl_ = indexVonSektion(z.oGeraete, sektion);
  hauptfensterListeAuswaehlen(auswahl_);
  const bool sitzungOk = sitzungNachSpeichern(e, sektion);

  // Set before the session result is tested: if that part failed, the device is in the file
  // already, and a second save must update this section instead of creating another device.
  Tab.NeuesGeraet = false;
  Tab.Sektion = sektion;
  Tab.LetzterIndex = auswahl_;
  if (!sitzungOk) return nichtGespeichert();
  Tab.AenderungOffen = false;
  return true;
}

// Runs after the reload, since it hands the session the fresh entry. False means only that the
// virtual switch could not be stored; the device's other keys are written by then.
bool GeraeteTab::sitzungNachSpeichern(const GeraeteEingaben& e, std::int32_t sektion) {
  common::KavroZustand& z = common::Zustand();
  if (!exchange::Plan().bPlanOffen) {
    // No plan open: the saved device becomes the main window's device.
    Rufen(Hauptfenster().cmbKundenNrChange, "HauptfensterDienste.cmbKundenNrChange");
    return true;
  }
  // The session's own device is refreshed even when another one was saved, because the reload
  // renewed the whole list.
  const std::int32_t offen = z.oKavro.oGeraet.Sektion;
  if (const int i = indexVonSektion(z.oGeraeteAlle, offen); i >= 0) {
    Rufen(Haken.SitzungUebernehmen, "GeraeteTab.SitzungUebernehmen", z.oGeraeteAlle[static_cast<std::size_t>(i)]);
  }
  bool ok = true;
  // Only the open device's own box switches the session between virtual and
  // real: saving another device leaves the open plan's mode alone.
  if (sektion == offen && e.Virtuell != z.oKavro.Offline) {
    z.oKavro.Offline = e.Virtuell;
    Rufen(Hauptfenster().VirtuellChange, "HauptfensterDienste.VirtuellChange");
    // Writes the session's flag as it stands after VirtuellChange has run, not the value of the
    // box.
    if (const auto geschrieben = z.iniKavroDeck->writeBool(sektionsName(sektion), "OfflineArbeiten", z.oKavro.Offline);
        !geschrieben) {
      listeNichtGespeichert(geschrieben.error().text);
      ok = false;
    }
  }
  Rufen(Hauptfenster().MenuesFreigeben, "HauptfensterDienste.MenuesFreigeben", true);
  return ok;
}

void GeraeteTab::listeNichtGespeichert(const std::string& grund) {
  // The deck may be null here, as this also reports that the file is not open; the plain file name
  // then stands in for the path.
  const auto& deck = common::Zustand().iniKavroDeck;
  const std::string datei = deck ? deck->path().string() : std::string("KavroDeck.ini");
  common::LogSchreiben("In " + datei + " could NOT be saved: " + grund);
  texts::MsgBox(GetTextSprache(kTextListeNichtGespeichert) + " " + datei + "\n" + grund,
                GetTextSprache(kTitelKonfiguration), texts::kMbIconError);
}

// With the section and the selection at -1, the next save takes a free section and
// btnLoeschenClick does nothing.
NeuesGeraetVorlage GeraeteTab::NeuesGeraetVorbereiten() {
  Tab.NeuesGeraet = true;
  Tab.LetzterIndex = -1;
  Tab.Sektion = -1;
  Tab.Typ = {};
  auswahl_ = -1;
  NeuesGeraetVorlage v;
  v.BildFormate = {GetTextSprache(kTextFormatHD), GetTextSprache(kTextFormatSD169), GetTextSprache(kTextFormatSD43)};
  v.BildFormatIndex = 2;
  return v;
}

void GeraeteTab::btnLoeschenClick() {
  common::KavroZustand& z = common::Zustand();
  // The index must fit both the devices and their texts, since each is read with it below.
  if (auswahl_ < 0 || static_cast<std::size_t>(auswahl_) >= z.oGeraete.size() ||
      static_cast<std::size_t>(auswahl_) >= eintraege_.size() || !z.iniKavroDeck) {
    return;
  }
  const int index = auswahl_;
  const std::int32_t sektion = z.oGeraete[static_cast<std::size_t>(index)].Sektion;
  const std::string eintrag = eintraege_[static_cast<std::size_t>(index)];
  if (texts::MsgBox(GetTextSprache(kTextLoeschenFrage1) + " " + eintrag + " " + GetTextSprache(kTextLoeschenFrage2),
                    GetTextSprache(kTitelLoeschen), texts::kMbYesNo | texts::kMbIconQuestion) != texts::kIdYes) {
    return;
  }
  // The running session still refers to this section, so it must stay in the list while the plan
  // is open.
  if (exchange::Plan().bPlanOffen && sektion == z.oKavro.oGeraet.Sektion) {
    texts::MsgBox(GetTextSprache(kTextOffenesGeraet1) + " " + eintrag + " " + GetTextSprache(kTextOffenesGeraet2),
                  GetTextSprache(kTitelOffenesGeraet), texts::kMbIconWarning);
    return;
  }
  if (const auto ok = z.iniKavroDeck->eraseSection(sektionsName(sektion)); !ok) {
    listeNichtGespeichert(ok.error().text);
    return;
  }
  common::GeraetelisteBearbeitet();
  // The deleted master's section number goes to the next new device: its
  // slaves must not silently become that device's slaves.
  if (const auto ok = SlavesLoesen(*z.iniKavroDeck, sektion); !ok) listeNichtGespeichert(ok.error().text);
  // Edits of the deleted device are dropped: loading the next device would
  // otherwise save them and bring the deleted section back.
  if (sektion == Tab.Sektion) {
    Tab.AenderungOffen = false;
    Tab.Sektion = -1;
    Tab.LetzterIndex = -1;
  }
  common::GeraeteLaden();
  Laden();
  const int anzahl = static_cast<int>(z.oGeraete.size());
  // The same position now holds the following device; after deleting the last one the new last is
  // taken. Deleting index 3 of 4 leaves 3 devices, and min(3, 2) selects 2.
  auswahl_ = anzahl == 0 ? -1 : std::min(index, anzahl - 1);
  hauptfensterListeAuswaehlen(auswahl_);
  if (auswahl_ >= 0) Rufen(Haken.GeraetKlick, "GeraeteTab.GeraetKlick", auswahl_);
}

// Entry i here always describes oGeraete[i], which btnLoeschenClick relies on, so this has to run
// after every reload of the array.
const std::vector<std::string>& GeraeteTab::Laden() {
  eintraege_.clear();
  const std::string nr = GetTextSprache(kTextNr);
  for (const RGeraet& g : common::Zustand().oGeraete) {
    eintraege_.push_back(g.Kennung + " " + g.Name + " " + nr + " " + std::to_string(g.Nr));
  }
  return eintraege_;
}

std::string GeraeteTab::GeraeteTypErmitteln(std::int32_t controlerArt, std::int32_t clustergroesse,
                                            std::int32_t devCode, common::TPlayerTyp player) const {
  const common::KavroZustand& z = common::Zustand();
  const RGeraet* g = auswahl_ >= 0 && static_cast<std::size_t>(auswahl_) < z.oGeraete.size()
                         ? &z.oGeraete[static_cast<std::size_t>(auswahl_)]
                         : nullptr;
  // Without a valid selection a -1 stays as it is and adds nothing to the text. The player kind is
  // never filled from the record; it comes from the caller alone.
  if (g) {
    if (controlerArt == -1) controlerArt = g->ControlerArt;
    if (clustergroesse == -1) clustergroesse = g->Clustergroesse;
    if (devCode == -1 && z.iniKavroDeck) devCode = z.iniKavroDeck->readInteger(sektionsName(g->Sektion), "DevCode", -1);
  }
  return GeraeteTypText(controlerArt, clustergroesse, devCode, g && g->OfflineArbeiten, player);
}

bool GeraeteTab::GeraeteInfoUebernehmen(int i) {
  common::KavroZustand& z = common::Zustand();
  if (i < 0 || static_cast<std::size_t>(i) >= z.oGeraete.size()) return false;
  common::KavroGeraet& k = z.oKavro;
  // Zero counts as unknown. Only the first real device with the session's number is consulted,
  // even if its own values are zero too.
  if (k.Offline) {
    for (const RGeraet& echt : z.oGeraete) {
      if (echt.Nr != k.KundenNr || echt.OfflineArbeiten) continue;
      if (k.Firmware == 0) k.Firmware = echt.Firmware;
      if (k.Clustergroesse == 0) k.Clustergroesse = echt.Clustergroesse;
      if (k.ControlerArt == 0) k.ControlerArt = echt.ControlerArt;
      break;
    }
  }
  // A copy keeps the listed values and the section number apart from the entries changed in place
  // below.
  const RGeraet r = z.oGeraete[static_cast<std::size_t>(i)];
  std::vector<IniWert> werte;
  if (k.ControlerArt != r.ControlerArt) werte.push_back({"ControlerArt", std::to_string(k.ControlerArt)});
  if (k.Firmware != r.Firmware) werte.push_back({"Firmware", std::to_string(k.Firmware)});
  const int player = static_cast<int>(k.PlayerTyp);
  // A player kind outside 1 to 4 is kept out of the file, though the records below still take it.
  if (k.PlayerTyp != r.PlayerTyp && player >= 1 && player <= 4) werte.push_back({"PlayerTyp", std::to_string(player)});
  inAllenEintraegen(r.Sektion, [&](RGeraet& g) {
    g.ControlerArt = k.ControlerArt;
    g.Firmware = k.Firmware;
    g.PlayerTyp = k.PlayerTyp;
  });
  // With nothing different there is no write, so this succeeds even without an open file.
  if (werte.empty()) return true;
  if (!z.iniKavroDeck) return false;
  if (const auto ok = SchluesselSchreiben(*z.iniKavroDeck, sektionsName(r.Sektion), werte); !ok) {
    common::LogSchreiben("In " + z.iniKavroDeck->path().string() + " could NOT be saved: " + ok.error().text);
    return false;
  }
  return true;
}

}  // namespace kavro::planner::settings
