#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Files/IAlbumArtService.h"

// What the core GUI module keeps for the other windows while it is initialised. The module is
// found among the instance's modules by this interface.
class ICoreGUIModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{B83E2F15-7A0C-4D69-9E41-0C5F8D27A6B3}"_guid;

  // The album art cache; none before Initialize and after Finalize.
  virtual Ref<IAlbumArtService> GetAlbumArtService() = 0;
};
