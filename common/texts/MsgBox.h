#pragma once
// The message boxes of KavroPlan and KavroSync, and where their texts go
// while boxes are switched off.
//
// Every box goes through one presenter: the window library installs one that
// shows real boxes; a test installs one that answers from a script. While
// MeldungenErlaubt is off (unattended sends) MsgBox writes its text to the
// log and answers 0 without showing anything.
#include <functional>
#include <string>
#include <string_view>

namespace kavro::texts {

// Button sets, icons and answers keep the numbers the callers compare with.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
inline constexpr unsigned kMbTastenMaske = 0xF;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbIconMaske = 0xF0;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
// The buttons of the device-in-use question: force the connection, connect
// read-only (Cancel answers kIdCancel).
inline constexpr int kIdErzwingen = 46;
inline constexpr int kIdSchreibgeschuetzt = 45;

// What a box shows.
struct BoxAnfrage
{
    enum class Art {
        Standard,   // the standard message box: text, caption, flags
        EigeneBox,  // the own box with a check box (TEigeneBox)
        Schreibschutz,  // the device-in-use question: force, read-only, cancel
    };
    Art art = Art::Standard;
    std::string text;
    std::string caption;
    unsigned flags = kMbOk;
    // Own box only:
    std::string checkCaption;
    bool checkVisible = false;
    std::string jaCaption;
    std::string neinCaption;
    bool neinVisible = true;
    // Device-in-use question: button set 3 = force / read-only / cancel, 2 =
    // force / cancel; the captions of the three buttons (jaCaption and
    // neinCaption above for the first two). The box answers kIdErzwingen,
    // kIdSchreibgeschuetzt or kIdCancel.
    int tastenSatz = 0;
    std::string abbrechenCaption;
};

struct BoxAntwort
{
    int ergebnis = 0;      // the button (kIdYes ...), 0 when nothing was shown
    bool checked = false;  // the check box of the own box
};

using BoxPresenter = std::function<BoxAntwort(const BoxAnfrage&)>;
using LogSenke = std::function<void(const std::string&)>;

// The presenter that shows boxes. Without one, no box can be shown: the
// text is logged and 0 is the answer.
void BoxPresenterSetzen(BoxPresenter presenter);

// Where texts go that are not shown (the program's log).
void LogSenkeSetzen(LogSenke senke);
void LogSchreibenUeberSenke(const std::string& text);

// Boxes allowed (initially off until the main window is shown).
bool MeldungenErlaubt();
void MeldungenErlaubtSetzen(bool erlaubt);

// Boolean settings of [Einstellungen] in the per-PC settings that the boxes
// read and write (LoeschenNachfragen, ExceptionAnzeigen). The program plugs
// in its settings file at start; without it the defaults are used and
// nothing is stored.
struct EinstellungsZugriff
{
    std::function<bool(std::string_view key, bool standard)> lesen;
    std::function<void(std::string_view key, bool wert)> schreiben;
};
void EinstellungsZugriffSetzen(EinstellungsZugriff zugriff);

// The trace text of the last action of a grid or timer, added to exception
// reports.
void LetzteAktionSetzen(std::string text);
std::string LetzteAktion();

// Shows any box through the presenter; 0 while boxes are switched off
// (nothing is shown or logged then).
int BoxAnfragen(const BoxAnfrage& anfrage);

// OK box captioned with text 1024.
int MsgBox(std::string_view text);
// The standard box; an empty caption becomes "Kavro".
int MsgBox(std::string_view text, std::string_view caption, unsigned flags);
// MsgBox with text 1022 directly before the text.
int MsgBoxFehler(std::string_view text);

// The own box with Yes and No and a check box; shown also while boxes are
// switched off.
int MsgBoxMitCheck(std::string_view text, std::string_view caption, std::string_view checkCaption,
                   bool& checked, bool checkVisible);
// The same with one OK button.
int MsgBoxMitCheckOKButton(std::string_view text, std::string_view caption, std::string_view checkCaption,
                           bool& checked, bool checkVisible);

// The delete question: unless immerFragen, answers Yes at once when the
// setting LoeschenNachfragen is off, and afterwards stores the opposite of
// the check box ("Nachfrage nicht wieder anzeigen", text 1671).
int MsgBoxLoeschen(std::string_view text, std::string_view caption, bool checkVisible, bool immerFragen);

// The report of an exception that reached the application: shown when the
// setting ExceptionAnzeigen is on, otherwise only logged.
struct FehlerQuelle
{
    std::string klasse;  // the kind of the sender
    std::string name;    // the sender's name
};
std::string FehlerBericht(std::string_view meldung, std::string_view elternKlasse, std::string_view klasse,
                          const FehlerQuelle& sender);
void Fehlerhandler(const FehlerQuelle& sender, const std::exception& fehler);

int BoolZuInt(bool wert);

}  // namespace kavro::texts
