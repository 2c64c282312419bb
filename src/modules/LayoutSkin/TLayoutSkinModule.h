#pragma once

#include "modules/LayoutSkin/ILayoutSkinModule.h"
#include "Classes/Instance/TModule.h"

// "Layout and skin support": switches the GUI's skin settings on (SkinCategory becomes "skin") and
// declares the "designer" front end.
class TLayoutSkinModule : public TModule, public virtual ILayoutSkinModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
};
