#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <memory>

class IPlayoutInstance;
class TMainForm;

// The main window of a designed layout (category "layout"), made by the module that has it: the
// station's window looks for it among the instance's modules (GetModule), so a layout file is
// ignored while that module is not loaded.
class IDesignedLayoutFactory : public virtual IInterface {
public:
  static constexpr TGUID IID = "{D17236AC-C436-4278-A443-7F07BAAB5861}"_guid;

  // A new main window placing its objects as the layout says; with iShowLayoutDesigner the layout
  // designer opens beside it. Main thread.
  virtual std::unique_ptr<TMainForm> CreateLayoutMainForm(const Ref<IPlayoutInstance>& iInstance,
                                                          bool iShowLayoutDesigner) = 0;
};
