#pragma once
// The one-line input box beside the message boxes (common/texts/MsgBox.h):
// a caption, a prompt and the text the field starts with. It has a presenter
// of its own in the same scheme: the window library shows an input dialog, a
// test answers from a script.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::texts {

// The text typed when the box closed with OK; nothing on Cancel.
using EingabePresenter =
    std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                             const std::string& vorgabe)>;
void EingabePresenterSetzen(EingabePresenter presenter);

// True and the text typed on OK; false on Cancel or without a presenter
// (text then stays as it was). Shown also while message boxes are switched
// off: the operator asked for it.
bool InputQuery(std::string_view caption, std::string_view prompt, std::string& text);

}  // namespace kavro::texts
