#pragma once
// The work of the installer's steps: the readme, preparing the folder,
// installing the files from the appended cabinet, the program group and the
// INI entries, the graphics archive take-over, the graphics program's check
// and the start of the installed program. The wizard window shows what
// these steps report through InstallSicht.
#include "apps/Install/Programmgruppe.h"
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::install {

// What the steps need of the window.
class InstallSicht
{
public:
    virtual ~InstallSicht() = default;
    virtual void memo(const std::string& zeile) = 0;      // progress of page 3
    virtual void vmemo(const std::string& zeile) = 0;     // progress of the archive page
    virtual bool frage(const std::string& text) = 0;      // Yes / No
    virtual void fehler(const std::string& text) = 0;     // error box
    virtual void beep() = 0;
    virtual void dokumentOeffnen(const std::filesystem::path& datei) = 0;  // the desktop's opener
};

// The form fields the steps read and write.
struct InstallZustand
{
    std::filesystem::path programmDatei;  // the installer itself (with its sections)
    std::filesystem::path tempDir;        // private work folder
    std::filesystem::path iniDatei;       // "KavroW.INI"
    MenueOrte menue;
    std::string installDir;               // as typed or chosen
    std::string wPath;                    // text of the path field
    std::string previousInstallPath;      // upper case
    int oldVersion = 0;
    bool readme = false;
    bool programmGruppe = true;
    bool grafikArchiv = false;
    bool kavroStarten = false;
    bool deutsch = true;
    std::string grfDir;                   // chosen archive folder
};

// %s and %d of a text filled with the arguments in order.
std::string TextFormat(const std::string& format, const std::vector<std::string>& argumente);

class Installation
{
public:
    Installation(InstallZustand& z, InstallSicht& sicht) : m_z(z), m_sicht(sicht) {}

    // Step 1: the previous installation from the INI file and the folder
    // proposed ($HOME/KavroW for a first installation).
    void VorherigeInstallationLesen();

    void ShowReadme();

    enum class Vorbereitung { Weiter, OrdnerSeite, Schliessen, SchriftGesperrt };
    Vorbereitung PrepareFolder();

    // Backup, extraction, the device configuration kept. An error ends the
    // installation at that point (the wizard keeps its buttons disabled);
    // a backup folder it made and left empty goes again.
    platform::Result<void> InstallFiles();

    void FinishInstallation();

    // 0 taken over, 1 no archive in the folder, 2 a copy failed.
    int TakeOverGraphicsArchive();

    void RunPaintCheck();
    void StartInstalledProgram();

    // Whether the files may be written (the folder holds a previous
    // installation): the backup runs then.
    bool VorherigeInstallationImOrdner() const;

    // Copies the files matching mask (case ignored; "*.EXE" means the
    // program files: files with an execute bit) to ziel, extension replaced
    // when neueEndung is given. The first failed copy ends the mask.
    bool BackupFiles(const std::filesystem::path& quelle, const std::string& maske, const std::string& neueEndung,
                     const std::filesystem::path& ziel);
    // Deletes the files matching mask; failures are ignored.
    static void DeleteFiles(const std::filesystem::path& ordner, const std::string& maske);

private:
    platform::Result<void> dateienInstallieren();
    // Removes the program files that older installations kept in App (they
    // are in App/bin now).
    void AlteProgrammorteRaeumen();
    // "Anlagen.CCC" (the device configuration set aside) back as "Anlagen.CNF",
    // in place of the cabinet's.
    void GeraeteKonfigurationZurueck();

    std::string text(int nr) const;
    std::filesystem::path dir() const { return m_z.installDir; }

    InstallZustand& m_z;
    InstallSicht& m_sicht;
    // The backup folder this installation made (removed again, while empty,
    // when the files cannot be installed).
    std::filesystem::path m_sicherungAngelegt;
};

// The reason an INI entry could not be written, in the wizard's language.
std::string IniFehlerGrund(const platform::Error& fehler);

// The processes of this user that run a program file of the folder (or of
// one below it): the programs of the installation being updated.
std::vector<int> LaufendeProgrammeIn(const std::filesystem::path& ordner);

// Case-insensitive match of a file name against a DOS mask with * and ?.
bool MaskePasst(const std::string& maske, const std::string& name);

}  // namespace kavro::install
