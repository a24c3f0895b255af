#pragma once
// Errors of the page model that name a UI text by number: the code is the
// text number, the text the message in the current language with its
// argument (a file name, a page number, a limit) put in for "%s" / "%d".
#include <string>

#include "platform/Result.h"

namespace kavro::teletext {

// Code of an error that carries its own text instead of a text number.
inline constexpr int kFehlerOhneTextNr = -1;
// Code of a job the operator cancelled.
inline constexpr int kAbgebrochen = -2;

// Text `nr` with the argument put in for its first "%s" or "%d" (appended
// when the text has neither).
std::string ZtText(int textNr, const std::string& arg = {});

platform::Error ZtFehler(int textNr, const std::string& arg = {});

// True for the page-file messages that are shown as information rather than
// as errors: the file in use (109), pages 100 and 999 (9), read errors and
// the save and close checks of the page file.
bool IstHinweis(const platform::Error& e);

}  // namespace kavro::teletext
