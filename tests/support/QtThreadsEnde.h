#pragma once
// Qt's threads of a test program end with its tests: once the last test ran,
// while Qt still stands, windows handed to deleteLater go (with the threads
// they hold, as a folder model's gatherer) and the threads of Qt's global
// pool (which image conversions and scaling use) are joined. No thread is
// left running into the program's exit, where it would meet the statics
// going, or a pool thread that ends by itself would meet the leak check
// stopping every thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace kavro::testsupport {

class QtThreadsEnde : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
  }
};

// Arranges the above once per test program; a test's SetUp may call it.
inline void QtThreadsAmEndeBeenden() {
  static bool angemeldet = false;
  if (angemeldet) return;
  angemeldet = true;
  ::testing::UnitTest::GetInstance()->listeners().Append(new QtThreadsEnde);
}

}  // namespace kavro::testsupport
