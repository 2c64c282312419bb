/*
 * Makes a port manager that reads a serial configuration written to the test's own folder.
 */
#include "TSerialTest.h"

#include "Classes/Config/TLocalSettings.h"

#include <QDir>

Ref<TSerialPortManager> TSerialTest::Manager(const QByteArray& iSerialIni) {
  QDir().mkpath(TempPath("config"));
  // Written first, so that the text is in place when the manager reads it.
  WriteTempFile("config/serial.ini", iSerialIni);
  auto settings = std::make_shared<const TLocalSettings>(WriteTempFile("LocalSettings.ini", {}), "HOST",
                                                         TProgramVersion{7, 2, 0, 0});
  return MakeRef<TSerialPortManager>(fInstance, MakeRef<TIniFileConfiguration>(TempPath("config"), settings));
}
