// An iTunes library file ("iTunes Music Library.xml", a property list) as the iTunes database reads
// it when it connects: its tracks and playlists.
#include "FuzzInput.h"
#include "FuzzInstance.h"

#include "modules/MiscDatabases/TiTunesDatabase.h"
#include "Classes/Base/Exception.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QFile>

namespace {

// The reading without the database's connection thread, which would cost more than the reading.
class TFuzziTunesDatabase : public TiTunesDatabase {
public:
  using TiTunesDatabase::DoConnect;
  using TiTunesDatabase::DoDisconnect;
  using TiTunesDatabase::TiTunesDatabase;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  static const Ref<TFuzziTunesDatabase> database = MakeRef<TFuzziTunesDatabase>(FuzzInstance());
  const QString filename = FuzzRootFolder().filePath(QStringLiteral("iTunes Music Library.xml"));
  {
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(FuzzBytes(iData, iSize));
  }
  database->SetFilename(filename);
  try {
    database->DoConnect();
  } catch (const Exception&) {
  }
  database->DoDisconnect();
  // The database's change messages are handled before the next input, so that they do not pile up.
  TMessageActivity::WaitUntilIdle();
  return 0;
}
