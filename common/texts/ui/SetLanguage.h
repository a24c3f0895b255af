#pragma once
// The language switch of KavroPage, KavroLink and Install: windows tagged
// -1000 and below take their caption, controls tagged -999 and below their
// caption and hint (the text number + 2,000), memos their lines.
#include <filesystem>

namespace kavro::texts::ui {

// Applies the current UiSprache to every window. The help file of the
// language is taken from hilfeOrdner when it exists there.
void SetLanguage(const std::filesystem::path& hilfeOrdner = {});

}  // namespace kavro::texts::ui
