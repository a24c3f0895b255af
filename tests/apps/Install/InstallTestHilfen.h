#pragma once
// Helpers of the installer tests: a temporary folder, files, cabinets made
// with the real gcab, and an installer file with sections.
#include "apps/Install/Installation.h"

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

// A tmpfs mounted over a folder in a child's private mount namespace: to hide
// what lies there (the build tree), or as a read-only or a small (full) disk.
struct Einhaengung
{
    std::filesystem::path ordner;
    bool nurLesen = false;
    std::string optionen;  // tmpfs options, e.g. "size=64k"
};

// Why this process cannot give a child a private mount namespace ("" when it can).
std::string NamensraumHindernis();

// Forks a child that makes a private mount namespace (with a user namespace
// when it is not privileged), mounts `einhaengungen` and ends with arbeit()'s
// result; standard output and error go to `ausgabe` when given. The child of
// a process with threads must only make system calls in `arbeit`.
int imNamensraumStarten(const std::vector<Einhaengung>& einhaengungen, const std::function<int()>& arbeit,
                        const std::filesystem::path& ausgabe = {});

// A program started in a private mount namespace: in `arbeitsOrdner`, with
// this process's environment less LD_LIBRARY_PATH and plus `umgebung`.
int programmImNamensraum(const std::vector<Einhaengung>& einhaengungen, const std::filesystem::path& programm,
                         const std::vector<std::string>& args, const std::filesystem::path& arbeitsOrdner,
                         const std::vector<std::string>& umgebung, const std::filesystem::path& ausgabe);

// The wait status of a child once it ended within `frist`; nullopt while it runs.
std::optional<int> kindAbwarten(int pid, std::chrono::milliseconds frist);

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
