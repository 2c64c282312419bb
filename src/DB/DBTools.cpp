/*
 * Stateless helpers that work on a database connection or a message handed in by the caller. They
 * read settings, build a role name or a caption, and match change announcements. Missing settings
 * and items that fail to load lead to fallback values instead of errors.
 */
#include "DB/DBTools.h"

#include "DB/IPlaylistVersionInfo.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QVariant>

QString GetDBRoleName(TDBUserLevel iLevel) {
  return QStringLiteral("trevalon_") + TEnum<TDBUserLevel>::ToKey(iLevel).toLower();
}

TDBSchedulerOptions LoadSchedulerOptions(const Ref<IDBConnection>& iDatabase, TDBSchedulerOptions iDefault) {
  TDBSchedulerOptions result;
  for (int ordinal = 0; ordinal < TEnum<TDBSchedulerOption>::Count(); ++ordinal) {
    const auto option = TEnum<TDBSchedulerOption>::FromOrd(ordinal);
    // The option's key is the setting's name, so renaming an option in the enumeration detaches it
    // from its stored value.
    const QString value = iDatabase->GetConfigValue(TEnum<TDBSchedulerOption>::ToKey(option),
                                                    iDefault.Contains(option) ? QStringLiteral("on") : QStringLiteral("off"));
    // The comparison is exact: any other stored text, "ON" included, leaves the option out
    // whatever iDefault says.
    if (value == u"on") result.Include(option);
  }
  return result;
}

QString FormatItemIDAndTitle(const Ref<IDBConnection>& iDatabase, const QString& iID) {
  if (iID.isEmpty()) return {};
  QString title = QStringLiteral("?");
  try {
    // A null item and an exception both leave the "?" in place.
    if (const Ref<IPlaylistItem> item = iDatabase->CreatePlaylistItemEx(iID, false)) title = item->GetTitle();
  } catch (const std::exception&) {
    // A caption is wanted, not an error: the item may be gone or the database away.
  }
  return iID + QStringLiteral(": ") + title;
}

bool IsPlaylistChangeMessage(const Ref<IBaseMessage>& iMessage, const Ref<IDBConnection>& iDatabase,
                             int iSubPlaylist, const Ref<IPlaylistVersionInfo>& iVersionInfo, TDateTime iSlot) {
  // The count is checked before the entries 0 and 2 are read below.
  if (iMessage->GetMessageType() != u"NETWORKMSG" || iMessage->GetDataCount() < 3) return false;
  if (iMessage->GetData(0).toString() != u"DB_PLAYLIST_CHANGE") return false;
  // A variant that holds some other type converts to a null reference, which the next check
  // rejects.
  const Ref<IPersistentStorage> data = iMessage->GetData(2).value<Ref<IPersistentStorage>>();
  if (!data || data->GetType() != ptObject) return false;
  const Ref<IPersistentObject> change = data->AsObject();
  if (change->FindString(QStringLiteral("Database"), {}) != iDatabase->GetDatabaseID()) return false;
  // Slots are compared as ISO text, so iSlot must be the exact start of the hour as the sender
  // wrote it.
  if (change->FindString(QStringLiteral("Slot"), {}) != DateTimeToISO(iSlot)) return false;
  if (change->FindInteger(QStringLiteral("SubPlaylist"), -1) != iSubPlaylist) return false;
  if (!iVersionInfo) return true;
  Ref<IPersistentObject> version;
  const QString announced =
      change->FindObject(QStringLiteral("VersionInfo"), version) ? version->FindString(QStringLiteral("Version"), {}) : QString();
  // An announcement without a version reads as empty text and so counts as a change against any
  // non-empty version.
  return announced != iVersionInfo->GetVersion();
}
