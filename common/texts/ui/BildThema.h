#pragma once
// The icon theme of the window programs' button pictures.
namespace kavro::texts::ui {

// Sets the icon theme the program's packages install (tools/deps), with the
// freedesktop folders to search, so that buttons look alike on every machine.
void BildThemaEinrichten();

}  // namespace kavro::texts::ui
