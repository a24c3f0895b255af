#include "common/texts/ui/KnopfTexte.h"

#include <cstring>

#include "common/texts/Language.h"

namespace kavro::texts {

namespace {

struct Paar {
  const char* englisch;
  const char* deutsch;
};

// The source texts of Qt's standard buttons.
constexpr Paar kKnoepfe[] = {
    {"OK", "OK"},
    {"Cancel", "Abbrechen"},
    {"&Yes", "&Ja"},
    {"&No", "&Nein"},
    {"Yes to &All", "Ja, &alle"},
    {"N&o to All", "N&ein, keine"},
    {"Help", "Hilfe"},
    {"Close", "Schlie\u00dfen"},
    {"Abort", "Abbruch"},
    {"Retry", "Wiederholen"},
    {"Ignore", "Ignorieren"},
    {"Save", "Speichern"},
    {"Save All", "Alle speichern"},
    {"Open", "\u00d6ffnen"},
    {"Discard", "Verwerfen"},
    {"Apply", "\u00dcbernehmen"},
    {"Reset", "Zur\u00fccksetzen"},
    {"Restore Defaults", "Standard"},
};

}  // namespace

QString DeutscherKnopfText(const QString& englisch) {
  for (const Paar& p : kKnoepfe)
    if (englisch == QLatin1String(p.englisch)) return QString::fromUtf8(p.deutsch);
  return {};
}

QString TKnopfTexte::translate(const char* context, const char* sourceText, const char*, int) const {
  // Only the standard buttons, and only while the interface is German.
  if (!context || !sourceText || std::strcmp(context, "QPlatformTheme") != 0) return {};
  if (texts::UiSprache() != 0) return {};
  return DeutscherKnopfText(QString::fromUtf8(sourceText));
}

}  // namespace kavro::texts
