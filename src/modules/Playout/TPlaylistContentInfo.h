#pragma once

#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistContentProvider.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Objects/TUpdateObject.h"
#include "DB/IPlaylistVersionInfo.h"

// The content info of a playback control (see IPlaylistContentInfo). Starts untitled with an empty
// base content and version info, which share its lock (and so the playback control's).
class TPlaylistContentInfo : public TUpdateObject, public virtual IPlaylistContentInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistContentInfo(const Ref<IInstanceData>& iInstance);

  Ref<IPlaylistContentProvider> GetProvider() override { return ReadLocked(fProvider); }
  // A different provider object (compared as references) marks every change bit.
  void SetProvider(const Ref<IPlaylistContentProvider>& iValue) override { SetFieldDefault(fProvider, iValue); }
  Ref<IPlaylist> GetBaseContent() override { return ReadLocked(fBaseContent); }
  Ref<IPlaylistVersionInfo> GetBaseVersionInfo() override { return fBaseVersionInfo; }
  TPlaylistContentStatusFlags GetStatusFlags() override { return ReadLocked(fStatusFlags); }
  void SetStatusFlags(const TPlaylistContentStatusFlags& iValue) override { SetFieldDefault(fStatusFlags, iValue); }

  // Beyond the interface. Makes iContent the base content, handed over as it is: a copy made
  // beside (the default playlist's, read on a thread of its own) is not copied again, entry by
  // entry, on the thread that takes it over. iContent comes to share the content info's lock; one
  // that shares it already is not walked again.
  void TakeBaseContent(const Ref<IPlaylist>& iContent);

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  Ref<IPlaylistContentProvider> fProvider;
  Ref<IPlaylist> fBaseContent;
  const Ref<IPlaylistVersionInfo> fBaseVersionInfo;
  TPlaylistContentStatusFlags fStatusFlags;
};
