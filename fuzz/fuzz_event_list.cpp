// Event list files (the scheduled events of a station), read as the playout reads them at its start.
#include "FuzzInput.h"
#include "FuzzInstance.h"

#include "Playlist/IEventList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const QString filename = FuzzRootFolder().filePath(QStringLiteral("events.xml"));
  {
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(FuzzBytes(iData, iSize));
  }
  try {
    const Ref<IEventList> events = CreateEventList(FuzzInstance());
    events->LoadFromFile(filename);
    (void)events->GetNextExecution();
  } catch (const Exception&) {
  }
  TMessageActivity::WaitUntilIdle();
  return 0;
}
