// KavroLink's window: action and message lines, the gauge and Cancel. It
// hosts the interpreter, turns Esc and the close button into a break and
// keeps the exit code.
#pragma once

#include "apps/KavroLink/LinkLauf.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <string_view>

namespace kavro::common::ui {
class ProgrammEnde;
}

namespace kavro::kavrolink {

// True when windows of the Qt platform plug-in of that name reach no screen
// ("offscreen", "minimal"): a run there has nobody to answer a box.
bool ohneBildschirm(std::string_view plattform);

class LinkFenster : public QWidget {
    Q_OBJECT
public:
    explicit LinkFenster(LinkLauf& lauf, QWidget* parent = nullptr);

    // The run shows no boxes: their texts go to the protocol and set the
    // error flag (a run nobody watches must not wait for a click).
    void ohneBoxen();

    // A termination request breaks the running command (as closing the
    // window does) and ends the program in order, whatever box shows: no
    // further command runs, also none after the box the request answered.
    void endeVerdrahten(common::ui::ProgrammEnde& ende);

    // Runs the arguments; true when the window should close at once.
    bool starte(const std::vector<std::string>& args);
    int exitCode() const { return lauf_.exitCode(); }

    QLabel* aktionLabel() const { return action_; }
    QLabel* meldungLabel() const { return msg_; }
    QPushButton* closeBtn() const { return closeBtn_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void closeBtnClick();
    // A question of the links or the audio reconciliation as a message box.
    devicelink::PromptAnswer frage(const std::string& text, devicelink::PromptButtons knoepfe, bool fehler);
    void zeige();

    LinkLauf& lauf_;
    QLabel* action_;
    QLabel* msg_;
    QLabel* iface_;
    QProgressBar* gauge_;
    QPushButton* closeBtn_;
    bool schliessenGewuenscht_ = false;
};

}  // namespace kavro::kavrolink
