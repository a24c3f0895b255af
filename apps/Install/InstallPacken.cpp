// Build step: makes the installer of the suite. It marks the cabinet's
// members that are programs (execute bit in the staging folder) with the
// execute attribute and gives every member its file's time as local time
// (gcab stores UTC), then writes the Install program followed by the readme
// sections and the cabinet section.
//
//   InstallPacken <Install> <output> <staging folder> <cabinet> <Liesmich.txt> <Readme.txt>
#include "apps/Install/CabDatei.h"
#include "apps/Install/ExeSektion.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

int fehler(const std::string& text)
{
    std::fprintf(stderr, "InstallPacken: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace kavro;
    if (argc != 7)
        return fehler("usage: InstallPacken <Install> <output> <staging> <cabinet> <Liesmich.txt> <Readme.txt>");
    std::filesystem::path staging = argv[3];

    auto cab = platform::readFile(argv[4]);
    if (!cab)
        return fehler(cab.error().text);
    std::string cabinet = cab.value();
    auto eintraege = install::CabEintraegeLesen(cabinet);
    if (!eintraege)
        return fehler(eintraege.error().text);
    for (const auto& e : eintraege.value()) {
        std::string rel = e.name;
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        struct stat st{};
        if (::stat((staging / rel).c_str(), &st) == 0 && (st.st_mode & S_IXUSR))
            install::CabAttributSetzen(cabinet, e, e.attribute | install::kCabAttrExec);
    }
    install::CabZeitenAusOrdner(cabinet, eintraege.value(), staging);

    auto programm = platform::readFile(argv[1]);
    if (!programm)
        return fehler(programm.error().text);
    std::string paket = programm.value();
    for (auto [name, datei] : {std::pair{"LiesME", argv[5]}, std::pair{"ReadME", argv[6]}}) {
        auto text = platform::readFile(datei);
        if (!text)
            return fehler(text.error().text);
        paket += install::SektionSchreiben(name, text.value());
    }
    // The cabinet section is the last thing in the file.
    paket += install::SektionSchreiben("KavroSetup", cabinet);
    if (auto w = platform::writeFileAtomic(argv[2], paket); !w)
        return fehler(w.error().text);
    std::filesystem::permissions(argv[2], std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    return 0;
}
