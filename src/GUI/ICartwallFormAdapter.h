#pragma once

#include "GUI/IInstanceFormAdapter.h"

class IUpdateObject;

// The cartwall window as the station's window drives it.
class ICartwallWindow {
public:
  virtual ~ICartwallWindow() = default;
  // Loads the page list of "default.cwpx" in the configuration folder when that file exists.
  virtual void LoadDefaultPreset() = 0;
  virtual void ResizeHorizontally() = 0;
  // Fits the client height to the cartwall's rows.
  virtual void ResizeVertically() = 0;
  // Whether the cartwall may close: every changed page was saved or its changes given up.
  virtual bool SaveConfirmation() = 0;
};

// The factory record of the cartwall window, registered under this interface by the module that
// has it; the station's window makes its cartwall window through it.
class ICartwallFormAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{F44CA888-7D32-4F24-A73B-692099597551}"_guid;

  // A new cartwall window over the engine (an ICartwallControl): a window of its own with
  // iStandalone, else a widget for iOwner's layout. Main thread.
  virtual TBaseInstanceForm* CreateCartwallForm(QWidget* iOwner, bool iStandalone,
                                                const Ref<IUpdateObject>& iCartwallControl,
                                                const Ref<IInstanceData>& iInstance) = 0;
};
