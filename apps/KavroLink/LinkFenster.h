// KavroLink's window: action and message lines, the gauge and Cancel. It
// hosts the interpreter, turns Esc and the close button into a break and
// keeps the exit code.
#pragma once

#include "apps/KavroLink/LinkLauf.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace kavro::kavrolink {

class LinkFenster : public QWidget {
    Q_OBJECT
public:
    explicit LinkFenster(LinkLauf& lauf, QWidget* parent = nullptr);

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
