// KavroDemo: the content and week plan of the demo installation's simulated
// play-out device, so that a first start of KavroPlan shows a catalogue, a
// week plan and a device that plays it.
//
//   KavroDemo MEMORY STATE [--archive=FOLDER] [--kdnr=N] ITEM...
//   ITEM: number:p|c:name:file   (p a still picture, c a clip)
//
// Each file goes to the device as a send puts it there (DemoGeraet.h): the
// device MEMORY keeps it in its own form as a format (MEMORY/formats/14/
// <number>, a "format" line of the fakecoder state file STATE) with the
// length the send measured; the plan tables are written with the program's
// own store into MEMORY, where KavroPlan fetches them when it opens the
// device's plan, with the play script the device plays ("@PlaySCR.act"):
// every day from 06:00 a block of the pictures and one of the clips in turn,
// every three hours, each repeated until the next.
// With --archive the device's archive folder (which holds the items' files)
// gets in its "Data" folder what a send leaves there: the plan tables, the
// play script and the memory lists of the device and of the archive (both
// with the sizes the device holds), so that a plan opened from the archive
// without the device finds every item.
#include "common/DataSets.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Inhaltsnummer.h"
#include "common/ScriptNummer.h"
#include "common/ZahlenTexte.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "tools/demo/DemoGeraet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Item {
    std::int32_t nr = 0;
    bool picture = false;
    std::int32_t frames = 0;
    std::string name;
    fs::path file;
};

constexpr std::int32_t kPictureTime = 250;  // a picture is shown 10 s
// The content formats the files are made in (demo.sh): an MPEG-2 SD 4:3 still
// picture, an MPEG-2 SD 16:9 clip with MP2 sound.
constexpr std::int32_t kPictureFormat = 0x0100;
constexpr std::int32_t kClipFormat = 0x0400;
constexpr std::int32_t kSubNr = 1;
// The version the script declares ("VERS = 1:0:0:0"): it says which number
// of an entry its start lines carry, and so which the device reports.
constexpr const char* kScriptVersionText = "1:0:0:0";
const std::int32_t kScriptVersion = kavro::common::VersionInZahl(kScriptVersionText);

std::int32_t format(const Item& i) { return i.picture ? kPictureFormat : kClipFormat; }

// The content number word the device lists the item under; the catalogue
// record carries the same format and sub number, so that the comparison of
// the device memory with the catalogue finds nothing to reconcile.
std::uint16_t word(const Item& i) { return kavro::common::BildNrKodieren(format(i), kSubNr, 25); }

bool parseItem(const std::string& text, Item& item) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string p;
    while (parts.size() < 3 && std::getline(in, p, ':')) parts.push_back(p);
    std::string rest;
    std::getline(in, rest);
    if (parts.size() != 3 || rest.empty()) return false;
    try {
        item.nr = std::stoi(parts[0]);
    } catch (const std::exception&) {
        return false;
    }
    item.picture = parts[1] == "p";
    item.name = parts[2];
    item.file = rest;
    return item.nr > 0 && item.nr < 65024 && !item.name.empty() && (parts[1] == "p" || parts[1] == "c");
}

std::string hhmm(std::int32_t frames) {
    char t[48];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d:00", frames / 90000, frames / 1500 % 60, frames / 25 % 60);
    return t;
}

std::int32_t block(const std::string& name, const std::vector<Item>& items, bool pictures) {
    kavro::common::cBlock b;
    b.Name = name;
    b.Neu = true;
    b.Speichern();
    int zeile = 0;
    for (const Item& i : items) {
        if (i.picture != pictures) continue;
        kavro::common::cDatenBlock row;
        row.BlockID = b.BlockID;
        row.DatenID = i.nr;
        row.Zeile = ++zeile;
        row.ZeileFlag = i.picture;
        row.ZeitBlock = i.picture ? kPictureTime : i.frames;
        row.Neu = true;
        row.DatenDesBlocksSpeichern();
    }
    return b.BlockID;
}

// The item line of a block as the device reads it: "n-k" for a picture shown k of its frames, "n" for a clip.
std::string itemLine(const std::vector<Item>& items, bool pictures) {
    std::string line;
    for (const Item& i : items) {
        if (i.picture != pictures) continue;
        if (!line.empty()) line += ",";
        line += std::to_string(i.nr);
        if (i.picture) line += "-" + std::to_string(std::max(1, kPictureTime / i.frames));
    }
    return line;
}

