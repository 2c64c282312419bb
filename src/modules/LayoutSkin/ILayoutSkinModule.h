#pragma once

#include "Classes/Base/IInterface.h"

// The layout-and-skin module: while it is loaded, the GUI reads its skin settings from category
// "skin" and a designed layout ("layout") may arrange the main window.
class ILayoutSkinModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{4A8050E9-B71E-4772-9786-710D805FFBF3}"_guid;
};
