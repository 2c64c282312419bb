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
  Ref<IPlaylist> GetBaseContent() override { return fBaseContent; }
  Ref<IPlaylistVersionInfo> GetBaseVersionInfo() override { return fBaseVersionInfo; }
  TPlaylistContentStatusFlags GetStatusFlags() override { return ReadLocked(fStatusFlags); }
  void SetStatusFlags(const TPlaylistContentStatusFlags& iValue) override { SetFieldDefault(fStatusFlags, iValue); }

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  Ref<IPlaylistContentProvider> fProvider;
  const Ref<IPlaylist> fBaseContent;
  const Ref<IPlaylistVersionInfo> fBaseVersionInfo;
  TPlaylistContentStatusFlags fStatusFlags;
};
