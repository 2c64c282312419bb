/*
 * Puts the same frame around the database operations: take the update lock, require the connected
 * state, then call the Do method that a subclass overrides. The lock is held until that method
 * returns, so the overrides run under it and a slow one keeps other callers waiting. ReverseLookup
 * differs in that it answers with an empty reference where the others raise.
 */
#include "DB/TBaseAutoLockingDatabase.h"

#include "DB/TSyncDatabaseSearchHandler.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TBaseAutoLockingDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseAutoLockingDatabase, TBaseDatabase>(
      QStringLiteral("TBaseAutoLockingDatabase"), {});
  return info;
}

Ref<IPlaylistItem> TBaseAutoLockingDatabase::CreatePlaylistItem(const QString& iID) {
  // Locking comes before the state check; the other way round, a disconnect could slip in between
  // the check and the work.
  TUpdateGuard guard(*this);
  RequireConnected();
  return DoCreatePlaylistItem(iID);
}

void TBaseAutoLockingDatabase::SavePlaylistItem(const Ref<IPlaylistItem>& iItem) {
  TUpdateGuard guard(*this);
  RequireConnected();
  DoSavePlaylistItem(iItem);
}

Ref<IPlaylist> TBaseAutoLockingDatabase::GetPlaylist(TDateTime iSlot, int iSubPlaylist) {
  TUpdateGuard guard(*this);
  RequireConnected();
  return DoGetPlaylist(iSlot, iSubPlaylist);
}

Ref<IDatabaseSearchHandler> TBaseAutoLockingDatabase::SearchItems(const TDatabaseSearchOptions& iOptions,
                                                                  const Ref<IPlaylist>& iResultPlaylist) {
  TUpdateGuard guard(*this);
  RequireConnected();
  return DoSearchItems(iOptions, iResultPlaylist);
}

void TBaseAutoLockingDatabase::FillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                                const TDatabaseNodeData& iParentData) {
  TUpdateGuard guard(*this);
  RequireConnected();
  DoFillDatabaseTree(iTree, iParent, iParentData);
}

Ref<IPlaylistItem> TBaseAutoLockingDatabase::ReverseLookup(const QString& iFilename) {
  TUpdateGuard guard(*this);
  // Tests the state itself instead of calling RequireConnected, because a closed database is an
  // ordinary miss here and not an error.
  if (GetState() != dsConnected) return {};
  try {
    return DoReverseLookup(iFilename);
  } catch (const Exception&) {
    // A lookup that fails finds nothing: the caller goes on with the file as it is.
    return {};
  }
}

Ref<IPlaylistItem> TBaseAutoLockingDatabase::DoCreatePlaylistItem(const QString&) {
  // Raises instead of returning an empty reference, so a database without this operation reports
  // it to the user.
  throw Exception(Translate("not implemented"));
}

void TBaseAutoLockingDatabase::DoSavePlaylistItem(const Ref<IPlaylistItem>&) {
  throw Exception(Translate("not implemented"));
}

Ref<IPlaylist> TBaseAutoLockingDatabase::DoGetPlaylist(TDateTime, int) {
  return CreatePlaylist(Instance());
}

Ref<IDatabaseSearchHandler> TBaseAutoLockingDatabase::DoSearchItems(const TDatabaseSearchOptions&,
                                                                    const Ref<IPlaylist>&) {
  // Leaves the result playlist untouched and still gives a handler, so callers can treat this like
  // any other search.
  return MakeRef<TSyncDatabaseSearchHandler>(Instance());
}

Ref<IPlaylistItem> TBaseAutoLockingDatabase::DoReverseLookup(const QString&) {
  return {};
}
