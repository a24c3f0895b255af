#pragma once
// The text numbers of the main window's menus, menu items and tool buttons,
// by object name. Tagged with them, the objects take the texts of the chosen
// UI language whenever the language is applied (SetLanguage).
#include <QObject>
#include <span>

namespace kavro::teletext::editor {

struct TextZuordnung {
  const char* objekt;
  int nr;
};

std::span<const TextZuordnung> MainFormTexte();

// Tags every object below `wurzel` that the table names; the number of
// objects tagged.
int TexteZuordnen(QObject& wurzel);

}  // namespace kavro::teletext::editor
