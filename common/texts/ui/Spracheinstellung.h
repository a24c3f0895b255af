#pragma once
// The language switch of KavroPlan and KavroSync: every window of the
// application and every tagged control in it is captioned again from its
// text number, hidden windows too.
namespace kavro::texts::ui {

// Sets the language offset (0 German, 10000 English), re-captions all
// windows and fills the UI-text record.
void Spracheinstellung(int offset);

}  // namespace kavro::texts::ui
