/*
 * Translates Qt's own button and file-chooser texts into German from fixed tables. Qt asks the
 * installed translator with a context and a source text; the translator first finds out whether
 * German is wanted, then the context picks one table, which is searched for an exact match. A null
 * result leaves the text to other translators or to the English source. Because the language is
 * asked on each call, a switch needs no new translator.
 */
#include "common/texts/ui/KnopfTexte.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstring>

#include "common/texts/Language.h"

namespace kavro::texts {

namespace {

struct Paar {
  const char* englisch;
  const char* deutsch;
};

// The source texts of Qt's standard buttons (the generic and the GNOME theme).
constexpr Paar kKnoepfe[] = {
    {"OK", "OK"},
    {"&OK", "&OK"},
    {"Cancel", "Abbrechen"},
    {"&Cancel", "&Abbrechen"},
    {"&Yes", "&Ja"},
    {"&No", "&Nein"},
    {"Yes to &All", "Ja, &alle"},
    {"N&o to All", "N&ein, keine"},
    {"Help", "Hilfe"},
    {"Close", "Schlie\u00dfen"},
    {"&Close", "&Schlie\u00dfen"},
    {"Close without Saving", "Schlie\u00dfen ohne Speichern"},
    {"Abort", "Abbruch"},
    {"Retry", "Wiederholen"},
    {"Ignore", "Ignorieren"},
    {"Save", "Speichern"},
    {"&Save", "&Speichern"},
    {"Save All", "Alle speichern"},
    {"Open", "\u00d6ffnen"},
    {"Discard", "Verwerfen"},
    {"Apply", "\u00dcbernehmen"},
    {"Reset", "Zur\u00fccksetzen"},
    {"Restore Defaults", "Standard"},
};

// The folder and file chooser's own texts.
constexpr Paar kWahl[] = {
    {"Find Directory", "Verzeichnis suchen"},
    {"Open", "\u00d6ffnen"},
    {"Save As", "Speichern unter"},
    {"&Choose", "&Ausw\u00e4hlen"},
    {"&Open", "\u00d6&ffnen"},
    {"&Save", "&Speichern"},
    {"&Rename", "&Umbenennen"},
    {"&Delete", "&L\u00f6schen"},
    {"Show &hidden files", "&Versteckte Dateien anzeigen"},
    {"&New Folder", "&Neuer Ordner"},
    {"New Folder", "Neuer Ordner"},
    {"Directory:", "Verzeichnis:"},
    {"File &name:", "Datei&name:"},
    {"Look in:", "Suchen in:"},
    {"Files of type:", "Dateien des Typs:"},
    {"Recent Places", "Zuletzt besucht"},
    {"Back", "Zur\u00fcck"},
    {"Forward", "Vor"},
    {"Parent Directory", "\u00dcbergeordnetes Verzeichnis"},
    {"Create New Folder", "Neuen Ordner erstellen"},
    {"List View", "Liste"},
    {"Detail View", "Details"},
};

// The chooser's column titles.
constexpr Paar kSpalten[] = {
    {"Name", "Name"},
    {"Size", "Gr\u00f6\u00dfe"},
    {"Type", "Typ"},
    {"Kind", "Art"},
    {"Date Modified", "\u00c4nderungsdatum"},
};

// Compares the whole English text, mnemonic mark included: in kKnoepfe "&Yes" finds "&Ja", while
// "Yes" has no row and gives a null QString, which Qt takes as "not translated".
template <std::size_t N>
QString suchen(const Paar (&tabelle)[N], const QString& englisch) {
  for (const Paar& p : tabelle)
    if (englisch == QLatin1String(p.englisch)) return QString::fromUtf8(p.deutsch);
  return {};
}

// The QPointer turns null when the application object deletes the translator as its child, so a
// later install does not touch a dead one.
QPointer<TKnopfTexte>& installiert() {
  static QPointer<TKnopfTexte> t;
  return t;
}

}  // namespace

TKnopfTexte::TKnopfTexte(QObject* parent, std::function<bool()> deutsch)
    : QTranslator(parent), deutsch_(std::move(deutsch)) {}

QString DeutscherKnopfText(const QString& englisch) { return suchen(kKnoepfe, englisch); }

QString DeutscherQtText(const char* kontext, const QString& englisch) {
  if (!kontext) return {};
  // Both theme contexts share the button table. The context has to be settled before the search,
  // since "Open" or "&Save" stands in more than one table.
  if (std::strcmp(kontext, "QPlatformTheme") == 0 || std::strcmp(kontext, "QGnomeTheme") == 0)
    return suchen(kKnoepfe, englisch);
  if (std::strcmp(kontext, "QFileDialog") == 0) return suchen(kWahl, englisch);
  if (std::strcmp(kontext, "QFileSystemModel") == 0) return suchen(kSpalten, englisch);
  return {};
}

QString TKnopfTexte::translate(const char* context, const char* sourceText, const char*, int) const {
  if (!sourceText) return {};
  // Without a callback UiSprache decides, where 0 is German.
  const bool deutsch = deutsch_ ? deutsch_() : texts::UiSprache() == 0;
  if (!deutsch) return {};
  return DeutscherQtText(context, QString::fromUtf8(sourceText));
}

void KnopfTexteInstallieren(std::function<bool()> deutsch) {
  QPointer<TKnopfTexte>& t = installiert();
  // The old translator is taken out and deleted before its successor is installed, so the two
  // never answer side by side; on the first call t is null and the delete does nothing.
  if (t) QCoreApplication::removeTranslator(t);
  delete t.data();
  t = new TKnopfTexte(QCoreApplication::instance(), std::move(deutsch));
  QCoreApplication::installTranslator(t);
}

}  // namespace kavro::texts
