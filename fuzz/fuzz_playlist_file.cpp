// Playlist files as users and other programs hand them over: the native XML (".trp") and JSON
// (".trpj") forms, M3U with its directives, and CSV. The first byte picks the form, the rest is
// the file. Files named inside are not opened (no import tasks): what is fuzzed is the reading.
#include "FuzzInput.h"
#include "FuzzInstance.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QFile>

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (iSize == 0) return 0;
  static const std::array<const char*, 4> extensions = {"trp", "trpj", "m3u", "csv"};
  const QString filename =
      FuzzRootFolder().filePath(QStringLiteral("input.") + QLatin1String(extensions[iData[0] % extensions.size()]));
  {
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(FuzzBytes(iData + 1, iSize - 1));
  }
  const Ref<TInstanceData>& instance = FuzzInstance();
  try {
    const Ref<IPlaylistImporter> importer =
        InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(instance, filename));
    const Ref<IPlaylist> playlist = importer->LoadPlaylist(filename, {}, {}, {});
    (void)playlist->GetDuration();
  } catch (const Exception&) {
  }
  // The items' change messages are handled before the next input, so that they do not pile up.
  TMessageActivity::WaitUntilIdle();
  return 0;
}