// What a send leaves in the archive's data folder (the device's memory list
// stands for both lists: a send records in each what the device holds).
int archivSchreiben(const fs::path& data, const kavro::common::PDatenArray& liste, kavro::common::TDataSets& form,
                    const fs::path& script) {
    std::error_code ec;
    fs::create_directories(data, ec);
    for (const std::string_view name : {kavro::common::GeraetespeicherDatei, kavro::common::GeraetespeicherArchivDatei}) {
        if (auto ok = kavro::common::GeraetespeicherDateiSchreiben(data / name, liste); !ok) {
            std::cerr << "KavroDemo: " << (data / name) << ": " << ok.error().text << "\n";
            return 1;
        }
    }
    for (auto* d : {&form.dSetThumbs(), &form.dSetVerzeichnis(), &form.dSetDaten(), &form.dSetBlock(),
                    &form.dSetDatenBlock(), &form.dSetBlockZeit(), &form.dSetDatenVerzeichnis()}) {
        const fs::path target = data / d->fileName().filename();
        if (auto ok = d->saveToFile(target); !ok) {
            std::cerr << "KavroDemo: " << target << ": " << ok.error().text << "\n";
            return 1;
        }
    }
    fs::copy_file(script, data / "PlaySCR.dat", fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "KavroDemo: " << (data / "PlaySCR.dat") << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: KavroDemo MEMORY STATE [--archive=FOLDER] [--kdnr=N] number:p|c:name:file ...\n";
        return 2;
    }
    const fs::path memory = argv[1];
    const fs::path state = argv[2];
    std::vector<Item> items;
    fs::path archive;
    std::uint16_t kunde = kavro::demo::kDemoKunde;
    for (int a = 3; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg.rfind("--archive=", 0) == 0) {
            archive = arg.substr(10);
            continue;
        }
        if (arg.rfind("--kdnr=", 0) == 0) {
            const std::string zahl = arg.substr(7);
            unsigned long n = 0;
            const bool gut = !zahl.empty() && zahl.size() <= 5 &&
                             zahl.find_first_not_of("0123456789") == std::string::npos &&
                             (n = std::stoul(zahl)) >= 1 && n <= 65535;
            if (!gut) {
                std::cerr << "KavroDemo: not a customer number: " << zahl << "\n";
                return 2;
            }
            kunde = static_cast<std::uint16_t>(n);
            continue;
        }
        Item i;
        if (!parseItem(argv[a], i)) {
            std::cerr << "KavroDemo: not an item: " << argv[a] << "\n";
            return 2;
        }
        items.push_back(i);
    }

    // The device's formats, as a send puts them there.
    std::vector<kavro::demo::GeraetInhalt> inhalte;
    for (const Item& i : items) inhalte.push_back({i.nr, i.name, i.file, word(i), 0});
    kavro::common::PDatenArray liste;
    if (std::string fehler; !kavro::demo::AufsGeraetSenden(memory, state, inhalte, liste, fehler, kunde)) {
        std::cerr << "KavroDemo: " << fehler << "\n";
        return 1;
    }
    for (std::size_t n = 0; n < items.size(); ++n) items[n].frames = inhalte[n].frames;

    // The plan tables, written by the program's store.
    std::error_code ec;
    const fs::path work = memory / ".demo-tables";
    fs::create_directories(work, ec);
    kavro::common::TDataSets form(work);
    form.DataSetDateinamenSetzen(work);
    form.DataSetsNeu();
    kavro::common::DatenFormSetzen(&form);
    for (const Item& i : items) {
        kavro::common::cDaten d;
        d.DatenID = i.nr;
        d.Name = i.name;
        d.BildNr = std::to_string(i.nr);
        d.Grafik = i.picture;
        d.Video = !i.picture;
        d.Zeit = i.picture ? kPictureTime : i.frames;
        d.Format = static_cast<std::uint16_t>(format(i));
        d.SubNr = kSubNr;
        d.Speichern();
    }
    const std::int32_t morning = block("Demo Bilder", items, true);
    const std::int32_t evening = block("Demo Clips", items, false);
    struct Start {
        std::int32_t block;
        std::int32_t zeit;
        bool pictures;
    };
    // Every three hours from 06:00 the other block, each repeated until the next.
    std::vector<Start> starts;
    for (int h = 6, n = 0; h <= 21; h += 3, ++n) starts.push_back({n % 2 == 0 ? morning : evening, h * 90000, n % 2 == 0});
    std::string sunday, week;
    for (std::int32_t tag = 1; tag <= 7; ++tag) {
        for (const Start& s : starts) {
            kavro::common::cBlockZeiten e;
            e.BlockID = s.block;
            e.Tag = tag;
            e.Zeit = s.zeit;
            e.Wiederholen = -1;
            e.Neu = true;
            e.Speichern();
            std::string& out = tag == 7 ? sunday : week;
            out += "!" + std::to_string(tag % 7) + "-" + hhmm(s.zeit) + " /R /U0 /ID:" +
                   std::to_string(kavro::common::ScriptNummer(e.ID, e.ScriptID, kScriptVersion)) +
                   "\r\n" + itemLine(items, s.pictures) + "\r\n";
        }
    }
    for (auto* d : {&form.dSetThumbs(), &form.dSetVerzeichnis(), &form.dSetDaten(), &form.dSetBlock(),
                    &form.dSetDatenBlock(), &form.dSetBlockZeit(), &form.dSetDatenVerzeichnis()}) {
        const fs::path target = memory / d->fileName().filename();
        if (auto ok = d->saveToFile(target); !ok) {
            std::cerr << "KavroDemo: " << target << ": " << ok.error().text << "\n";
            return 1;
        }
    }

    // The script the device plays from its first start.
    {
        std::ofstream script(memory / "@PlaySCR.act", std::ios::binary | std::ios::trunc);
        script << ";=================================================\r\n"
                  ";Abspielliste \"QUNA 4 Profi\": @PlaySCR.dat // V 1.15 - 10.03.12\r\n"
                  ";KavroDemo\r\n;Player: 1\r\n"
                  ";=================================================\r\n\r\n"
                  "#CONFIG\r\nVERS = " << kScriptVersionText << "\r\n\r\n#AUTO /U0\r\n\r\n\r\n#PLAY\r\n"
               << sunday << week << "#END\r\n";
        if (!script) return 1;
    }
    const int rc = archive.empty() ? 0 : archivSchreiben(archive / "Data", liste, form, memory / "@PlaySCR.act");
    kavro::common::DatenFormSetzen(nullptr);
    fs::remove_all(work, ec);
    return rc;
}
