#pragma once
// The actions of KavroConv in the order the driver tests their flags: the
// first selected one runs.
#include <span>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

struct ActionRow {
    const char* name;
    bool (*selected)(const Settings& settings);
    // Gets the input description (each action takes its own copy) and the
    // live settings (actions that work on copies take them by value).
    void (*run)(const InputInfo& input, Settings& settings);
};

std::span<const ActionRow> ActionTable();

}  // namespace kavro::conv
