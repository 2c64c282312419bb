#pragma once

#include "Classes/Base/IInterface.h"

// Marks the encoder's configuration page, by whose GUID other windows ask the host to open it.
class IEncoderConfigPage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{86889DEB-D38E-4618-B53C-199C8B5EE25C}"_guid;
};
