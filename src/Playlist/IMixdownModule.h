#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IPlaylist;

// The mixdown module as the playlist views reach it (an optional module: without it they offer no
// mixdown).
class IMixdownModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6A0C4F2E-93B1-4D57-8E16-2B7F05C9A3D4}"_guid;

  // Renders the items into a file the user chooses, in the mixdown dialog (modal; main thread).
  // Items that cannot be mixed down are named first, to be left out or to end here.
  virtual void MixdownPlaylistInteractive(const Ref<IPlaylist>& iItems) = 0;
};
