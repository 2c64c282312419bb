#pragma once

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Classes/Formats/TrevalonTypes.h"

// A container with one content playlist per content region (1 to 255), all played at the same
// time, each on the output regions the instance's region mapping assigns to it.
class IRegionContainerPlaylistItem : public virtual IAggregatedPlaylistItem {
public:
  static constexpr TGUID IID = "{C1FB0CE2-DC04-4010-B633-123FBC30CAFB}"_guid;

  // Whether the region has a content playlist with at least one item; region 0 raises a range error.
  virtual bool HasContent(std::uint8_t iRegion) = 0;
  // The region's content playlist, made empty when missing; region 0 raises a range error.
  virtual Ref<IPlaylist> GetContent(std::uint8_t iRegion) = 0;
  virtual TAutoFillMethod GetAutoFillMethod() = 0;
  virtual void SetAutoFillMethod(TAutoFillMethod iValue) = 0;
  // The item the filler methods copy (held itself, not a copy); may be none.
  virtual Ref<IPlaylistItem> GetFiller() = 0;
  virtual void SetFiller(const Ref<IPlaylistItem>& iValue) = 0;
};
