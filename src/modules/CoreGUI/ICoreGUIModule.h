#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Files/IAlbumArtService.h"
#include "Classes/Files/IPeakDataService.h"

#include <array>
#include <cstdint>

// One colour per item type, in the order of TPlaylistItemType; clNone where a type has none.
using TPlaylistItemTypeColorArray = std::array<TColor, 32>;

// What the core GUI module keeps for the other windows while it is initialised. The module is
// found among the instance's modules by this interface.
class ICoreGUIModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{B83E2F15-7A0C-4D69-9E41-0C5F8D27A6B3}"_guid;
  // The bit of the module's "CHANGE" message that says the item type colours changed.
  static constexpr std::uint32_t kItemTypeColorsChanged = 2;

  // The album art cache; none before Initialize and after Finalize.
  virtual Ref<IAlbumArtService> GetAlbumArtService() = 0;
  // A copy of the item type colours, which the module reads from the configuration at its start.
  virtual TPlaylistItemTypeColorArray GetItemTypeColors() = 0;
  // Takes the colours when one of them differs, and then announces kItemTypeColorsChanged; the
  // configuration is not written here.
  virtual void SetItemTypeColors(const TPlaylistItemTypeColorArray& iColors) = 0;
  // The peak data cache, which the factory also hands to the peak analysers; none before
  // Initialize and after Finalize.
  virtual Ref<IPeakDataService> GetPeakDataService() = 0;
};
