/*
 * Turns an installation folder into the menu files of the program group. ProgrammGruppeAnlegen
 * takes the items from GruppenEintraege, formats each with DesktopEintragText and stores the text
 * through schreiben, which makes the parent folder first. Nothing is remembered between calls, so
 * the item list is worked out from the folder each time it is needed. The first failure is
 * returned at once and leaves the files written up to then in place.
 */
#include "apps/Install/Programmgruppe.h"

#include "platform/Files.h"

#include <cstdlib>
#include <system_error>

namespace kavro::install {

namespace {

std::filesystem::path umgebung(const char* name, const char* ersatz)
{
    const char* v = std::getenv(name);
    // Only an absolute path is taken from the variable; an unset, empty or relative value falls
    // back to the home folder. The fallback must be relative, because joining an absolute path
    // would drop the home part.
    if (v && *v == '/')
        return v;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ersatz;
}

// A value of a desktop entry: backslash, line break and tab escaped.
std::string wert(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '\\')
            r += "\\\\";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\t')
            r += "\\t";
        else if (c == '\r')
            r += "\\r";
        else
            r += c;
    }
    return r;
}

std::string dateiUrl(const std::filesystem::path& p)
{
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes are read as unsigned so that those above 127 give valid indexes into the hex
    // digits. A space becomes %20, and a UTF-8 "ä" becomes %C3%A4; slashes stay as they are, to
    // keep the path's structure.
    for (unsigned char c : p.string()) {
        bool frei = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (frei) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

platform::Result<void> schreiben(const std::filesystem::path& datei, const std::string& text)
{
    std::error_code ec;
    std::filesystem::create_directories(datei.parent_path(), ec);
    if (ec)
        return platform::Error{platform::kErrFileIo, datei.parent_path().string() + ": " + ec.message()};
    return platform::writeFileAtomic(datei, text);
}

}  // namespace

MenueOrte MenueOrte::ausUmgebung()
{
    return {umgebung("XDG_DATA_HOME", ".local/share"), umgebung("XDG_CONFIG_HOME", ".config")};
}

bool MenueEintragStartbar(const std::filesystem::path& installDir)
{
    return installDir.string().find('%') == std::string::npos;
}

std::string DesktopExecArgument(const std::string& argument)
{
    // An empty argument must be quoted too, or it would vanish from the command line.
    bool quoten = argument.empty();
    for (char c : argument)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            quoten = true;
    std::string r;
    for (char c : argument) {
        // Percent signs introduce field codes in an Exec line, so they are doubled whether or not
        // the argument is quoted.
        if (c == '%') {
            r += "%%";
            continue;
        }
        if (quoten && (c == '"' || c == '`' || c == '$' || c == '\\'))
            r += '\\';
        r += c;
    }
    return quoten ? "\"" + r + "\"" : r;
}

std::vector<GruppenEintrag> GruppenEintraege(const std::filesystem::path& installDir)
{
    std::vector<GruppenEintrag> liste;
    // The program item is listed without checking that the file exists, unlike the help items
    // below.
    liste.push_back({"KavroPlan.desktop", "Kavro.Win", installDir / "KavroPlan", true});
    // A help item only for a help file that is there: the suite ships none,
    // and a menu entry must not lead nowhere.
    if (auto hilfe = platform::findNoCase(installDir, "KavroW.HLP"))
        liste.push_back({"Hilfe.desktop", "KavroW.HLP", *hilfe, false});
    else if (auto alt = platform::findNoCase(installDir, "Kavro.HLP"))
        liste.push_back({"Hilfe.desktop", "Kavro.HLP", *alt, false});
    if (auto englisch = platform::findNoCase(installDir, "KavroWe.HLP"))
        liste.push_back({"HilfeEng.desktop", "KavroEng.HLP", *englisch, false});
    return liste;
}

std::string DesktopEintragText(const GruppenEintrag& e, const std::filesystem::path& arbeitsOrdner)
{
    std::string s = "[Desktop Entry]\n";
    s += "Version=1.0\n";
    if (e.programm) {
        s += "Type=Application\n";
        s += "Name=" + wert(e.name) + "\n";
        // Two layers of escaping, in this order: the argument is quoted for Exec, then the result
        // is escaped as a desktop entry value. For /opt/a$b the first step gives "/opt/a\$b" and
        // the second "/opt/a\\$b"; a reader undoes them in reverse.
        s += "Exec=" + wert(DesktopExecArgument(e.ziel.string())) + "\n";
        s += "Path=" + wert(arbeitsOrdner.string()) + "\n";
        s += "Terminal=false\n";
        s += "Categories=AudioVideo;Video;\n";
    } else {
        s += "Type=Link\n";
        s += "Name=" + wert(e.name) + "\n";
        s += "URL=" + wert(dateiUrl(e.ziel)) + "\n";
    }
    return s;
}

platform::Result<void> ProgrammGruppeAnlegen(const std::filesystem::path& installDir, const MenueOrte& orte)
{
    std::error_code ec;
    // Delete the group, then create it again.
    std::filesystem::path ordner = orte.daten / "applications" / kGruppenName;
    // A folder that does not exist is no error here, so a first installation passes. Removing the
    // whole folder also clears entries for items that are no longer offered, such as a help file
    // that has gone.
    std::filesystem::remove_all(ordner, ec);
    if (ec)
        return platform::Error{platform::kErrFileIo, ordner.string() + ": " + ec.message()};

    for (const GruppenEintrag& e : GruppenEintraege(installDir))
        if (auto r = schreiben(ordner / e.dateiName, DesktopEintragText(e, installDir)); !r)
            return r;

    std::string verzeichnis = "[Desktop Entry]\nVersion=1.0\nType=Directory\nName=" + std::string(kGruppenName) + "\n";
    if (auto r = schreiben(orte.daten / "desktop-directories" / (std::string(kGruppenName) + ".directory"), verzeichnis); !r)
        return r;

    std::string menue =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + std::string(kGruppenName) + "</Name>\n"
        "    <Directory>" + std::string(kGruppenName) + ".directory</Directory>\n"
        "    <Include>\n";
    // The menu refers to entries by desktop file ID, in which the subfolder is joined with a dash:
    // applications/KavroW/KavroPlan.desktop is listed as KavroW-KavroPlan.desktop. The prefix must
    // therefore match the folder name used above.
    for (const GruppenEintrag& e : GruppenEintraege(installDir))
        menue += "      <Filename>" + std::string(kGruppenName) + "-" + e.dateiName + "</Filename>\n";
    menue +=
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    // Written last, so the menu appears once the entries and the directory file it names are in
    // place.
    return schreiben(orte.konfig / "menus" / "applications-merged" / (std::string(kGruppenName) + ".menu"), menue);
}

}  // namespace kavro::install
