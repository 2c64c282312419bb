#pragma once

#include <functional>
#include <memory>

class QCoreApplication;

// Creates the application object for main(); GUI suites replace it with a QApplication.
using TApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int&, char**)>;
TApplicationFactory& TestApplicationFactory();
