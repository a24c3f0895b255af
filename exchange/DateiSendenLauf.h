#pragma once
// Inside a content send: the state one call carries from step to step, and
// the steps themselves, each in the file that names it:
//   DateiSendenPruefungen  the file, the clip limit, the connection, device
//                          and archive space, sub number and target number
//   DateiSendenFormat      the format of the file and the file number
//   DateiSendenKonvertieren  the KavroMux run
//   DateiSendenDirekt      the transfer over the session's connection
//   DateiSendenUebergabe   the transfer handed to KavroSync (newer devices)
//   DateiSendenErsetzen    the temporary number of a replacement and its
//                          renumbering, the standard picture's size rule
//   DateiSendenArchiv      the archive copy and its tag
//   DateiSendenEintrag     the catalogue record, its large thumbnail and
//                          the device lists
// A step returns false when the send ends there; it has then set the code
// and the text.
#include "exchange/DateiSenden.h"
#include "exchange/SitzungsAnzeige.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kavro::exchange {

struct SendeLauf {
  SendeLauf(DateiSendenDaten& daten, SitzungsAnzeige& label, const DateiSendenUmgebung& u)
      : d(daten), anzeige(label), umgebung(u) {}

  DateiSendenDaten& d;
  SitzungsAnzeige& anzeige;
  const DateiSendenUmgebung& umgebung;

  std::filesystem::path quelle;  // the file as given (audio items take their thumbnail from it)
  std::int32_t ziel = 0;         // the number the file goes to the device under
  std::uint16_t dateiNr = 0;     // sub number, format and rate code together
  std::int32_t rateCode = 25;
  double fps = 25.0;
  bool konvertiert = false;
  bool audio = false;
  bool geraetOnline = false;     // not an offline device
  bool konvertieren = false;     // step 10 runs
  bool uebergabe = false;        // the device gets the file through KavroSync
  bool archivModus = false;      // working on the device through its archive (no device step)
  bool immerNeu = false;         // number -1: the record is always a new one
  std::int32_t zeit = 0;         // the record's Zeit (frames at the item's rate)

  // The routine's pause (the surroundings' own, else pumping sleep).
  void warten(std::chrono::milliseconds dauer) const;
  // Sets the code and the text.
  void fehler(TDateiUebertragenError code, std::string text);
  // "Error while DateiSenden-><number> "<file>" <text>" into Log.txt.
  void fehlerLoggen(const std::string& text) const;
};

// A UI text by number in the operator's language.
std::string SendeText(int nr);

bool SendenPruefen(SendeLauf& lauf);      // steps 1 to 5, 7 and 8
bool FormatFestlegen(SendeLauf& lauf);    // step 9
bool Konvertieren(SendeLauf& lauf);       // step 10
void DateiNrFestlegen(SendeLauf& lauf);   // step 11
void ArchivModusFestlegen(SendeLauf& lauf);  // step 6, instead of 7 to 14
bool DirektSenden(SendeLauf& lauf);       // step 12, over the own connection
bool UebergabeSenden(SendeLauf& lauf);    // step 12, handed to KavroSync
bool ErsatzNummerWaehlen(SendeLauf& lauf);        // step 8: the target number of a replacement
bool StandardbildGroessePruefen(SendeLauf& lauf); // step 13
void ErsetzenAbschliessen(SendeLauf& lauf);       // step 14
// Deletes the format just sent under the target number (when the reloaded
// device memory list has it) and reloads the list.
void GesendetesLoeschen(SendeLauf& lauf);
void OfflineWerte(SendeLauf& lauf);       // step 15
void ArchivKopieSchreiben(SendeLauf& lauf);  // step 16
std::int32_t EintragSchreiben(SendeLauf& lauf);  // step 17
bool ListenSchreiben(SendeLauf& lauf);    // step 20

// The archive copy of the item: "<archive>/<number %.4d>.ts" (converted) or
// ".mpg"; empty when the device has no archive folder.
std::filesystem::path ArchivKopie(std::int32_t nummer, bool konvertiert);

}  // namespace kavro::exchange
