// KavroLink's command interpreter: runs a list of command lines against one
// link (a device or a local page file), shows what it does in its action and
// message lines, writes the protocol and keeps the error flag that becomes
// the exit code. It is also the view of the links it opens. A window hosts
// it through the hooks; tests run it without one.
#pragma once

#include "apps/KavroLink/LinkBefehl.h"
#include "apps/KavroLink/LinkEinstellungen.h"
#include "apps/KavroLink/Protokoll.h"
#include "apps/KavroLink/Transporte.h"
#include "devicelink/CoderLink.h"
#include "devicelink/LinkSettings.h"
#include "devicelink/LinkView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro::kavrolink {

constexpr const char* kVersion = "3.01";
constexpr const char* kVersionsZeile = "----- KavroLink Version: 3.01 by Halvern -----";

// The command list of a run: the lines of the parameter file when the only
// argument is "/S:<file>", else the arguments. A parameter file that cannot be
// read gives an empty list and the reason in `fehler`.
std::vector<std::string> befehlsliste(const std::vector<std::string>& args, std::string* fehler = nullptr);

// Page key of a page argument: hexadecimal page 0x100..0xFFF in bits 0-15,
// an optional "." and decimal sub-page (two characters) in bits 16-23.
std::optional<std::uint32_t> seitenKey(const std::string& arg);

struct LinkHooks {
    std::function<void()> pump;            // keeps the window alive during waits
    std::function<void()> geaendert;       // a label or the gauge changed
    // Shows a question box and returns the operator's answer. Without it the
    // run has nobody to ask: the text goes to the protocol and sets the error
    // flag, and the careful answer is taken.
    std::function<devicelink::PromptAnswer(const std::string&, devicelink::PromptButtons, bool)> frage;
};

class LinkLauf : public devicelink::LinkView {
public:
    explicit LinkLauf(devicelink::LinkSettings settings = {}, std::filesystem::path protokoll = "LkProt.txt");
    ~LinkLauf() override;

    void setHooks(LinkHooks hooks) { hooks_ = std::move(hooks); }
    void setTransporte(TransportEinstellungen t) { transporte_ = std::move(t); }

    // Runs the arguments as one run; false when there was no argument
    // (the window then stays open showing the message).
    bool ausfuehren(const std::vector<std::string>& args);

    // Esc or the close button: the run stops after the current command and
    // every wait of the links ends.
    void abbrechen();
    // A termination request: as a break, and the run ends after the current
    // command, also when that command is a wait ("/W"), which a break only
    // ends. The run counts as failed.
    void beenden();
    // Whether a termination request came that the window has not yet taken
    // in (its close runs only once the box in hand has returned): asked
    // after each box and before each command, so that the answer a request
    // gave a box never lets a further command reach the device.
    void setEndeAngefragt(std::function<bool()> angefragt) { endeAngefragt_ = std::move(angefragt); }

    bool fehler() const { return fehler_; }
    bool abbruch() const { return abbruch_; }
    bool laeuft() const { return laeuft_; }
    int exitCode() const { return fehler_ ? 1 : 0; }
    bool hatLink() const { return link_ != nullptr; }
    void schliesseLink();

    // Labels and gauge.
    const std::string& aktion() const { return aktion_; }
    const std::string& meldung() const { return meldung_; }
    const std::string& iface() const { return iface_; }
    int gauge() const { return gaugePct_; }
    std::uint16_t timeOutUnit() const { return timeOut_; }
    std::uint32_t kundenNr() const { return kundenNr_; }
    const Protokoll& protokoll() const { return protokoll_; }
    // The teletext settings the jobs filled (the device kind may be set).
    LinkEinstellungen& einstellungen() { return einstellungen_; }

    // LinkView
    void setMessage(const std::string& text) override;
    std::string message() const override { return meldung_; }
    void setAction(const std::string& text) override;
    std::string action() const override { return aktion_; }
    void setGaugeMax(std::uint64_t max) override;
    void setGaugePos(std::uint64_t pos) override;
    void pump() override;
    devicelink::PromptAnswer ask(const std::string& text, devicelink::PromptButtons buttons, bool errorIcon) override;
    std::string uiText(int number) const override;

private:
    // One command; false when the run must end after it.
    bool befehl(const std::string& zeile);
    void setIFace(const std::string& text);
    void geaendert();
    // A termination request came: the run ends after the command in hand.
    bool endeEingegangen();

    void oeffneLink(const std::string& zeile);
    // The letters I, M, N, T and D: IPX, modem, null modem and ISDN.
    void oeffneGeraeteLink(char buchstabe, const std::string& zeile);
    void audioAbgleich(const std::string& zeile);
    void warten();
    void setzeDelay(const std::string& zeile);
    bool geraeteBefehl(Befehl b, const std::string& zeile);
    void formatBefehl(const std::string& zeile);
    void formatIndex(const std::string& zeile);
    bool sendeClip(const std::string& zeile);
    void playerCmd(const std::string& zeile);
    bool seitenBefehl(Befehl b, const std::string& zeile);
    void sendeSeite(const std::string& zeile);
    // Takes a page argument as the page of the command; one that does not
    // parse is refused with a message and the error flag.
    bool seiteAnnehmen(const std::string& arg);
    void nichtVorhanden(const std::string& zeile);
    // "/CM:", "/CL:", "/KI:" and "/CV:" (MischJobs.cpp).
    void mischJob(Befehl b, const std::string& zeile);
    void schliesseSeitenLink();
    void ladeDateiSchreiben(const std::filesystem::path& seitenDatei, bool fehlerMelden);
    bool istNeuerTyp() const;
    // "OK" on success, else the failure text; a failure sets the error flag.
    void melde(bool ok, const char* fehlerText);

    devicelink::LinkSettings settings_;
    TransportEinstellungen transporte_;
    Protokoll protokoll_;
    LinkHooks hooks_;
    std::function<bool()> endeAngefragt_;
    std::unique_ptr<devicelink::TCoderLink> link_;
    std::uint32_t kundenNr_ = 0;
    std::uint16_t timeOut_ = 0;
    bool abbruch_ = false;
    bool beendet_ = false;
    bool fehler_ = false;
    bool laeuft_ = false;
    // The command asked that its message is not written and no break tested.
    bool meldungAuslassen_ = false;
    // Page key of the last page argument (its sub-page is the one "/GA:" asks for).
    std::uint32_t seitenKey_ = 0;
    LinkEinstellungen einstellungen_;
    std::string aktion_, meldung_, iface_;
    std::uint64_t gaugeMax_ = 100;
    int gaugePct_ = 0;
};

}  // namespace kavro::kavrolink
