/*
 * Keeps the configured databases, connects them and finds them by unique ID. Work that may take
 * long or call back into the databases runs on a snapshot taken under the list's read guard. Each
 * update of the list ends in IncUpdateState, which renews a second copy under a mutex of its own,
 * and the cached lookup reads only that copy.
 */
#include "DB/TDatabaseList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/TPersistentField.h"

#include <QSet>

const TInstanceObjectClass& TDatabaseList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDatabaseList, TConfigObjectList>(
      QStringLiteral("TDatabaseList"), {PersistentXMLNodeNameAttribute(QStringLiteral("Databases")),
                                        SerializableListGUIDsAttribute(IDatabaseList::IID, IDatabase::IID)});
  return info;
}

// A list made this way owns its databases; the other constructor leaves that to the caller.
TDatabaseList::TDatabaseList(const Ref<IInstanceData>& iInstance) : TDatabaseList(iInstance, true) {}

TDatabaseList::TDatabaseList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TConfigObjectList(iInstance, iOwnsObjects) {
  fReceivedItemChangeMessage = QStringLiteral("DATABASE_CHANGE");
}

TDatabaseList::~TDatabaseList() {
  const std::lock_guard lock(fCacheMutex);
  fCache.clear();
}

Ref<IDatabase> TDatabaseList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  // Checked under the same guard as the access, so the list cannot shrink between the two.
  CheckIndex(iIndex, false);
  return Supports<IDatabase>(fItems[static_cast<std::size_t>(iIndex)]);
}

// The returned references keep the databases alive after the guard is gone, so callers can go
// through them without the list's lock. Entries that do not offer IDatabase are left out, so the
// result holds no null.
std::vector<Ref<IDatabase>> TDatabaseList::Databases() {
  TReadGuard guard(*this);
  std::vector<Ref<IDatabase>> result;
  for (const Ref<IInterface>& item : fItems)
    if (Ref<IDatabase> database = Supports<IDatabase>(item)) result.push_back(std::move(database));
  return result;
}

void TDatabaseList::ConnectAllSync() {
  for (const Ref<IDatabase>& database : Databases()) {
    if (!database->GetEnabled()) continue;
    // Caught inside the loop, so that one database's failure still leaves the others their turn.
    try {
      database->SetActiveSync();
    } catch (const Exception& error) {
      Instance()->GetLogger()->SystemLog(
          lcError,
          FormatText(Translate("Error connecting to database %s: %s"), {database->GetCaption(), error.Message()}),
          false);
      // Its connect thread goes on trying.
      database->SetActive(true);
    }
  }
  // Reached once each enabled database has had its attempt, whether or not that succeeded.
  SetActive(true);
}

// With a shared ID the first database in list order is returned. An empty ID matches only a
// database whose own ID is empty, unlike in FindByUniqueIDCached.
Ref<IDatabase> TDatabaseList::FindByUniqueID(const QString& iUniqueID) {
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems)
    if (const Ref<IDatabase> database = Supports<IDatabase>(item); database && database->GetUniqueID() == iUniqueID)
      return database;
  return {};
}

// An empty ID matches any database: with A and B in the cache and A as iExcept, it gives B. The
// flag is ignored, and a null iExcept excludes nothing, because the cache holds no null.
Ref<IDatabase> TDatabaseList::FindByUniqueIDCached(const QString& iUniqueID, bool, const Ref<IDatabase>& iExcept) {
  // The members are asked for their IDs outside the cache's mutex: they share the list's lock, and
  // the end of the list's update (IncUpdateState) takes the cache's mutex while holding that lock.
  std::vector<Ref<IDatabase>> cache;
  {
    const std::lock_guard lock(fCacheMutex);
    cache = fCache;
  }
  for (const Ref<IDatabase>& database : cache) {
    if (database == iExcept) continue;
    if (iUniqueID.isEmpty() || database->GetUniqueID() == iUniqueID) return database;
  }
  return {};
}

void TDatabaseList::IncUpdateState() {
  TConfigObjectList::IncUpdateState();
  std::vector<Ref<IDatabase>> databases = Databases();
  QStringList ids;
  for (const Ref<IDatabase>& database : databases) ids.append(database->GetUniqueID());
  const std::lock_guard lock(fCacheMutex);
  // A database's state changes are changes of the list too; only new members or IDs are checked.
  if (databases == fCache && ids == fCheckedIDs) return;
  // Each repetition is reported, so three databases with one ID give two messages. Both
  // comparisons above follow list order, so reordering the list also leads here.
  QSet<QString> seen;
  for (const QString& id : ids)
    if (seen.contains(id))
      Instance()->GetLogger()->SystemLog(
          lcError,
          FormatText(Translate("There are two or more databases with the same database ID (%s) registered in the "
                               "configuration. This will lead to unexpected behaviour."),
                     {id}),
          false);
    else
      seen.insert(id);
  fCache = std::move(databases);
  fCheckedIDs = std::move(ids);
}
