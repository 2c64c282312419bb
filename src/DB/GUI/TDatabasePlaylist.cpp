/*
 * Implements a playlist that carries a database ID and its own backtiming options, both passed on
 * or changed through the TPlaylist machinery.
 */
#include "DB/GUI/TDatabasePlaylist.h"

#include "Classes/Objects/TUpdateGuard.h"

const TInstanceObjectClass& TDatabasePlaylist::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDatabasePlaylist, TPlaylist>(QStringLiteral("TDatabasePlaylist"), {});
  return info;
}

TDatabasePlaylist::TDatabasePlaylist(const Ref<IInstanceData>& iInstance, const QString& iDatabase)
    : TPlaylist(iInstance), fDatabase(iDatabase) {}

TDatabasePlaylist::~TDatabasePlaylist() {
  MarkDeleting();
}

// The ID is const, so the new list must receive it at construction.
Ref<IBaseList> TDatabasePlaylist::CreateEmpty() {
  return Ref<IBaseList>(MakeRef<TDatabasePlaylist>(Instance(), fDatabase));
}

void TDatabasePlaylist::SetBacktimingOptions(TBacktimingOptions iValue) {
  SetField(fBacktimingOptions, kBacktimingOptionsChanged, iValue);
}
