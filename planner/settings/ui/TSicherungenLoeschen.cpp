/*
 * Asks before surplus backup folders are deleted and lets the operator switch the question off.
 * Fragen() puts the count into the text and blocks until the dialog closes. The check box acts at
 * once: its click writes the flag and reports it, whether or not OK follows.
 */
#include "planner/settings/ui/TSicherungenLoeschen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "planner/settings/SicherungenLoeschen.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

}  // namespace

TSicherungenLoeschen::TSicherungenLoeschen(QWidget* parent) : QDialog(parent)
{
    setObjectName("SicherungenLoeschen");
    setWindowTitle(text(1154));
    texts::ui::textTagSetzen(this, 1154);
    setModal(true);
    // Untagged, unlike the other texts: AnzahlSetzen() replaces this one with the text for the
    // actual count.
    lblTitel = new QLabel(text(1155), this);
    lblTitel->setObjectName("lblTitel");
    chkNachfrage = new QCheckBox(text(1157), this);
    chkNachfrage->setObjectName("chkNachfrage");
    texts::ui::textTagSetzen(chkNachfrage, 1157);
    btnOK = new QPushButton(text(1156), this);
    btnOK->setObjectName("btnOK");
    texts::ui::textTagSetzen(btnOK, 1156);
    btnOK->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitel);
    l->addWidget(chkNachfrage);
    l->addWidget(btnOK, 0, Qt::AlignHCenter);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(chkNachfrage, &QCheckBox::clicked, this, [this] { chkNachfrageClick(); });
}

void TSicherungenLoeschen::AnzahlSetzen(std::int32_t anzahl)
{
    lblTitel->setText(QString::fromStdString(SicherungenLoeschenText(anzahl)));
}

bool TSicherungenLoeschen::Fragen(std::int32_t anzahl)
{
    AnzahlSetzen(anzahl);
    return exec() == QDialog::Accepted;
}

void TSicherungenLoeschen::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    FormShow();
}

void TSicherungenLoeschen::FormShow()
{
    // Override cursors form a stack, so they are popped one by one until the normal pointer is
    // back; a wait cursor set by the caller would otherwise stay over the question. They are not
    // put back afterwards.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TSicherungenLoeschen::chkNachfrageClick()
{
    // Ticking the box switches the prompt off, so the flag is its opposite: ticked stores false.
    const bool nachfrage = !chkNachfrage->isChecked();
    common::Zustand().pfad.SicherungNachfrage = nachfrage;
    if (NachfrageGeaendert)
        NachfrageGeaendert(nachfrage);
}

}  // namespace kavro::planner::settings::ui
