// "/AA": the audio archive reconciliation of the current folder. Without a
// current link it opens a UDP link first: the customer number stands from
// character 5 up to the first comma, the device address after the comma
// (without one the device search finds it).
#include "apps/KavroLink/LinkArgumente.h"
#include "apps/KavroLink/LinkLauf.h"

#include "devicelink/AudioArchiv.h"
#include "devicelink/CoderSearch.h"
#include "devicelink/UdpLink.h"

#include <arpa/inet.h>

namespace kavro::kavrolink {

namespace dl = devicelink;

namespace {

constexpr std::uint16_t kAudioTimeOut = 18;
// Customer numbers below this are no device's: the reconciliation uses the default one.
constexpr long long kKleinsteKundenNr = 100;

}  // namespace

void LinkLauf::audioAbgleich(const std::string& zeile) {
    if (!link_) {
        const auto komma = zeile.find(',');
        // 1-based position of the comma; before position 6 the whole rest is the number.
        const bool ohneKomma = komma == std::string::npos || komma + 1 < 6;
        const std::string kdText = ohneKomma ? ab(zeile, 5) : zeile.substr(4, komma - 4);
        std::string adresse = komma == std::string::npos ? std::string() : zeile.substr(komma + 1);
        long long kdNr = zahl(kdText).value_or(0);
        kundenNr_ = static_cast<std::uint32_t>(kdNr);
        if (adresse.empty()) {
            setIFace("Suche IP-ADR: ");
            const auto gefunden = dl::SucheCoder(this, static_cast<int>(kdNr), kAudioTimeOut, settings_);
            if (!gefunden) {
                // The search said "Coder not found!": there is nobody to reconcile.
                fehler_ = true;
                return;
            }
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &*gefunden, text, sizeof text);
            adresse = text;
        }
        if (kdNr < kKleinsteKundenNr) {
            kdNr = settings_.resetGuard;
            kundenNr_ = static_cast<std::uint32_t>(kdNr);
        }
        setIFace("UDP IP: " + adresse);
        link_ = std::make_unique<dl::TUdpLink>(adresse, 0, this, static_cast<int>(kdNr), kAudioTimeOut, settings_);
    }
    if (!link_->LoggedIn) {
        fehler_ = true;  // the link left its reason in the message line
        return;
    }
    setAction("Audio-Abgleich: " + std::to_string(kundenNr_));
    dl::AudioAbgleich abgleich(*link_, std::filesystem::current_path());
    switch (abgleich.AudioArchivSenden()) {
    case dl::AudioErgebnis::Ok: setMessage("OK"); break;
    case dl::AudioErgebnis::KeinArchiv:
        setMessage("Transmit: No Audio Archive found !");
        fehler_ = true;
        break;
    case dl::AudioErgebnis::Unvollstaendig:
        setMessage("Audio reconciliation incomplete");
        fehler_ = true;
        break;
    case dl::AudioErgebnis::IndexFehler:
    case dl::AudioErgebnis::Abgebrochen: fehler_ = true; break;  // the link's message stays
    }
}

}  // namespace kavro::kavrolink
