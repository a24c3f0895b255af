// Audio archive reconciliation: brings an audio player (coder type 5) into
// step with the audio archive of the clip program KavroReel in a folder
// ("KavroReels/" with the clip list "AudClip.dat", the play list
// "AudPlay.dat" and the tree "AudTree.dat"). Clips the device lacks or holds
// in another version are sent as audio formats with their description, the
// list files follow, and clips the archive no longer holds are offered for
// deletion.
//
// Audio description that goes ahead of a clip's data (292 bytes; offsets of
// the description, numbers low byte first):
//    0 "#MPL"   4 41 23 1E 1A   8 20 (32-bit)   12 292 (32-bit)   16 0 (16-bit)
//   20 clip number (32-bit)     24 clip version (32-bit, also the header's audio word)
//   28 extension of the clip file in lower case, with its dot, 4 bytes zero-padded
//   32 the clip list's 32-bit value (record offset 521)
//   36 title, zero-terminated in 256 zeroed bytes
#pragma once

#include "devicelink/AudioClipDatei.h"
#include "devicelink/CoderLink.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FormatJob.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kavro::devicelink {

constexpr std::size_t kAudioBeschreibung = 292;
constexpr std::size_t kAudioListMax = 12999;       // entries the clip list keeps
constexpr std::uint16_t kAudioListNichtGeladen = 65535;
constexpr std::size_t kAudioGruppe = 256;          // clip numbers handed to SendAudioClip at once

// Texts by number: the inconsistent clip list and the action line of a send.
constexpr int kTextRegieInkonsistent = 5880;
constexpr int kTextAudioAbgleich = 5885;

// One clip of the clip list: number, version and the record it came from.
struct AudioListEintrag {
    std::uint32_t nummer = 0;
    std::uint8_t version = 0;
    std::uint32_t satz = 0;  // 32 bits: a long list with many deleted records passes 65,535
};

// How a reconciliation ended.
enum class AudioErgebnis {
    Ok,              // everything in step
    KeinArchiv,      // "Transmit: No Audio Archive found !"
    IndexFehler,     // the device's audio index could not be fetched
    Abgebrochen,     // cancelled by the operator, a user break or a lost link
    Unvollstaendig,  // clips missing or skipped, list files or deletions failed
};

class AudioAbgleich {
public:
    // `ordner` holds "KavroReel" and "KavroReels/".
    AudioAbgleich(TCoderLink& link, std::filesystem::path ordner);

    AudioErgebnis AudioArchivSenden();

    // The clip list, loaded on first use: true with the version when the
    // number is in it.
    bool AudioClipListe(std::uint32_t nummer, std::uint8_t& version);
    // Reads the record of the number (compared as 16 bits) into AudioRec.
    bool AudioClipSuchen(std::uint32_t nummer);

    struct GruppenErgebnis {
        bool keinerFehlt = true;  // every number was in the clip list
        bool laufEnde = false;    // cancel or break: the run ends
        bool ausgelassen = false; // a clip could not be sent and was skipped
    };
    // Sends the clips of one group (up to 256 numbers) that the device lacks
    // or holds in another version.
    GruppenErgebnis SendAudioClip(const std::vector<std::uint32_t>& gruppe);

    // The device's audio index as fetched and as updated by the sends.
    std::vector<IdxEintrag>& geraeteIndex() { return geraeteIndex_; }

    std::vector<AudioListEintrag> AudioList;
    std::uint16_t AudioListCount = kAudioListNichtGeladen;
    AudioClipBytes AudioRec{};

private:
    std::filesystem::path reels() const;
    std::filesystem::path clipListe() const;
    bool listenDateienSenden();
    bool loeschen();
    void nimmInIndex(std::uint32_t nummer, std::uint8_t version);
    bool sendeMitFragen(const std::filesystem::path& datei, std::uint32_t nummer, bool& laufEnde);

    TCoderLink& link_;
    std::filesystem::path ordner_;
    std::vector<IdxEintrag> geraeteIndex_;
    FormatJob job_;
    bool alleFehlerUeberspringen_ = false;
};

// The description of a clip (the job's prefix data and header fields).
FormatJob audioJob(const AudioClipSatz& satz, const std::filesystem::path& clipDatei);

}  // namespace kavro::devicelink
