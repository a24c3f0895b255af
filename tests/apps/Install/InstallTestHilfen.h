#pragma once
// Helpers of the installer tests: a temporary folder, files, cabinets made
// with the real gcab, and an installer file with sections.
#include "apps/Install/Installation.h"
#include "support/TestNamensraum.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::install::test {

class TempOrdner
{
public:
    TempOrdner();
    ~TempOrdner();
    const std::filesystem::path& pfad() const { return m_pfad; }
    std::filesystem::path operator/(const std::string& s) const { return m_pfad / s; }

private:
    std::filesystem::path m_pfad;
};

void schreiben(const std::filesystem::path& p, const std::string& inhalt, unsigned modus = 0644);
std::string lesen(const std::filesystem::path& p);
unsigned modus(const std::filesystem::path& p);

// Makes a cabinet of the files below ordner (relative names) with gcab; the
// members whose file has an execute bit get the execute attribute, and every
// member its file's time as local time, as the build's installer step does.
std::filesystem::path cabinetMachen(const std::filesystem::path& ordner, const std::vector<std::string>& mitglieder,
                                    const std::filesystem::path& cab);

// An installer file: some program bytes, the readme sections, the cabinet.
void installerMachen(const std::filesystem::path& ziel, const std::filesystem::path& cab);

// Runs a program; its exit code (-1 when it could not run).
int ausfuehren(const std::string& programm, const std::vector<std::string>& args, std::string* ausgabe = nullptr);
bool programmVorhanden(const std::string& name);

// The namespace helpers of the suite (a tmpfs as a read-only or full disk).
using testsupport::Einhaengung;
using testsupport::imNamensraumStarten;
using testsupport::kindAbwarten;
using testsupport::NamensraumHindernis;
using testsupport::programmImNamensraum;

// Records what the steps show; answers questions from a list.
class SichtProtokoll : public InstallSicht
{
public:
    std::vector<std::string> memoZeilen, vmemoZeilen, fragen, fehlerTexte;
    std::vector<std::filesystem::path> geoeffnet;
    bool antwort = true;
    int beeps = 0;
    void memo(const std::string& z) override { memoZeilen.push_back(z); }
    void vmemo(const std::string& z) override { vmemoZeilen.push_back(z); }
    bool frage(const std::string& t) override
    {
        fragen.push_back(t);
        return antwort;
    }
    void fehler(const std::string& t) override { fehlerTexte.push_back(t); }
    void beep() override { ++beeps; }
    void dokumentOeffnen(const std::filesystem::path& d) override { geoeffnet.push_back(d); }
};

}  // namespace kavro::install::test
