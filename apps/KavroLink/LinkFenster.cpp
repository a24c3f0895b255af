/*
 * Shows the state of a LinkLauf and feeds the operator's input back into it. The run works on the
 * window's own thread: its pump hook processes events in the middle of a command, so key, click
 * and close handlers can run while starte is still on the stack. They therefore only set break
 * flags, and a close during a run is put off until starte returns. The run is held by reference
 * and must outlive the window's use of it.
 */
#include "apps/KavroLink/LinkFenster.h"

#include "common/ui/ProgrammEnde.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>

#include <utility>
#include <vector>

namespace kavro::kavrolink {

LinkFenster::LinkFenster(LinkLauf& lauf, QWidget* parent)
    : QWidget(parent),
      lauf_(lauf),
      action_(new QLabel(this)),
      msg_(new QLabel(this)),
      iface_(new QLabel(this)),
      gauge_(new QProgressBar(this)),
      closeBtn_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("KavroLink  ") + QString::fromLatin1(kVersion));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(354, 131);
    action_->setObjectName(QStringLiteral("Action"));
    msg_->setObjectName(QStringLiteral("Msg"));
    closeBtn_->setObjectName(QStringLiteral("CloseBtn"));
    action_->setWordWrap(true);
    action_->setMinimumWidth(282);
    // Matches LinkLauf::gauge(), which is a percentage capped at 100.
    gauge_->setRange(0, 100);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Aktion: "), this), 0, 0);
    grid->addWidget(action_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Meldung:"), this), 1, 0);
    grid->addWidget(msg_, 1, 1);
    auto* ifaceTitel = new QLabel(QStringLiteral("Interface: "), this);
    ifaceTitel->hide();
    iface_->hide();
    grid->addWidget(ifaceTitel, 2, 0);
    grid->addWidget(iface_, 2, 1);
    grid->addWidget(gauge_, 3, 0, 1, 2);
    grid->addWidget(closeBtn_, 4, 1, Qt::AlignRight);
    connect(closeBtn_, &QPushButton::clicked, this, &LinkFenster::closeBtnClick);
    // The order is that of LinkHooks: pump, geaendert, frage.
    lauf_.setHooks({[] { QApplication::processEvents(); }, [this] { zeige(); },
                    [this](const std::string& text, devicelink::PromptButtons knoepfe, bool fehler) {
                        return frage(text, knoepfe, fehler);
                    }});
}

bool ohneBildschirm(std::string_view plattform) { return plattform == "offscreen" || plattform == "minimal"; }

// Replaces the whole hook set, so pump and display are passed again. With frage empty,
// LinkLauf::ask takes its path without a box and returns None.
void LinkFenster::ohneBoxen() { lauf_.setHooks({[] { QApplication::processEvents(); }, [this] { zeige(); }, {}}); }

void LinkFenster::endeVerdrahten(common::ui::ProgrammEnde& ende) {
    // Polled by the run after a box and around each command, because the callback below may come
    // only after the box has returned.
    lauf_.setEndeAngefragt([] { return common::ui::ProgrammEnde::Eingegangen(); });
    // beenden must come before close: closeEvent alone sets a plain break, which a "/W" clears
    // again, and the run would go on with its next command.
    ende.SchliessenSetzen([this] {
        // Not the operator's break: no further command runs, also after a wait.
        lauf_.beenden();
        if (isVisible()) close();
    });
}

devicelink::PromptAnswer LinkFenster::frage(const std::string& text, devicelink::PromptButtons knoepfe, bool fehler) {
    using devicelink::PromptAnswer;
    using devicelink::PromptButtons;
    QMessageBox box(fehler ? QMessageBox::Critical : QMessageBox::Question, windowTitle(),
                    QString::fromStdString(text), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("Frage"));
    // In each list of more than one button the second entry is Cancel or No; the fallback at the
    // end relies on this order.
    std::vector<std::pair<const char*, PromptAnswer>> liste;
    switch (knoepfe) {
    case PromptButtons::YesCancel: liste = {{"Yes", PromptAnswer::Yes}, {"Cancel", PromptAnswer::Cancel}}; break;
    case PromptButtons::YesNo: liste = {{"Yes", PromptAnswer::Yes}, {"No", PromptAnswer::No}}; break;
    case PromptButtons::YesNoIgnore:
        liste = {{"Yes", PromptAnswer::Yes}, {"No", PromptAnswer::No}, {"Ignore", PromptAnswer::Ignore}};
        break;
    case PromptButtons::Ok: liste = {{"OK", PromptAnswer::Ok}}; break;
    case PromptButtons::YesCancelAll:
        liste = {{"Yes", PromptAnswer::Yes}, {"Cancel", PromptAnswer::Cancel}, {"All", PromptAnswer::All}};
        break;
    case PromptButtons::YesCancelRetryAll:
        liste = {{"Yes", PromptAnswer::Yes},
                 {"Cancel", PromptAnswer::Cancel},
                 {"Retry", PromptAnswer::Retry},
                 {"All", PromptAnswer::All}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, PromptAnswer>> knoepfeImFenster;
    for (const auto& [titel, antwort] : liste) {
        // Each list has at most one reject button, which lets QMessageBox take it as the answer to
        // Esc.
        const auto rolle = antwort == PromptAnswer::Cancel || antwort == PromptAnswer::No ? QMessageBox::RejectRole
                                                                                          : QMessageBox::AcceptRole;
        QPushButton* knopf = box.addButton(QString::fromLatin1(titel), rolle);
        knopf->setObjectName(QString::fromLatin1(titel));
        knoepfeImFenster.emplace_back(knopf, antwort);
    }
    box.exec();
    for (const auto& [knopf, antwort] : knoepfeImFenster) {
        if (box.clickedButton() == knopf) return antwort;
    }
    // Closed without a button: the careful answer.
    return liste.size() > 1 ? liste[1].second : PromptAnswer::Ok;
}

// Reads all four values afresh on every change, so it needs no word of which one changed.
void LinkFenster::zeige() {
    action_->setText(QString::fromStdString(lauf_.aktion()));
    msg_->setText(QString::fromStdString(lauf_.meldung()));
    iface_->setText(QString::fromStdString(lauf_.iface()));
    gauge_->setValue(lauf_.gauge());
}

// ausfuehren returns false only for an empty argument list; the window then stays open with the
// message, unless a close was asked for during the run.
bool LinkFenster::starte(const std::vector<std::string>& args) {
    const bool liste = lauf_.ausfuehren(args);
    zeige();
    return liste || schliessenGewuenscht_;
}

// Esc is not passed on to QWidget. During "/W" the break ends just the wait, and the run continues
// with the following command.
void LinkFenster::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        lauf_.abbrechen();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The test must stand before abbrechen, which sets the very flag it reads; the other way round the
// first click would already close. A second click during a run ends in closeEvent, which defers
// the close.
void LinkFenster::closeBtnClick() {
    // The first click breaks the run, the second closes the window.
    if (lauf_.abbruch() || !lauf_.laeuft()) close();
    lauf_.abbrechen();
}

void LinkFenster::closeEvent(QCloseEvent* event) {
    if (lauf_.laeuft()) {
        // The link is still in use: break the run and close when it is over.
        schliessenGewuenscht_ = true;
        lauf_.abbrechen();
        event->ignore();
        return;
    }
    lauf_.schliesseLink();
    event->accept();
}

}  // namespace kavro::kavrolink
