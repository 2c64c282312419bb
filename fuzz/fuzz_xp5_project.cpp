// A console project file (".xp5") as the DHD remote reads it: the faders and fader channels of one
// console. The first byte picks the console's number, the rest is the file.
#include "FuzzInput.h"

#include "modules/DHD/TDHDXP5.h"

#include "Classes/Base/Exception.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  static QTemporaryDir folder;
  const QString filename = folder.filePath(QStringLiteral("project.xp5"));
  {
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(FuzzBytes(iData + 1, iSize - 1));
  }
  TDHDXP5 project;
  try {
    project.Load(filename, iData[0] % 4);
  } catch (const Exception&) {
  }
  return 0;
}
