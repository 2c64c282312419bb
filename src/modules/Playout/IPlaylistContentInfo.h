#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

class IPlaylist;
class IPlaylistContentProvider;
class IPlaylistVersionInfo;

// A playback control's record of its content: the provider it came from, the content as last
// loaded or saved (the base content, with its version info) and status flags (pcsfModifiedLocally: the
// content changed after it was last loaded from or saved to its provider). Shares the playback
// control's lock; a change sends "CONTENTINFO_CHANGE". Any thread.
class IPlaylistContentInfo : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{0D6B82F4-71C5-4E3A-9A27-E85F14C3B690}"_guid;

  virtual Ref<IPlaylistContentProvider> GetProvider() = 0;
  virtual void SetProvider(const Ref<IPlaylistContentProvider>& iValue) = 0;
  // The version info lives as long as the content info, its content replaced on load and save;
  // so does the base content's, except at the take-over of the default playlist, which hands over
  // the copy it made as a new base object (ask for the base again after a load).
  virtual Ref<IPlaylist> GetBaseContent() = 0;
  virtual Ref<IPlaylistVersionInfo> GetBaseVersionInfo() = 0;
  virtual TPlaylistContentStatusFlags GetStatusFlags() = 0;
  virtual void SetStatusFlags(const TPlaylistContentStatusFlags& iValue) = 0;
};
