// What a connection object shows and asks while it works: the caller's
// message line and action line, the progress gauge, questions to the
// operator, UI texts by number and the message pump that keeps a window
// alive during waits. Windows implement it; tests and console runs use the
// do-nothing defaults or record what is shown.
#pragma once

#include <cstdint>
#include <string>

namespace kavro::devicelink {

// The buttons of a question. "All" answers this question and every later one
// of the same kind; "Retry" asks for the failed step once more.
enum class PromptButtons { YesCancel, YesNo, YesNoIgnore, Ok, YesCancelAll, YesCancelRetryAll };
enum class PromptAnswer { None, Yes, No, Cancel, Ignore, Ok, Retry, All };

class LinkView {
public:
    virtual ~LinkView() = default;

    virtual void setMessage(const std::string& /*text*/) {}
    virtual std::string message() const { return {}; }
    virtual void setAction(const std::string& /*text*/) {}
    virtual std::string action() const { return {}; }
    virtual void setGaugeMax(std::uint64_t /*max*/) {}
    virtual void setGaugePos(std::uint64_t /*pos*/) {}

    // Keeps the window responsive during waits; may set UserBreak.
    virtual void pump() {}

    // A question or a notice box; None when no box can be shown.
    virtual PromptAnswer ask(const std::string& /*text*/, PromptButtons /*buttons*/, bool /*errorIcon*/) {
        return PromptAnswer::None;
    }

    // UI text by number in the chosen language; empty when the host has none.
    virtual std::string uiText(int /*number*/) const { return {}; }
};

// The view used when a caller gives none.
LinkView& nullView();

}  // namespace kavro::devicelink
