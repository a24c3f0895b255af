// Build step: the files an installation's App folder holds besides the
// programs and the font, made into the build's App folder:
//   "LeerZTW.ZT"    the empty page-file template: pages 100 and 999, which
//                   every page file keeps, each an empty page
//   "Standard.jpg"  the standard picture: a black SD frame
//
//   app_vorlagen_gen <App folder>
#include "platform/Files.h"
#include "teletext/TafelDatei.h"
#include "teletext/TafelSatz.h"
#include "teletext/TafelZelle.h"
#include "teletext/ZtDef.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace kavro::teletext;

// An empty page as the editor's new-page command makes one without a
// template: every cell the row end in the default colours, no valid-to date,
// the FLOF row of layout 0.
std::string leereSeite(std::uint16_t nummer)
{
    TafelSatz s;
    s.Version = kVersionEditor;
    s.TafelNr = nummer;
    s.DatumBis = 0xFFFF;
    TafelZellen zellen;
    zellen.fill(LeerZelle);
    s.Text = EncodeText(zellen);
    s.FlofZeile = FlofVorlage(0, 0);
    const TafelSatzBytes bytes = WriteTafelSatz(s);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int fehler(const std::string& text)
{
    std::fprintf(stderr, "app_vorlagen_gen: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the picture writers are plug-ins
    if (argc != 2)
        return fehler("usage: app_vorlagen_gen <App folder>");
    const std::filesystem::path appOrdner = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(appOrdner, ec);

    if (auto w = kavro::platform::writeFileAtomic(appOrdner / kLeerVorlage, leereSeite(100) + leereSeite(999)); !w)
        return fehler(w.error().text);

    QImage bild(720, 576, QImage::Format_RGB32);
    bild.fill(Qt::black);
    const std::filesystem::path standard = appOrdner / "Standard.jpg";
    if (!bild.save(QString::fromStdString(standard.string()), "JPG"))
        return fehler("cannot write " + standard.string());
    return 0;
}
