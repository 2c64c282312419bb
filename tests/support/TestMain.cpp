// main() of every test executable: a Qt application object (core, or widgets for GUI suites) and
// GoogleTest.
#include "support/TestMain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

TApplicationFactory& TestApplicationFactory() {
  static TApplicationFactory factory = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    return std::make_unique<QCoreApplication>(argc, argv);
  };
  return factory;
}

int main(int argc, char** argv) {
  // Tests switch the time zone (TTimeZoneScope) while other threads of the instance may read the
  // environment. Replacing a variable that exists swaps one pointer; adding one may move the whole
  // environment under a reader's feet. So TZ exists from the start, naming what an unset TZ means.
  setenv("TZ", ":/etc/localtime", 0);
  ::testing::InitGoogleTest(&argc, argv);
  auto application = TestApplicationFactory()(argc, argv);
  return RUN_ALL_TESTS();
}
