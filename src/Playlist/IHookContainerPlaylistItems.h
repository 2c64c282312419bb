#pragma once

#include "Playlist/IContainerPlaylistItem.h"

// A container that plays a medley of hooks of its content, framed by the configured opener,
// sweepers and closer.
class IHookContainerPlaylistItem : public virtual IContainerPlaylistItem {
public:
  static constexpr TGUID IID = "{E4229C05-096E-4515-A032-4215FC6D4494}"_guid;
};

// A hook container whose content the playback control replaces with the songs coming up.
class IAutoHookContainerPlaylistItem : public virtual IContainerPlaylistItem {
public:
  static constexpr TGUID IID = "{4EF3829C-4433-45B9-97FD-44637A43A890}"_guid;

  // How many upcoming songs it wants to hook.
  virtual int GetCount() = 0;
  virtual void SetCount(int iValue) = 0;
  // Replaces the content by copies of the items, unless they are the same objects as last time.
  virtual void SetCurrentItems(const Ref<IPlaylist>& iItems) = 0;
};

// Marks where the songs of the automatic hook container before it begin.
class IAutoHookContainerMarkerPlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{633E3984-3C71-471B-B492-7C86557DB09A}"_guid;
};
