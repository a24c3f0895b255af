// Which groups of the settings dialog a loaded device may use: one table of
// situations (plan open or not, the open device or another, device codes,
// controller kinds, cluster size, slave, virtual) and what each enables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planner/settings/Freigaben.h"

namespace kavro::planner::settings {
namespace {

// A plan of this device is open and its session allows everything.
FreigabeLage offenesGeraet() {
  // Fields not set here keep the defaults of FreigabeLage. Each case gets its own copy and changes
  // what it is about, so an expectation that differs from the row for the open device comes from
  // that change.
  FreigabeLage l;
  l.PlanOffen = true;
  l.OffenesGeraet = true;
  l.SendeplanBearbeiten = true;
  l.VideotextBearbeiten = true;
  l.SitzungSendeplanBearbeiten = true;
  l.SitzungVideotextBearbeiten = true;
  // These three values are the starting point the cases move away from: kind 14 allows Epg where
  // 12 does not, cluster size 1 gives no Undo where 16 does, and code 205 has no NIT page where
  // 209 and 211 have one. Changing a value here shifts the cases built on it.
  l.ControlerArt = 14;
  l.Clustergroesse = 1;
  l.DevCode = 205;
  return l;
}

// One row of the table. The field names in erwartet are plain text compared at run time, so the
// compiler does not notice a wrong one.
struct Fall {
  std::string name;
  FreigabeLage lage;
  // What the case is about; the other fields are checked by other cases.
  std::vector<std::pair<std::string, bool>> erwartet;
};

// Reads a member of Freigaben by its name, so that a row can list just the fields it is about. A
// new member needs a line here before a row can name it.
bool wert(const Freigaben& f, const std::string& feld) {
  if (feld == "Liste") return f.Liste;
  if (feld == "Stammdaten") return f.Stammdaten;
  if (feld == "NitSeite") return f.NitSeite;
  if (feld == "VideotextSeite") return f.VideotextSeite;
  if (feld == "SendeplanSeite") return f.SendeplanSeite;
  if (feld == "Bearbeiten") return f.Bearbeiten;
  if (feld == "BearbeitenSichtbar") return f.BearbeitenSichtbar;
  if (feld == "Archiv") return f.Archiv;
  if (feld == "Datenaustausch") return f.Datenaustausch;
  if (feld == "DatenaustauschVideotext") return f.DatenaustauschVideotext;
  if (feld == "DatenaustauschSichtbar") return f.DatenaustauschSichtbar;
  if (feld == "Kanalbild") return f.Kanalbild;
  if (feld == "Epg") return f.Epg;
  if (feld == "Undo") return f.Undo;
  if (feld == "Encoder") return f.Encoder;
  if (feld == "Standardbild") return f.Standardbild;
  if (feld == "StandardbildKnopf") return f.StandardbildKnopf;
  if (feld == "Abgleich") return f.Abgleich;
  if (feld == "AbgleichErzwungen") return f.AbgleichErzwungen;
  if (feld == "UhrSetzen") return f.UhrSetzen;
  if (feld == "FreierSpeicher") return f.FreierSpeicher;
  if (feld == "GeraeteTyp") return f.GeraeteTyp;
  if (feld == "VideotextLeeren") return f.VideotextLeeren;
  if (feld == "VideotextPanel") return f.VideotextPanel;
  if (feld == "TafelDatumZeit") return f.TafelDatumZeit;
  // The false returned below would satisfy a row that expects false, so an unknown name has to be
  // recorded as a failure here.
  ADD_FAILURE() << "unknown field " << feld;
  return false;
}

// Collects the rows first and evaluates them in one loop at the end. push_back stores a copy of
// the situation, so changing l afterwards does not touch a row already added.
TEST(Freigaben, Tabelle) {
  std::vector<Fall> faelle;
  {
    FreigabeLage l;  // no plan open, a real device with plan editing
    l.SendeplanBearbeiten = true;
    // Code 209 gives the open device a NIT page further down; NitSeite is false here because no
    // plan is open.
    l.DevCode = 209;
    faelle.push_back({"kein Plan offen", l,
                      {{"Liste", true}, {"Stammdaten", true}, {"Bearbeiten", true}, {"Archiv", true},
                       {"SendeplanSeite", true}, {"NitSeite", false}, {"VideotextSeite", false},
                       {"Datenaustausch", false}, {"Encoder", false}, {"Standardbild", false}, {"Kanalbild", false},
                       {"FreierSpeicher", true}, {"UhrSetzen", true}, {"GeraeteTyp", false},
                       {"VideotextLeeren", true}}});
  }
  {
    FreigabeLage l;
    l.Virtuell = true;
    faelle.push_back({"kein Plan offen, virtuell", l,
                      {{"GeraeteTyp", true}, {"FreierSpeicher", false}, {"UhrSetzen", false}, {"SendeplanSeite", false}}});
  }
  {
    FreigabeLage l;
    l.Virtuell = true;
    // The same situation as the row before plus a running restore, so GeraeteTyp turning from true
    // to false is due to this flag alone.
    l.Wiederherstellung = true;
    faelle.push_back({"Wiederherstellung läuft", l, {{"GeraeteTyp", false}, {"VideotextLeeren", false}}});
  }
  faelle.push_back({"offenes Gerät", offenesGeraet(),
                    {{"Liste", false}, {"Stammdaten", false}, {"Bearbeiten", false}, {"Archiv", false},
                     {"Datenaustausch", true}, {"DatenaustauschVideotext", false}, {"Standardbild", true},
                     {"StandardbildKnopf", true}, {"Abgleich", true}, {"Kanalbild", true}, {"Epg", true},
                     {"VideotextSeite", true}, {"NitSeite", false}, {"FreierSpeicher", true}, {"UhrSetzen", true},
                     {"VideotextPanel", true}, {"VideotextLeeren", false}}});
  {
    FreigabeLage l = offenesGeraet();
    // One flag flips against the row before: Stammdaten and VideotextLeeren become free, while
    // Datenaustausch, FreierSpeicher and UhrSetzen are lost. Liste stays locked in both rows, as a
    // plan is open.
    l.OffenesGeraet = false;
    faelle.push_back({"anderes Gerät bei offenem Plan", l,
                      {{"Liste", false}, {"Stammdaten", true}, {"Bearbeiten", false}, {"Datenaustausch", false},
                       {"Standardbild", false}, {"VideotextSeite", false}, {"FreierSpeicher", false},
                       {"UhrSetzen", false}, {"VideotextLeeren", true}, {"SendeplanSeite", true}}});
  }
  for (const int code : {209, 211}) {
    FreigabeLage l = offenesGeraet();
    l.DevCode = code;
    faelle.push_back({"NIT für Code " + std::to_string(code), l, {{"NitSeite", true}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.DevCode = 209;
    l.OffenesGeraet = false;
    faelle.push_back({"NIT nur für das offene Gerät", l, {{"NitSeite", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.DevCode = 211;
    faelle.push_back({"Code 211 ohne Bearbeiten und Kanalbild", l,
                      {{"BearbeitenSichtbar", false}, {"DatenaustauschSichtbar", false}, {"Kanalbild", false}}});
  }
  {
    FreigabeLage l;
    l.DevCode = 211;
    faelle.push_back({"Code 211 auch ohne Plan", l, {{"BearbeitenSichtbar", false}, {"DatenaustauschSichtbar", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.ControlerArt = 12;
    faelle.push_back({"Art 12 ohne EPG", l, {{"Epg", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    // A number and not a flag. The value 1 takes away Epg and Kanalbild, which the open device has
    // otherwise.
    l.ExternerZugriff = 1;
    faelle.push_back({"externer Zugriff", l, {{"Epg", false}, {"Kanalbild", false}, {"AbgleichErzwungen", true}}});
  }
  for (const int cluster : {1, 16}) {
    FreigabeLage l = offenesGeraet();
    l.Clustergroesse = cluster;
    faelle.push_back({"Cluster " + std::to_string(cluster), l, {{"Undo", cluster == 16}}});
  }
  {
    FreigabeLage l;
    l.Clustergroesse = 16;
    faelle.push_back({"Cluster 16 ohne Plan", l, {{"Undo", true}}});
  }
  // The device list may hold no cluster size (no type was chosen): the open
  // device's answer decides; another device's session answer does not.
  for (const int antwort : {0, 1, 16}) {
    FreigabeLage l = offenesGeraet();
    // Size 0 stands for a list without an answer, so 16 from the session gives Undo and 0 or 1
    // does not.
    l.Clustergroesse = 0;
    l.SitzungClustergroesse = antwort;
    faelle.push_back({"offen, Liste ohne Cluster, Antwort " + std::to_string(antwort), l, {{"Undo", antwort == 16}}});
    l.OffenesGeraet = false;
    faelle.push_back({"anderes Gerät, Antwort " + std::to_string(antwort), l, {{"Undo", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    // The list alone would give Undo for 16; the expected false shows that the session's 1 goes
    // first.
    l.Clustergroesse = 16;
    l.SitzungClustergroesse = 1;
    faelle.push_back({"Antwort vor der Liste", l, {{"Undo", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    // A slave loses Abgleich but keeps StandardbildKnopf; a device that takes no plan data loses
    // both, as a row below shows.
    l.Slave = true;
    faelle.push_back({"Slave", l, {{"VideotextSeite", false}, {"Abgleich", false}, {"StandardbildKnopf", true}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    // UhrSetzen is true here but false for the virtual device without a plan, so it does not
    // follow the same rule as FreierSpeicher, which is false in both.
    l.Virtuell = true;
    faelle.push_back({"offenes virtuelles Gerät", l, {{"FreierSpeicher", false}, {"UhrSetzen", true}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    // offenesGeraet does not set this field, so the rows built on it rely on its default being
    // true.
    l.NimmtPlandatenAn = false;
    faelle.push_back({"Gerät nimmt keine Plandaten", l,
                      {{"StandardbildKnopf", false}, {"Abgleich", false}, {"Kanalbild", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.SitzungVideotextBearbeiten = false;
    faelle.push_back({"Sitzung ohne Videotext", l, {{"VideotextPanel", false}, {"Kanalbild", false}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.TafelDatumZeitMoeglich = true;
    faelle.push_back({"Tafeldatum ab Firmware", l, {{"TafelDatumZeit", true}}});
  }
  {
    FreigabeLage l = offenesGeraet();
    l.EncoderGefuellt = true;
    faelle.push_back({"Encoder gefüllt", l, {{"Encoder", true}}});
  }

  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong field with the
  // name of its row.
  for (const Fall& fall : faelle) {
    const Freigaben f = FreigabenBestimmen(fall.lage);
    for (const auto& [feld, soll] : fall.erwartet) EXPECT_EQ(wert(f, feld), soll) << fall.name << ": " << feld;
  }
}

}  // namespace
}  // namespace kavro::planner::settings
