#pragma once
// The mixing-formula dialog "Videotext-Mischformel": asks what to do with a
// faulty teletext mixing formula. "Bearbeiten des Videotextes deaktivieren"
// stays hidden; callers hide "ohne Videotext senden" before showing it, so
// the correction is what the operator confirms or cancels.
#include <QDialog>

#include <functional>

#include "planner/settings/VideotextSeite.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace kavro::planner::settings::ui {

class TMischformel : public QDialog
{
    Q_OBJECT
public:
    explicit TMischformel(QWidget* parent = nullptr);

    // The outcome after the dialog closed: Cancel, or the ticked option.
    MischformelWahl Ergebnis() const;

    QLabel* lblCaption;
    QRadioButton* optMischformelKorrigieren;
    QRadioButton* optVideotextdeaktivieren;
    QRadioButton* optOhneVideotextSenden;
    QPushButton* btnOK;
    QPushButton* btnAbbrechen;

protected:
    void showEvent(QShowEvent* ereignis) override;
};

// Shows the dialog without "ohne Videotext senden" (the callers' form):
// modally, or through `zeigen` when given (a test answers it there).
MischformelWahl MischformelFragen(QWidget* parent, const std::function<void(TMischformel& dialog)>& zeigen = {});

}  // namespace kavro::planner::settings::ui
