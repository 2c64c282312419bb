/*
 * Imports new audio files from a server's audio folder as songs on that server. RunNexusImport
 * picks an enabled server and checks its settings, NewAudioFiles compares the folder with the
 * filenames the server knows, and the files the user keeps selected are sent one by one. Server
 * requests run off the window thread, while dialogs, progress and the making of playlist items
 * stay on the calling one. The checks come before the backend is created, so a server that cannot
 * be used gets no request.
 */
#include "modules/Nexus/GUI/NexusImporterRun.h"

#include "modules/Nexus/GUI/NexusBackendChoice.h"
#include "modules/Nexus/GUI/TSelectItems2Form.h"
#include "modules/Nexus/INexusBackendSettings.h"
#include "modules/Nexus/TNexusBackend.h"

#include "GUI/MessageDialogs.h"
#include "GUI/RunOffTheWindowThread.h"
#include "GUI/TProgressForm.h"
#include "GUI/TSelectSingleItemForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Tools/FileTools.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Every import task of a file, as a file dropped into the program gets them.
constexpr std::uint32_t kAllImportTasks = 0x7FF;

// The audio files under the folder that no known song names, sorted.
QStringList NewAudioFiles(const Ref<IInstanceData>& iInstance, TNexusBackend& ioBackend,
                          TNexusStationType iStation, const QString& iFolder, IProgressIndicator& ioProgress) {
  ioProgress.SetCurrentItem(Translate("Retrieving existing songs..."));
  // Song filenames are appended to this directly, so it has to end in a delimiter: folder "audio/"
  // and filename "a.wav" give "audio/a.wav".
  const QString folder = IncludeTrailingPathDelimiterIfNotEmpty(ToNativePath(iFolder));
  QSet<QString> known;
  // The server may answer slowly: the windows go on meanwhile.
  std::vector<TSong> songs;
  // The lambda fills songs by reference and the loop below reads it, which relies on this call
  // returning only when the query is done.
  RunOffTheWindowThread(
      [&] { songs = ioBackend.QuerySongs({}, iStation, TNexusFixedFields{nffFilename}, true); });
  for (const TSong& song : songs) {
    const QString filename = song.Value(nffFilename);
    // A song without a filename would add the bare folder. Both sides of the comparison are
    // lowered, so "Jingle.WAV" on the server matches "jingle.wav" on disk.
    if (!filename.isEmpty()) known.insert((folder + ToNativePath(filename)).toLower());
  }

  ioProgress.SetCurrentItem(Translate("Looking for audio files..."));
  const Ref<IFactory> factory = iInstance->GetFactory();
  const Ref<IStrings> files = ScanDirectory(folder + QStringLiteral("*.*"), true);
  QStringList result;
  for (int i = 0; i < files->GetCount(); ++i) {
    const QString path = files->GetItem(i);
    if (factory->IsAudioFile(path) && !known.contains(path.toLower())) result << path;
  }
  result.sort();
  return result;
}

// The run's end, shown and kept in the station's system log.
void Tell(const Ref<IInstanceData>& iInstance, TLogCategory iCategory, const QString& iText) {
  // Logged first, so the entry does not wait for the message to be shown.
  iInstance->GetLogger()->SystemLog(iCategory, iText, false);
  ShowMessage(iText);
}

}  // namespace

void RunNexusImport(const Ref<IInstanceData>& iInstance) {
  const std::vector<Ref<INexusBackendSettings>> servers = ConfiguredNexusBackends(iInstance, true);
  if (servers.empty()) {
    Tell(iInstance, lcWarning, Translate("There are no Nexus backends configured."));
    return;
  }
  Ref<INexusBackendSettings> server = servers.front();
  // A single enabled server is taken without asking.
  if (servers.size() > 1) {
    int index = -1;
    if (!SelectSingleItemDialog(Translate("Select Nexus API"), NexusBackendCaptions(iInstance, servers), index))
      return;
    server = servers[static_cast<std::size_t>(index)];
  }
  // Master is preferred when it has an identifier, otherwise Default is used. The mapping check
  // and the song query below both use this station.
  const TNexusStationType station = server->GetStationConfig(nstMaster).ID.isEmpty() ? nstDefault : nstMaster;
  const QString audioFolder = server->GetAudioPath();
  if (audioFolder.isEmpty()) {
    Tell(iInstance, lcError, Translate("Error: Audio folder is not set."));
    return;
  }
  // Field 0 means not mapped. Without this mapping no song could be matched to a file, and files
  // already known would be offered as new.
  if (server->GetStationConfig(station).FieldID(nffFilename) == 0) {
    Tell(iInstance, lcError, Translate("Error: Filename field is not mapped."));
    return;
  }

  const TNexusBackend::TOwner backend = TNexusBackend::Create(iInstance, server);
  QStringList files;
  {
    // The block releases this progress window before the selection dialog opens.
    const auto progress = MakeRef<TProgressFormWrapper>(iInstance, true);
    progress->StartProgress();
    files = NewAudioFiles(iInstance, *backend, station, audioFolder, *progress);
    progress->StopProgress();
  }

  TSelectItems2Form select;
  const Ref<IStrings> lines = iInstance->GetFactory()->CreateStrings();
  // Lines are added in the order of files, so that GetSelected(i) below answers for files[i].
  for (const QString& file : std::as_const(files)) lines->Add(file);
  select.SetItems(lines);
  select.SelectAll();
  if (select.exec() != QDialog::Accepted) return;
  QStringList chosen;
  for (int i = 0; i < files.size(); ++i)
    if (select.GetSelected(i)) chosen << files[i];

  const auto progress = MakeRef<TProgressFormWrapper>(iInstance, false);
  progress->SetTitle(Translate("Importing..."));
  progress->SetRateMode(rmNumber);
  progress->SetMax(chosen.size());
  progress->StartProgress();
  int count = 0;
  try {
    for (const QString& file : std::as_const(chosen)) {
      progress->SetCurrentItem(file);
      // A Cancel seen while the window was updated: no file is sent after it.
      if (progress->WasCanceled()) break;
      const Ref<IPlaylistItem> item =
          CreatePlaylistItemFromFile(iInstance, file, TFileImportTasks::FromBits(kAllImportTasks));
      // The item and the song are prepared here; only the server request goes to the other thread.
      const TSong song = backend->PlaylistItemToSong(item);
      RunOffTheWindowThread([&] { backend->ImportSong(song, TNexusFixedFields::AllValues(), true); });
      // Counted before the second cancel check, because this file has been sent: a Cancel during
      // the second of five files ends the run with a count of 2.
      ++count;
      if (progress->WasCanceled()) break;
      progress->StepIt();
    }
  } catch (...) {
    // Closes the progress window before the error goes on to the caller. The closing message is
    // skipped then.
    progress->StopProgress();
    throw;
  }
  progress->StopProgress();
  // Reached after a Cancel too, with the number of files sent until then.
  Tell(iInstance, lcInfo, FormatText(Translate("%d files imported."), {count}));
}
