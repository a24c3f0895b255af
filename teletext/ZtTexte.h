#pragma once
// Errors of the page model that name a UI text by number: the code is the
// text number, the text the message with its argument filled in.
#include <string>

#include "platform/Result.h"

namespace kavro::teletext {

// Code of an error that carries its own text instead of a text number.
inline constexpr int kFehlerOhneTextNr = -1;

platform::Error ZtFehler(int textNr, const std::string& arg = {});

}  // namespace kavro::teletext
