/*
 * Blocks its caller for at least dauer while handling Qt events, so other slots can run before it
 * returns.
 */
#include "exchange/ui/WartenMitEreignissen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace kavro::exchange::ui {

void WartenMitEreignissen(std::chrono::milliseconds dauer) {
  QElapsedTimer uhr;
  uhr.start();
  while (uhr.elapsed() < dauer.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

}  // namespace kavro::exchange::ui
