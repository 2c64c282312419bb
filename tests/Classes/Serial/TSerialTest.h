#pragma once

#include "Classes/Serial/TSerialPortManager.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "support/TObjectModelTest.h"

// Serial ports without a running instance: a dispatcher of its own, the test clock and a
// configuration store in the test's folder.
class TSerialTest : public TObjectModelFolderTest {
protected:
  // Writes the "serial" category and makes a manager that reads it.
  Ref<TSerialPortManager> Manager(const QByteArray& iSerialIni);
};
