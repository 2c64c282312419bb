/*
 * Keeps a playlist's provider, base content, version info and status flags, starting with an
 * untitled provider. Base content and version info work under the lock of the object that holds
 * them: the constructor hands it to both, SetMutex passes on a replacement, and TakeBaseContent
 * gives it to content made elsewhere.
 */
#include "modules/Playout/TPlaylistContentInfo.h"

#include "DB/TPlaylistVersionInfo.h"
#include "modules/Playout/TUntitledPlaylistContentProvider.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/TSerializableObject.h"

const TInstanceObjectClass& TPlaylistContentInfo::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistContentInfo, TUpdateObject>(
      QStringLiteral("TPlaylistContentInfo"), {});
  return info;
}

TPlaylistContentInfo::TPlaylistContentInfo(const Ref<IInstanceData>& iInstance)
    : TUpdateObject(iInstance),
      fProvider(MakeRef<TUntitledPlaylistContentProvider>(iInstance)),
      fBaseContent(CreatePlaylist(iInstance)),
      fBaseVersionInfo(MakeRef<TPlaylistVersionInfo>(iInstance)) {
  fChangeMessage = QStringLiteral("CONTENTINFO_CHANGE");
  fBaseContent->SetSharedLock(Mutex());
  fBaseVersionInfo->SetSharedLock(Mutex());
}

void TPlaylistContentInfo::SetMutex(const Ref<IMutex>& iMutex) {
  TUpdateObject::SetMutex(iMutex);
  fBaseContent->SetSharedLock(iMutex);
  fBaseVersionInfo->SetSharedLock(iMutex);
}

void TPlaylistContentInfo::TakeBaseContent(const Ref<IPlaylist>& iContent) {
  TUpdateGuard guard(*this);
  // The lock is set before the content is stored, so fBaseContent does not expose it under a
  // different lock.
  if (iContent->GetImplementor()->Mutex() != Mutex()) iContent->SetSharedLock(Mutex());
  fBaseContent = iContent;
}
