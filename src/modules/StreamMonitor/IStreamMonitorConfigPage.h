#pragma once

#include "Classes/Base/IInterface.h"

// Marks the stream monitor's configuration page, by whose GUID other windows ask the host to open it.
class IStreamMonitorConfigPage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0C66AB58-5C1C-44C8-A17C-C0AF472264F0}"_guid;
};
