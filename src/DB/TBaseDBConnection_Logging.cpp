// Playout logging: the logger's "ITEM_START" and "ITEM_STOP" of this database's items become log
// entries of the library database.
#include "DB/TBaseDBConnection.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/IBaseMessage.h"

// Each playback yields at most two calls of LogPlayout, one per message type, and any other type
// falls through without effect.
void TBaseDBConnection::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == kItemStartMessage)
    LogPlayout(iMessage, true);
  else if (type == kItemStopMessage)
    LogPlayout(iMessage, false);
}

// Reads the message by position: 0 is the item, 2 the on-air flag of a start, 3 the playback ID
// and 4 the duration of a stop. The playback ID ties the two entries together.
void TBaseDBConnection::LogPlayout(const Ref<IBaseMessage>& iMessage, bool iStart) {
  if (GetState() != dsConnected) return;
  const TDBOptions options = GetOptions();
  if (options.Contains(dboDisableInternalLogging)) return;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iMessage->GetData(0).value<Ref<IBasePlaylistItem>>());
  // Compares with the unique ID that GetPlaylistEx stamps on the items it loads, so items of other
  // databases are not logged here.
  if (!item || item->GetDatabase() != GetUniqueID() || item->GetOptions().Contains(pioNoLogging)) return;
  const QString playbackID = iMessage->GetData(3).toString();
  const Ref<IPersistentObject> entry = CreatePersistentObject();
  entry->SetString(QStringLiteral("Item"), item->GetDatabaseID());
  QString path;
  if (iStart) {
    // Leaves before the ID is remembered, so the stop of this playback is dropped too.
    if (!iMessage->GetData(2).toBool() && options.Contains(dboDisableLoggingOffAir)) return;
    path = QStringLiteral("/playlistlog/start");
    entry->SetString(QStringLiteral("Time"), DateTimeToISO(Instance()->FakeNow()));
    entry->SetString(QStringLiteral("Studio"), Instance()->GetInstanceName());
    entry->SetString(QStringLiteral("Station"), GetStation());
    entry->SetString(QStringLiteral("PlaybackID"), playbackID);
  } else {
    // Only the end of a logged start: an unlogged off-air playback leaves no half entry.
    if (!fOpenPlaybacks.remove(playbackID)) return;
    // The set and the order list hold the same IDs and must change together.
    fOpenPlaybackOrder.removeOne(playbackID);
    path = QStringLiteral("/playlistlog/stop");
    entry->SetString(QStringLiteral("PlaybackID"), playbackID);
    entry->SetNumber(QStringLiteral("Duration"), iMessage->GetData(4).toDouble());
  }
  try {
    // A failed write is reported and swallowed here, so the exception does not reach the sender of
    // the message.
    Request(QStringLiteral("POST"), path, {}, entry);
  } catch (const Exception& error) {
    SystemLog(lcError, FormatText(Translate("Error writing log entry into database %s: %s"), {GetCaption(), error.Message()}));
    SaveExceptionBugReport(Instance(), error);
    return;
  }
  if (!iStart) return;
  // Reached only once the start was written; after a failed start the stop finds no ID and is
  // skipped.
  fOpenPlaybacks.insert(playbackID);
  // Appending keeps the oldest start in front, which is the one dropped first when the limit is
  // passed.
  fOpenPlaybackOrder.append(playbackID);
  // Stops that never come (a crash of the player) must not let the set grow without end.
  while (fOpenPlaybackOrder.size() > kMaxOpenPlaybacks) fOpenPlaybacks.remove(fOpenPlaybackOrder.takeFirst());
}
