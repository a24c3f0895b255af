/*
 * Finds UI texts by number for one process-wide language and string table, both held in atomics.
 * GetLangText folds the language into the entry number; LoadResText splits it again into language
 * and text number and shortens the result. The help file path has a mutex of its own, since a path
 * cannot be an atomic.
 */
#include "common/texts/Language.h"

#include "common/texts/TextTabelle.h"
#include "platform/IniFile.h"

#include <atomic>
#include <mutex>
#include <system_error>

namespace kavro::texts {

namespace {

std::atomic<int> g_uiSprache{0};
std::atomic<TextSatz> g_satz{TextSatz::Editor};
std::mutex g_hilfeMutex;
std::filesystem::path g_hilfeDatei;

constexpr size_t kMaxZeichen = 254;

// Cuts a UTF-8 text after max characters (never inside a character).
std::string aufZeichenKuerzen(std::string text, size_t max)
{
    size_t zeichen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only first bytes count: a two-byte
        // umlaut counts once.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (zeichen == max) {
            text.resize(i);
            return text;
        }
        ++zeichen;
    }
    return text;
}

}  // namespace

int UiSprache()
{
    return g_uiSprache.load();
}

void UiSpracheSetzen(int sprache)
{
    g_uiSprache.store(sprache);
}

void UiSpracheLaden(const std::filesystem::path& iniDatei)
{
    UiSpracheSetzen(platform::IniFile(iniDatei).readInteger("Manager", "Language", 0));
}

TextSatz SprachSatz()
{
    return g_satz.load();
}

void SprachSatzSetzen(TextSatz satz)
{
    g_satz.store(satz);
}

std::string LoadResText(int id)
{
    const TextTabelle& tabelle = TextTabelle::eingebaut();
    std::string text;
    // Example: 7 is German text 7; 10007 and 20007 both become English text 7. The id 10000 itself
    // and ids from 30000 on give an empty text.
    if (id > 0 && id < 10000)
        text = tabelle.text(g_satz.load(), id, TextSprache::Deutsch);
    else if (id > 10000 && id < 30000)
        text = tabelle.text(g_satz.load(), id % 10000, TextSprache::Englisch);
    return aufZeichenKuerzen(std::move(text), kMaxZeichen);
}

std::string GetLangText(int nr)
{
    return GetLangText(nr, g_uiSprache.load());
}

std::string GetLangText(int nr, int sprache)
{
    // A number above 10000 would otherwise land among the entries of the next language.
    if (nr <= 0 || nr >= 10000 || sprache < 0)
        return {};
    return LoadResText(nr + sprache * 10000);
}

std::string HilfeDateiName(int sprache)
{
    return sprache == 0 ? "KavroW.HLP" : "KavroWe.HLP";
}

std::filesystem::path AnwendungsHilfeDatei()
{
    std::lock_guard lock(g_hilfeMutex);
    return g_hilfeDatei;
}

void HilfeDateiWaehlen(const std::filesystem::path& folder)
{
    std::filesystem::path datei = folder / HilfeDateiName(UiSprache());
    std::error_code ec;
    // With the error code overload, a failing file check counts as no file instead of throwing.
    if (std::filesystem::is_regular_file(datei, ec)) {
        std::lock_guard lock(g_hilfeMutex);
        g_hilfeDatei = datei;
    }
}

}  // namespace kavro::texts
