/*
 * Sends message boxes to a presenter installed at run time, or their text to a log sink when there
 * is none. The box functions fill a BoxAnfrage that zeigen hands over; yes/no settings also go
 * through installed callbacks. One mutex guards these callbacks and the last action text.
 * Callbacks are copied under the lock and called after its release, so a callback may itself use
 * the functions here without a deadlock.
 */
#include "common/texts/MsgBox.h"

#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace kavro::texts {

namespace {

std::mutex g_mutex;
BoxPresenter g_presenter;
LogSenke g_logSenke;
EinstellungsZugriff g_einstellungen;
std::string g_letzteAktion;
// False at start, so MsgBox only logs until MeldungenErlaubtSetzen(true) is called.
std::atomic<bool> g_meldungenErlaubt{false};

BoxPresenter presenter()
{
    std::lock_guard lock(g_mutex);
    return g_presenter;
}

bool einstellungLesen(std::string_view key, bool standard)
{
    std::function<bool(std::string_view, bool)> lesen;
    {
        std::lock_guard lock(g_mutex);
        lesen = g_einstellungen.lesen;
    }
    return lesen ? lesen(key, standard) : standard;
}

void einstellungSchreiben(std::string_view key, bool wert)
{
    std::function<void(std::string_view, bool)> schreiben;
    {
        std::lock_guard lock(g_mutex);
        schreiben = g_einstellungen.schreiben;
    }
    if (schreiben)
        schreiben(key, wert);
}

// Shows a box through the presenter; without one the text is logged.
BoxAntwort zeigen(const BoxAnfrage& anfrage)
{
    BoxPresenter p = presenter();
    if (!p) {
        LogSchreibenUeberSenke(anfrage.text);
        return {};
    }
    return p(anfrage);
}

std::string klassenName(const std::type_info& typ)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter; if demangling
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typ.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typ.name());
}

// Overwrites checked with the box's answer; its value on entry is not passed on. MeldungenErlaubt
// is not asked here, so these boxes reach the presenter even while MsgBox only logs.
int eigeneBox(std::string_view text, std::string_view caption, std::string_view checkCaption, bool& checked,
              bool checkVisible, bool mitNein)
{
    BoxAnfrage a;
    a.art = BoxAnfrage::Art::EigeneBox;
    a.text = text;
    a.caption = caption;
    a.checkCaption = checkCaption;
    a.checkVisible = checkVisible;
    if (mitNein) {
        // Captions set in PVariablen win over the texts of the current language.
        a.jaCaption = PVariablen.Ja.empty() ? GetTextSprache(1624) : PVariablen.Ja;
        a.neinCaption = PVariablen.Nein.empty() ? GetTextSprache(1625) : PVariablen.Nein;
    } else {
        a.jaCaption = PVariablen.OK.empty() ? GetTextSprache(557) : PVariablen.OK;
    }
    a.neinVisible = mitNein;
    BoxAntwort antwort = zeigen(a);
    checked = antwort.checked;
    return antwort.ergebnis;
}

}  // namespace

void BoxPresenterSetzen(BoxPresenter p)
{
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(p);
}

void LogSenkeSetzen(LogSenke senke)
{
    std::lock_guard lock(g_mutex);
    g_logSenke = std::move(senke);
}

void LogSchreibenUeberSenke(const std::string& text)
{
    LogSenke senke;
    {
        std::lock_guard lock(g_mutex);
        senke = g_logSenke;
    }
    if (senke && !text.empty())
        senke(text);
}

bool MeldungenErlaubt()
{
    return g_meldungenErlaubt.load();
}

void MeldungenErlaubtSetzen(bool erlaubt)
{
    g_meldungenErlaubt.store(erlaubt);
}

void EinstellungsZugriffSetzen(EinstellungsZugriff zugriff)
{
    std::lock_guard lock(g_mutex);
    g_einstellungen = std::move(zugriff);
}

void LetzteAktionSetzen(std::string text)
{
    std::lock_guard lock(g_mutex);
    g_letzteAktion = std::move(text);
}

std::string LetzteAktion()
{
    std::lock_guard lock(g_mutex);
    return g_letzteAktion;
}

int BoxAnfragen(const BoxAnfrage& anfrage)
{
    // Returns 0 without a log entry, whereas MsgBox logs its text in the same state.
    if (!MeldungenErlaubt())
        return 0;
    return zeigen(anfrage).ergebnis;
}

int MsgBox(std::string_view text)
{
    return MsgBox(text, GetTextSprache(1024), kMbOk);
}

int MsgBox(std::string_view text, std::string_view caption, unsigned flags)
{
    if (!MeldungenErlaubt()) {
        LogSchreibenUeberSenke(std::string(text));
        return 0;
    }
    BoxAnfrage a;
    a.text = text;
    a.caption = caption.empty() ? "Kavro" : std::string(caption);
    a.flags = flags;
    return zeigen(a).ergebnis;
}

int MsgBoxFehler(std::string_view text)
{
    return MsgBox(GetTextSprache(1022) + std::string(text));
}

int MsgBoxMitCheck(std::string_view text, std::string_view caption, std::string_view checkCaption, bool& checked,
                   bool checkVisible)
{
    return eigeneBox(text, caption, checkCaption, checked, checkVisible, true);
}

int MsgBoxMitCheckOKButton(std::string_view text, std::string_view caption, std::string_view checkCaption,
                           bool& checked, bool checkVisible)
{
    return eigeneBox(text, caption, checkCaption, checked, checkVisible, false);
}

int MsgBoxLoeschen(std::string_view text, std::string_view caption, bool checkVisible, bool immerFragen)
{
    // A stored false stands for deleting without asking, so no box is shown and the result is
    // kIdYes. With immerFragen the setting is neither read nor changed.
    if (!immerFragen && !einstellungLesen("LoeschenNachfragen", true))
        return kIdYes;
    bool checked = false;
    int ergebnis = MsgBoxMitCheck(text, caption, GetTextSprache(1671), checked, checkVisible);
    // Ticking the box stores false, and the next call without immerFragen returns kIdYes at once.
    // The value is stored whichever button closed the box.
    if (!immerFragen)
        einstellungSchreiben("LoeschenNachfragen", !checked);
    return ergebnis;
}

std::string FehlerBericht(std::string_view meldung, std::string_view elternKlasse, std::string_view klasse,
                          const FehlerQuelle& sender)
{
    std::string s = "Exception: ";
    s += meldung;
    s += " Parent: ";
    s += elternKlasse;
    s += " durch Typ: ";
    s += klasse;
    s += " bei ";
    s += sender.klasse;
    s += " Name ";
    s += sender.name;
    s += "\n";
    // LetzteAktion locks g_mutex, so this function must not be called while that mutex is held.
    s += LetzteAktion();
    return s;
}

void Fehlerhandler(const FehlerQuelle& sender, const std::exception& fehler)
{
    // typeid on the reference gives the dynamic type, so a std::runtime_error is reported under
    // its own name although the parameter is a std::exception.
    std::string bericht = FehlerBericht(fehler.what(), "std::exception", klassenName(typeid(fehler)), sender);
    // Off by default. Even when it is on, MsgBox sends the report to the log while messages are
    // not allowed.
    if (einstellungLesen("ExceptionAnzeigen", false))
        MsgBox(bericht);
    else
        LogSchreibenUeberSenke(bericht);
}

int BoolZuInt(bool wert)
{
    return wert ? 1 : 0;
}

}  // namespace kavro::texts
