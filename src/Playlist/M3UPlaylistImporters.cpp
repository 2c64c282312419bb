/*
 * Loads an M3U file into a new playlist and keeps playlists that include others from recursing
 * without end. A load first enters its file in a per-thread chain, then checks the file's size and
 * entry count, and only then lets the reader fill the playlist. Included playlists come back
 * through the same load on the same thread, so the chain holds the files still open above them.
 * The concrete importers differ in their registered attributes and in the URL-encoding flag handed
 * to the reader.
 */
#include "Playlist/M3UPlaylistImporters.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/M3UPlaylistExporters.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistStorageAttributes.h"
#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Playlist/TM3UPlaylistReader.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QFileInfo>

namespace {

// The M3U files being read on this thread, outermost first: includes and embedded playlists load
// through the factory, so the chain crosses importer objects.
thread_local QStringList tM3UFilesBeingRead;

// Keeps one file in the chain for as long as its load runs. The entry goes away on return and on
// an exception alike, so a playlist may include the same file twice in a row, but not within
// itself.
class TM3UIncludeScope {
public:
  TM3UIncludeScope(const Ref<IInstanceData>& iInstance, const QString& iFilename) {
    const QFileInfo info(iFilename);
    // The canonical path makes one file reached by a relative name or a link compare equal. It is
    // empty for a file that does not exist, hence the absolute path in that case.
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (tM3UFilesBeingRead.contains(path))
      throw Exception(FormatText(Translate("Playlist includes itself: %s"), {iFilename}));
    // The size counts the files already open, the outermost included, so at most kMaxIncludeDepth
    // are read at once.
    if (tM3UFilesBeingRead.size() >= TBaseM3UPlaylistImporter::kMaxIncludeDepth) {
      // The error item stands where the include was; the log says which file was left out, and
      // with it everything that file would have included.
      if (const Ref<ILogger> logger = iInstance->GetLogger())
        logger->SystemLog(
            lcWarning,
            FormatText(Translate("Playlist %s left out: playlists are included more than %d deep (in %s)"),
                       {iFilename, TBaseM3UPlaylistImporter::kMaxIncludeDepth, tM3UFilesBeingRead.last()}),
            false);
      throw Exception(FormatText(Translate("Playlists are included too deeply: %s"), {iFilename}));
    }
    // Appended only after both checks: when the constructor throws, the destructor does not run,
    // and an entry made earlier would stay in the chain.
    tM3UFilesBeingRead.append(path);
  }
  ~TM3UIncludeScope() { tM3UFilesBeingRead.removeLast(); }
  TM3UIncludeScope(const TM3UIncludeScope&) = delete;
  TM3UIncludeScope& operator=(const TM3UIncludeScope&) = delete;
};

}  // namespace

const TInstanceObjectClass& TBaseM3UPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseM3UPlaylistImporter, TBasePlaylistImporter>(
      QStringLiteral("TBaseM3UPlaylistImporter"), {});
  return info;
}

Ref<IPlaylist> TBaseM3UPlaylistImporter::DoLoadPlaylist(const QString& iFilename,
                                                        const TReferenceDatabase& iReferenceDatabase,
                                                        TFileImportTasks iFileImportTasks,
                                                        const Ref<IProgressIndicator>& iProgressIndicator) {
  // Stands before the try block, so its errors leave this call without the "Error loading" prefix.
  const TM3UIncludeScope scope(Instance(), iFilename);
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  try {
    const QFileInfo info(iFilename);
    // Checked before ReadLines brings the whole file into memory.
    if (info.size() > kMaxFileSize)
      throw Exception(FormatText(Translate("The file is larger than %d bytes."), {kMaxFileSize}));
    const QStringList lines = TLineBasedPlaylistImporter::ReadLines(iFilename, lfeDetect);
    // The entries are counted from the lines alone, before the reader creates an item for them.
    CheckPlaylistFileEntries(iFilename, CountLinePlaylistEntries(lines));
    TM3UPlaylistReader reader(Instance(), info.absolutePath(), fURLEncoded, iFileImportTasks,
                              iReferenceDatabase, iProgressIndicator);
    // Gathers the reader's additions into one update, which ends with the try block, before the
    // playlist is returned.
    const TUpdateGuard guard(*playlist);
    reader.Read(lines, playlist);
  } catch (const EAbort&) {
    // Passed on as it is, since the last handler would turn it into a plain Exception and callers
    // could no longer tell an abort from a failure.
    throw;
  } catch (const EPlaylistTooLarge&) {
    // It names the file the load started with, and ends that load too.
    throw;
  } catch (const Exception& error) {
    throw Exception(QStringLiteral("Error loading ") + iFilename + QStringLiteral(": ") + error.Message());
  }
  return playlist;
}

const TInstanceObjectClass& TM3UPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TM3UPlaylistImporter, TBaseM3UPlaylistImporter>(
      QStringLiteral("TM3UPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("M3U")), ClassDescriptionAttribute(QStringLiteral("M3U Playlist")),
       SupportsExtensionAttribute(QStringLiteral("m3u")),
       HasExporterAttribute(TM3UPlaylistExporter::ClassInfo())});
  return info;
}

// Names the same exporter as the plain importer, so a playlist loaded from URL-encoded names is
// saved with the names as its items store them.
const TInstanceObjectClass& TUrlEncodedM3UPlaylistImporter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TUrlEncodedM3UPlaylistImporter, TBaseM3UPlaylistImporter>(
          QStringLiteral("TUrlEncodedM3UPlaylistImporter"),
          {ClassIDAttribute(QStringLiteral("M3UUrlEncoded")),
           ClassDescriptionAttribute(QStringLiteral("M3U Playlist (URL-encoded/VLC3)")),
           SupportsExtensionAttribute(QStringLiteral("m3u")),
           HasExporterAttribute(TM3UPlaylistExporter::ClassInfo())});
  return info;
}

TUrlEncodedM3UPlaylistImporter::TUrlEncodedM3UPlaylistImporter(const Ref<IInstanceData>& iInstance)
    : TBaseM3UPlaylistImporter(iInstance) {
  // Read by DoLoadPlaylist, which passes it to the reader it creates for each file.
  fURLEncoded = true;
}
