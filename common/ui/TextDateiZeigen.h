#pragma once
// Shows a text file (a readme, a protocol) to the operator: in the desktop's
// viewer when one can be started, else in a read-only text window of our
// own, so that the file is seen also on a desktop without an opener.
#include <QString>

#include <filesystem>
#include <functional>

class QUrl;
class QWidget;

namespace kavro::common::ui {

// Hands a file's address to the desktop; false when no viewer could be started.
using DesktopOeffner = std::function<bool(const QUrl& adresse)>;

enum class TextGezeigt { Desktop, EigenesFenster, NichtLesbar };

// The text of a file for the window: UTF-8 when the bytes are valid UTF-8,
// else Windows-1252 (the code page of the suite's protocol files).
QString TextDateiInhalt(const std::string& bytes);

// Shows a text in our own read-only text window (the one a file gets when the
// desktop has no viewer): for what the program says in place of a file.
void TextZeigen(const QString& titel, const QString& text, QWidget* parent = nullptr);

// Shows the file. Our own window is not modal, belongs to `parent` (or stands
// alone without one) and closes with it; it is named "TextDateiFenster".
// `oeffner` defaults to the desktop's services.
TextGezeigt TextDateiZeigen(const std::filesystem::path& datei, QWidget* parent = nullptr,
                            const DesktopOeffner& oeffner = {});

}  // namespace kavro::common::ui
