// main() of every test executable: a Qt application object (core, or widgets for GUI suites) and
// GoogleTest.
#include "support/TestMain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TApplicationFactory& TestApplicationFactory() {
  static TApplicationFactory factory = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    return std::make_unique<QCoreApplication>(argc, argv);
  };
  return factory;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto application = TestApplicationFactory()(argc, argv);
  return RUN_ALL_TESTS();
}
