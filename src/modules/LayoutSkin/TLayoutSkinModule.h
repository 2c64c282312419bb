#pragma once

#include "modules/LayoutSkin/ILayoutSkinModule.h"
#include "modules/Playout/GUI/IDesignedLayoutFactory.h"
#include "Classes/Instance/TModule.h"

// "Layout and skin support": switches the GUI's skin settings on (SkinCategory becomes "skin"),
// makes the designed layout's window for the station (IDesignedLayoutFactory) and declares the
// "designer" front end.
class TLayoutSkinModule : public TModule, public virtual ILayoutSkinModule, public virtual IDesignedLayoutFactory {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;

  void Initialize() override;
  std::unique_ptr<TMainForm> CreateLayoutMainForm(const Ref<IPlayoutInstance>& iInstance,
                                                  bool iShowLayoutDesigner) override;
};
