#pragma once

#include "Playlist/TBaseCueDataItem.h"

// The run-time marker of a source control's end-of-file warning: the source reports passing it as
// "AUDIOSOURCE_CUEDATA_EOFWARNING". It has no class ID and is never stored.
class TEOFWarningCueDataItem : public TBaseCueDataItem, public virtual IEOFWarningCueDataItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseCueDataItem::TBaseCueDataItem;
};
