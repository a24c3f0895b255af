#pragma once
// Where sending a plan leaves its copies: the backup folder of the run and
// the archive's Data folder. A copy that fails is tried again (three tries
// in all, a pause of 1 s between them); a copy that still fails is logged and
// noted for the run's error text, without failing what it belonged to.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::exchange {

// The pause between two tries of a copy and after each page-file copy
// (1 s). Empty: a plain sleep; tests put in their own.
using SendenPause = std::function<void(std::chrono::milliseconds)>;
void SendenPauseSetzen(SendenPause pause);
void SendenWarten(std::chrono::milliseconds dauer);

inline constexpr int KopierVersuche = 3;

// Copies quelle to ziel, up to KopierVersuche tries. After the last failed
// try the failure is logged and its text kept (SicherungsFehler).
bool SicherungKopieren(const std::filesystem::path& quelle, const std::filesystem::path& ziel);

// The texts of the copies that failed since the list was last emptied.
std::vector<std::string>& SicherungsFehler();

// Writes the four device memory lists of the open device into the working
// folder ("Files.txt" not for a virtual device); failures are logged.
void SpeicherListenSchreiben();

// The archive's Data folder (Duplikat_Data = Duplikat + "/Data"), created
// when missing; false when the device has no archive folder or it is gone.
bool ArchivDataBereitstellen();

// Copies the four memory lists of the working folder into a folder.
void SpeicherListenKopieren(const std::filesystem::path& ziel);

// Fills the backup folder of a send: the device's page files (teletext
// editing on), the device INI (once), "PlaySCR.dat", "@EPG_Data.csv" (EPG on),
// the four lists, the directory cache as "Steuerdaten.txt", "nit.xml" and
// "nit.csv". Writes the device kind, cluster size and firmware into the
// device INI first. Nothing when the folder does not exist.
void SicherungsOrdnerFuellen(const std::filesystem::path& ordner);

}  // namespace kavro::exchange
