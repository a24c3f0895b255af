#pragma once
// Texts from outside the program (a device's answers, a holder's PC name,
// file and item names, a server's replies) go into labels and boxes. A
// QLabel left at its default format takes any text that looks like HTML as
// HTML: "<h1>x</h1>" shows as a heading, "<img src=...>" loads a local file.
// Every label of the program therefore shows its text as written; a label
// meant for markup (a link) says so with setTextFormat(Qt::RichText).
class QCoreApplication;
class QLabel;

namespace kavro::texts::ui {

// From now on every label of the application shows plain text once it is
// first shown, unless it was set to rich text on purpose.
void NurTextInstallieren(QCoreApplication& anwendung);

// The same for one label at once (before it is shown, for a label whose
// size is worked out from its text).
void NurText(QLabel& label);

}  // namespace kavro::texts::ui
