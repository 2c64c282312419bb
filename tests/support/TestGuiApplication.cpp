// Linked into GUI test executables: main() then starts a QApplication on the offscreen platform, so
// windows are created and drawn without a display.
#include "support/TestMain.h"

#include <QApplication>

#include <cstdlib>

namespace {

const bool kGuiApplicationInstalled = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TestApplicationFactory() = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    return std::make_unique<QApplication>(argc, argv);
  };
  return true;
}();

}  // namespace
