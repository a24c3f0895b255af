#include "common/texts/ui/BildThema.h"

#include <QByteArray>
#include <QDir>
#include <QIcon>
#include <QStringList>

namespace kavro::texts::ui {

namespace {

// The theme the program's packages install (tools/deps/debian-packages.txt).
constexpr const char* kEigenesThema = "Tango";

}  // namespace

void BildThemaEinrichten()
{
    // The theme is set, not taken from the desktop: the offscreen and bare
    // X11 platforms name none, and a desktop's theme may hold a name only
    // as a picture Qt cannot draw (GNOME's pre-rendered symbolic icons).
    // So the buttons look the same on every machine.
    // The offscreen platform searches only the program's resources: the
    // freedesktop folders are added (the user's, then $XDG_DATA_DIRS).
    QStringList pfade = QIcon::themeSearchPaths();
    const auto dazu = [&pfade](const QString& p) {
        if (!p.isEmpty() && !pfade.contains(p))
            pfade << p;
    };
    dazu(QDir::homePath() + QStringLiteral("/.icons"));
    const QByteArray eigene = qgetenv("XDG_DATA_HOME");
    dazu((eigene.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QString::fromLocal8Bit(eigene)) +
         QStringLiteral("/icons"));
    QByteArray daten = qgetenv("XDG_DATA_DIRS");
    if (daten.isEmpty())
        daten = "/usr/local/share:/usr/share";
    for (const QString& d : QString::fromLocal8Bit(daten).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dazu(d + QStringLiteral("/icons"));
    QIcon::setThemeSearchPaths(pfade);
    QIcon::setThemeName(QString::fromLatin1(kEigenesThema));
    QIcon::setFallbackThemeName(QString::fromLatin1(kEigenesThema));
}

}  // namespace kavro::texts::ui
