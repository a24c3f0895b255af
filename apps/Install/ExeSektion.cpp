#include "apps/Install/ExeSektion.h"

#include "platform/Files.h"

#include <system_error>

namespace kavro::install {

namespace {
constexpr char kTrenner = '\xB6';
}

std::string SektionsName(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string SektionSchreiben(std::string_view name, std::string_view daten)
{
    std::string n = SektionsName(name);
    std::string s = "SO!#" + n;
    s += kTrenner;
    s.append(daten);
    s += "EO!#" + n;
    return s;
}

std::string GetSection(std::string_view image, std::string_view name)
{
    std::string n = SektionsName(name);
    std::string start = "SO!#" + n + kTrenner;
    std::string ende = "EO!#" + n;
    size_t a = image.find(start);
    if (a == std::string_view::npos)
        return {};
    size_t datenAnfang = a + start.size();
    size_t e = image.find(ende);
    if (e == std::string_view::npos || e < datenAnfang)
        return {};
    return std::string(image.substr(datenAnfang, e - datenAnfang));
}

platform::Result<bool> ExtractSection(const std::filesystem::path& programm, std::string_view name,
                                      const std::filesystem::path& ziel)
{
    auto image = platform::readFile(programm);
    if (!image)
        return image.error();
    std::string daten = GetSection(image.value(), name);
    if (daten.empty())
        return false;
    auto w = platform::writeFileAtomic(ziel, daten);
    if (!w)
        return w.error();
    return true;
}

std::filesystem::path EigeneProgrammDatei()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

}  // namespace kavro::install
