/*
 * Puts up a modal choice for a mixing formula and turns the answer into a MischformelWahl.
 * MischformelFragen creates the dialog for one question, lets it run and reads Ergebnis() before
 * it goes out of scope. Ergebnis() combines two states: the dialog result decides whether anything
 * was chosen, and only then do the radio buttons say what.
 */
#include "planner/settings/ui/TMischformel.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "common/ui/FensterHelferUi.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

template <class W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    texts::ui::textTagSetzen(w, nr);
    return w;
}

}  // namespace

TMischformel::TMischformel(QWidget* parent) : QDialog(parent)
{
    setObjectName("Mischformel");
    setWindowTitle(text(1798));
    texts::ui::textTagSetzen(this, 1798);
    setModal(true);
    lblCaption = getaggt(new QLabel(text(1799), this), "lblCaption", 1799);
    QFont fett = lblCaption->font();
    fett.setBold(true);
    lblCaption->setFont(fett);
    optMischformelKorrigieren = getaggt(new QRadioButton(text(1800), this), "optMischformelKorrigieren", 1800);
    optVideotextdeaktivieren = getaggt(new QRadioButton(text(1801), this), "optVideotextdeaktivieren", 1801);
    optVideotextdeaktivieren->hide();
    optOhneVideotextSenden = getaggt(new QRadioButton(text(1803), this), "optOhneVideotextSenden", 1803);
    btnOK = getaggt(new QPushButton(text(1802), this), "btnOK", 1802);
    btnAbbrechen = getaggt(new QPushButton(text(690), this), "btnAbbrechen", 690);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnAbbrechen);
    knoepfe->addSpacing(40);
    knoepfe->addWidget(btnOK);
    knoepfe->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(optMischformelKorrigieren);
    layout->addWidget(optVideotextdeaktivieren);
    layout->addWidget(optOhneVideotextSenden);
    layout->addLayout(knoepfe);
    // The small box is at least as wide as its title needs.
    setMinimumWidth(common::ui::TitelMindestBreite(this));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TMischformel::showEvent(QShowEvent* ereignis)
{
    // Runs on each show. The radio buttons share one parent and so exclude each other, which means
    // ticking this one also clears a choice left from an earlier show.
    optMischformelKorrigieren->setChecked(true);
    // Horizontally on the main window, vertically on the screen.
    if (QWidget* haupt = parentWidget()) {
        const QScreen* bildschirm = haupt->screen();
        // Example: on a screen 1080 high starting at 0, center().y() is 539, so a dialog 200 high
        // gets its top at 539 - 100 = 439. Without a screen the current y is kept.
        const int oben = bildschirm ? bildschirm->geometry().center().y() - height() / 2 : this->y();
        move(haupt->geometry().center().x() - width() / 2, oben);
    }
    QDialog::showEvent(ereignis);
}

MischformelWahl TMischformel::Ergebnis() const
{
    // A dialog closed by its window button, or not accepted by `zeigen`, has the result Rejected
    // and counts as cancelled whatever is ticked.
    if (result() != QDialog::Accepted)
        return MischformelWahl::Abbrechen;
    if (optVideotextdeaktivieren->isChecked())
        return MischformelWahl::Deaktivieren;
    if (optOhneVideotextSenden->isChecked())
        return MischformelWahl::OhneVideotext;
    // The correction is the fallback, so it is also the answer when no option is ticked.
    return MischformelWahl::Korrigieren;
}

MischformelWahl MischformelFragen(QWidget* parent, const std::function<void(TMischformel& dialog)>& zeigen)
{
    TMischformel dialog(parent);
    // An explicit hide() lasts when the dialog itself is shown later, so the operator cannot tick
    // this option.
    dialog.optOhneVideotextSenden->hide();
    if (zeigen)
        zeigen(dialog);
    else
        dialog.exec();
    return dialog.Ergebnis();
}

}  // namespace kavro::planner::settings::ui
