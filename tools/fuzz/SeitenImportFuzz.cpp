// Foreign page sources imported into a page file, each kind by its own
// reader: text (DOS and Windows characters), binary pages, Tratec folders,
// retrieved page data, COMO, OPERA, ETT, EP1 (a file and a folder) and
// NewsMax folders. The input's first byte chooses the kind; the rest is the
// source file, named as that kind's files are named.
#include "FuzzSeeds.h"
#include "teletext/editor/Editor.h"
#include "teletext/editor/FremdImport.h"
#include "teletext/TafelSatz.h"

#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace kavro::teletext;
using namespace kavro::teletext::editor;

struct Kind {
    int modus;
    const char* datei;  // name of the source file (in its own folder for the folder kinds)
};
const Kind kKinds[] = {{ImportTextDos, "q.txt"},   {ImportTextWindows, "q.txt"}, {ImportBinaer, "q.bin"},
                       {ImportTratec, "p100.vts"}, {ImportAbruf, "q.ztx"},       {ImportComo, "q.exp"},
                       {ImportOpera, "q.vtt"},     {ImportEtt, "q.ttp"},         {ImportEp1, "q.ep1"},
                       {ImportEp1Ordner, "150_01.ep1"}, {ImportNewsMax, "200_x.nmd"}};

// The editor with a new page file, made once: every import empties it first.
struct Werkbank {
    fs::path ordner = kavro::fuzz::ScratchFolder() / "editor";
    std::unique_ptr<TEditor> editor;
    ImportDienste dienste;
    Werkbank() {
        fs::create_directories(ordner / "KavroPage");
        std::ofstream vorlage(ordner / kLeerVorlage, std::ios::binary);
        for (const std::uint16_t nr : {100, 999}) {
            TafelSatz s;
            s.Version = kVersionEditor;
            s.TafelNr = nr;
            s.Text.fill(0x1B);
            const auto b = WriteTafelSatz(s);
            vorlage.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        vorlage.close();
        editor = std::make_unique<TEditor>(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", ordner);
        editor->Optionen.PgCnt = 1024;
        dienste.Meldung = [](const std::string&, bool) {};
        dienste.Warnung = [](const std::string&) {};
        dienste.Leeren = [](const std::string&) { return true; };
        dienste.Beep = [] {};
        if (!editor->Neu().ok()) std::abort();
    }
};

std::string row(const std::string& text) {
    std::string r = text.substr(0, 40);
    r.resize(40, ' ');
    return r;
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    std::string page = row("P100  Kavro");
    for (int r = 1; r <= 23; ++r) page += row("Zeile " + std::to_string(r));
    std::vector<std::string> seeds;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        seeds.push_back(std::string(1, static_cast<char>(k)) + page + page);
    }
    seeds.push_back(std::string(1, '\0') + "Erste Zeile\r\nZweite Zeile\r\n\x0C\r\nNeue Seite\r\n");
    return seeds;
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static Werkbank w;
    const Kind& kind = kKinds[data[0] % std::size(kKinds)];
    const fs::path quelle = kavro::fuzz::ScratchFolder() / "quelle";
    std::error_code ec;
    fs::remove_all(quelle, ec);
    fs::create_directories(quelle);
    const fs::path datei = quelle / kind.datei;
    {
        std::ofstream out(datei, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    DateiLeeren(w.editor->Anzeige());
    ImportAuftrag a;
    a.modus = kind.modus;
    a.quelle = datei;
    a.start = MakePageKey(100, 0);
    a.titel = "F";
    (void)ImportPages(*w.editor, a, w.dienste);
    return 0;
}
