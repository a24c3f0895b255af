#pragma once
// UI texts by number for KavroPage, KavroLink and Install.
//
// The language is one setting, [Manager] Language of the program INI
// (0 German, 1 English, 2 English again), read once at start. Text N is
// string entry N + language x 10,000.
#include "common/texts/TextTabelle.h"

#include <filesystem>
#include <string>

namespace kavro::texts {

int UiSprache();
void UiSpracheSetzen(int sprache);

// Reads the language once at start: [Manager] Language of the program INI
// (default 0).
void UiSpracheLaden(const std::filesystem::path& iniDatei);

// The string table of the running program: KavroPage and KavroLink use the
// editor table (the default), Install its own.
TextSatz SprachSatz();
void SprachSatzSetzen(TextSatz satz);

// The string entry of that id (German 1..9999, English from 10,000, the
// second English copy from 20,000), at most 254 characters; empty when there
// is none.
std::string LoadResText(int id);

// Text nr in the current language.
std::string GetLangText(int nr);

// Text nr in the given language. KavroPlan's page-file routines use the
// editor's texts with language 0 (German) always.
std::string GetLangText(int nr, int sprache);

// The help file of a language: "KavroW.HLP" for 0, "KavroWe.HLP" otherwise.
std::string HilfeDateiName(int sprache);

// The application's help file. HilfeDateiWaehlen makes the help file of the
// current language in folder the application's help file when it exists;
// otherwise the previous one stays.
std::filesystem::path AnwendungsHilfeDatei();
void HilfeDateiWaehlen(const std::filesystem::path& folder);

}  // namespace kavro::texts
