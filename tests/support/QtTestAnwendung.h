#pragma once
// The QApplication of a window test program, started one way everywhere:
// either the test program's own main holds it around all tests, or the first
// test that needs it starts it and it stays until the process ends (a
// QApplication destroyed among the statics would outlive Qt's own thread data).
// Tests run on Qt's offscreen platform (QT_QPA_PLATFORM=offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "support/QtThreadsEnde.h"

namespace kavro::testsupport {

// Starts the program's QApplication unless one runs already.
inline void QtAnwendungStarten() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  QtThreadsAmEndeBeenden();
}

// The main of a window test program: every test runs inside one QApplication.
inline int QtTestsAusfuehren(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The same for a test program whose windows live until the program's event
// loop ends (they go on aboutToQuit): after the tests the loop runs once, so
// that they go while Qt still stands.
inline int QtTestsMitSchleifenendeAusfuehren(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int ergebnis = RUN_ALL_TESTS();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  QApplication::exec();
  return ergebnis;
}

}  // namespace kavro::testsupport
