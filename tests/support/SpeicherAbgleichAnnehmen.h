#pragma once
// The device memory comparison that an opening shows when the device holds
// items the catalogue does not know: answered "OK" (its proposals taken), as
// an operator who opens a device with content for the first time does.
#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kavro::testsupport {

// Watches for the dialog while `eltern` lives and presses its "OK" once offered.
inline void SpeicherAbgleichAnnehmen(QObject* eltern)
{
    auto* t = new QTimer(eltern);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != "GeraeteSpeicherAblgeichen" || !w->isVisible())
            return;
        if (auto* ok = w->findChild<QPushButton*>("btnOK"); ok && ok->isEnabled())
            ok->click();
    });
    t->start();
}

}  // namespace kavro::testsupport
