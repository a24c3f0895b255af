// A link view that records what the link shows and answers questions with a
// preset answer.
#pragma once

#include "devicelink/LinkView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kavro::devicelink::test {

// Stands in for the user interface in link tests: it shows nothing and keeps the texts the link
// hands over, in call order. A test runs the link first and searches the lists afterwards.
// Questions never block, because ask stores the text and returns the preset answer at once,
// whatever buttons are offered. A test that needs an answer other than None therefore sets it
// before the link asks.
class RecordingView : public LinkView {
public:
    void setMessage(const std::string& text) override { messages.push_back(text); }
    void setAction(const std::string& text) override {
        actions.push_back(text);
        current = text;
    }
    std::string action() const override { return current; }
    void setGaugeMax(std::uint64_t max) override { gaugeMax = max; }
    void setGaugePos(std::uint64_t pos) override { gaugePos = pos; }
    PromptAnswer ask(const std::string& text, PromptButtons, bool) override {
        questions.push_back(text);
        return answer;
    }
    // Turns the number into a text, so 12 gives "<12>" and a test can tell by number which text
    // was used.
    std::string uiText(int number) const override { return "<" + std::to_string(number) + ">"; }

    // Matches a part of any message so far, not just the last one.
    bool saidMessage(const std::string& part) const {
        return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
    }
    bool saidAction(const std::string& part) const {
        return std::any_of(actions.begin(), actions.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; });
    }

    std::vector<std::string> messages;
    std::vector<std::string> actions;
    std::vector<std::string> questions;
    std::string current;
    std::uint64_t gaugeMax = 0;
    std::uint64_t gaugePos = 0;
    PromptAnswer answer = PromptAnswer::None;
};

}  // namespace kavro::devicelink::test
