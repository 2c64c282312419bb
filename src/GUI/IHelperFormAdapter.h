#pragma once

#include "GUI/IInstanceFormAdapter.h"

// Helper windows: free-standing windows that modules add to the station's window (the remote
// control console, the windows of console remotes and recorders). Their classes are registered in
// the factory under kHelperWindowClasses, each by a helper form adapter.
inline constexpr TGUID kHelperWindowClasses = "{933D9117-1F02-48E6-A3EA-80468009E309}"_guid;

// The factory record of a helper window class.
class IHelperFormAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{7BB8A707-538E-4576-BA76-A0CB7D38323E}"_guid;

  // Whether the class has something to offer for the instance (the class decides); the station's
  // window makes only available helper windows.
  virtual bool IsAvailable(const Ref<IInstanceData>& iInstance) = 0;
};
