/*
 * Writes the playlists of the coming hours to local files and removes those of past hours. The
 * thread asks IsDue at each wake-up and calls Run when it agrees; both take fRunMutex, which
 * guards the marks of the last run. Run handles each hour on its own, so an hour that fails is
 * logged and the next one is still written.
 */
#include "DB/TPlaylistCache.h"

#include "DB/TBaseDBConnection.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFileOperations.h"
#include "DB/IPlaylistVersionInfo.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// The thread is the last member to be initialized, so the mutex and the run marks are ready before
// ThreadProc can use them.
TPlaylistCache::TPlaylistCache(TBaseDBConnection& iConnection)
    : fConnection(iConnection),
      fThread(std::make_unique<TSimpleThread>(false, QStringLiteral("PlaylistCacheThread"), [this] { ThreadProc(); })) {}

TPlaylistCache::~TPlaylistCache() {
  // Ends the thread while the members it uses still exist.
  fThread.reset();
}

// False when there is no current TSimpleThread, so a run called from such a thread goes through to
// its end.
bool TPlaylistCache::Terminated() const {
  const TSimpleThread* current = TSimpleThread::Current();
  return current && current->Terminated();
}

void TPlaylistCache::ThreadProc() {
  TSimpleThread* self = TSimpleThread::Current();
  while (!self->Terminated()) {
    const TDateTime now = fConnection.Instance()->FakeNow();
    if (IsDue(now)) Run(now);
    self->WaitForEvent(kWakeInterval);
  }
}

bool TPlaylistCache::IsDue(TDateTime iNow) {
  // Only a computer that plays needs the copies (not the database administration, for example).
  if (!Supports<IPlayoutInstance>(fConnection.Instance())) return false;
  if (fConnection.GetState() != dsConnected || fConnection.GetPlaylistCacheHours() <= 0) return false;
  // Run holds this mutex for its whole length, so the question waits while another thread is
  // running.
  const std::lock_guard lock(fRunMutex);
  // The first run is due at once. With an interval of 15 minutes and a last run that ended at
  // 10:00, the next is due only after 10:15.
  return !fHasRun || iNow - fLastRunEnd > fConnection.GetPlaylistCacheInterval() * kOneMinute;
}

void TPlaylistCache::Run(TDateTime iNow) {
  const std::lock_guard lock(fRunMutex);
  fConnection.SystemLog(lcDebug, FormatText(Translate("Caching playlists for %s"), {fConnection.GetCaption()}));
  const QString station = fConnection.GetStation();
  const TDateTime firstSlot = TruncateToHour(iNow);
  const int hours = fConnection.GetPlaylistCacheHours();
  // At 14:20 with three hours the slots are 14:00, 15:00 and 16:00: the last is 14:00 plus 2.5
  // hours, 16:30, cut to the hour. The added half hour keeps a rounding error from slipping into
  // the hour before.
  for (int hour = 0; hour < hours && !Terminated(); ++hour) {
    // Whole hours from the first slot, each cut again so that sums of fractions do not drift.
    const TDateTime slot = TruncateToHour(firstSlot + (hour + 0.5) / 24);
    const QString filename = fConnection.PlaylistCacheFilename(station, slot);
    try {
      if (!QDir().mkpath(QFileInfo(filename).path()))
        throw Exception(FormatText(Translate("Cannot create folder %s"), {QFileInfo(filename).path()}));
      Ref<IPlaylistVersionInfo> version;
      SavePlaylistToFile(fConnection.Instance(), fConnection.GetPlaylistEx(slot, station, 0, version), filename);
    } catch (const Exception& error) {
      fConnection.SystemLog(lcError,
                            FormatText(Translate("Error creating playlist cache file %s: %s"), {filename, error.Message()}));
    }
  }
  // Only the folder of the first slot's file is searched, and a run that was told to end skips the
  // removal.
  if (!Terminated()) DeleteOlderFiles(QFileInfo(fConnection.PlaylistCacheFilename(station, firstSlot)).path(), firstSlot);
  // Set after failures too, so hours that failed wait for the next run. The interval counts from
  // the end, so a long run does not make the next one due immediately.
  fHasRun = true;
  fLastRunEnd = fConnection.Instance()->FakeNow();
}

void TPlaylistCache::DeleteOlderFiles(const QString& iFolder, TDateTime iFirstSlot) {
  // Year, month, day and hour make up the name; files named otherwise are left alone.
  static const QRegularExpression cacheName(QStringLiteral("^(\\d\\d\\d\\d)-(\\d\\d)-(\\d\\d)-(\\d\\d)\\.trp$"));
  const QDir folder(iFolder);
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.trp")}, QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch match = cacheName.match(file.fileName());
    TDateTime slot = 0;
    TDateTimeParts parts;
    if (!match.hasMatch()) continue;
    parts.Year = match.captured(1).toInt();
    parts.Month = match.captured(2).toInt();
    parts.Day = match.captured(3).toInt();
    parts.Hour = match.captured(4).toInt();
    // Digits that form no date, such as month 13, keep their file. With a first slot of 14:00 the
    // file for 13:00 goes and the one for 14:00 stays.
    if (!TryEncodeDateTime(parts, slot) || slot >= iFirstSlot) continue;
    const QString path = file.absoluteFilePath();
    fConnection.SystemLog(lcDebug, FormatText(Translate("Deleting playlist cache file %s"), {path}));
    if (QFile doomed(path); !doomed.remove())
      fConnection.SystemLog(lcError, FormatText(Translate("Error deleting playlist cache file %s: %s"),
                                                {path, doomed.errorString()}));
  }
}
