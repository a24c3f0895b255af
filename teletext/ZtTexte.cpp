#include "teletext/ZtTexte.h"

namespace kavro::teletext {

platform::Error ZtFehler(int textNr, const std::string& arg) {
  // The text itself is looked up by number where it is shown; the argument
  // (a file name, a page number, a limit) travels in the text.
  return platform::Error{textNr, arg};
}

}  // namespace kavro::teletext
