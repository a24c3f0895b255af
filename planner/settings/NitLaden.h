#pragma once
// Where the NIT page's table comes from: the modulator's web interface
// ("http://" + address + "/cgi-bin/xload.cgi?L=nittable.xml") when an
// address is given, else "nit.xml" of the per-PC working folder.
//
// The fetch is one libcurl GET of that URL with no extra headers: HTTP
// errors fail, no retry, connect and total time-outs, a cap on the body.
// NitQuelleLesen blocks and may run on a worker thread; the abort flag ends
// a running transfer within a fraction of a second. NitAktualisieren then
// fills the table on the caller's thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "planner/settings/NitTabelle.h"

namespace kavro::planner::settings {

struct NitAbrufGrenzen {
  std::chrono::milliseconds Verbinden{10000};
  std::chrono::milliseconds Gesamt{30000};
  std::size_t MaxBytes = 4u << 20;
};
// The limits of this process (tests set short ones).
NitAbrufGrenzen& NitGrenzen();

// A host name or dotted IPv4 address with an optional ":port"; else false
// with the reason.
bool NitAdresseGueltig(std::string_view adresse, std::string& grund);
std::string NitUrl(std::string_view adresse);

// What was read: the source's name as the message shows it, the text, or
// the reason it could not be read. Neither: there is nothing to load (no
// address and no "nit.xml").
struct NitQuelle {
  std::string Adresse;
  std::string Quelle;
  bool Geladen = false;
  bool Fehlt = false;
  std::string Text;
  std::string Grund;
};

NitQuelle NitQuelleLesen(const std::string& adresse, const std::filesystem::path& dataUser,
                         const std::atomic<bool>* abbrechen = nullptr);

// The modulator address of the last successful refresh in this session.
std::string& NitSitzungsAdresse();

// Fills the table from what was read and saves the document as "nit.xml" in
// dataUser. The load message ("<source> konnte nicht geöffnet werden." with
// the reason) when it failed, with the table left empty; "" otherwise. On
// success the session remembers the address, the NIT counts as changed and
// the plan as pending with the note 1946.
std::string NitAktualisieren(NitTabelle& tabelle, const NitQuelle& quelle, const std::filesystem::path& dataUser);

// The table as the plan's opening left it in dataUser ("nit.xml", taken from
// the device or the archive), for the NIT page of the open plan: it is shown
// as it was saved, so nothing counts as changed and nothing is pending. False
// when there is no such file or it cannot be read; the table is then empty.
bool NitGespeichertLaden(NitTabelle& tabelle, const std::filesystem::path& dataUser, bool editierbar);

}  // namespace kavro::planner::settings
