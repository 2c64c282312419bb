#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IScript;

// A plug-in of every script engine object: a module's way to give scripts its functions. Modules
// register plug-in classes in the factory under this GUID; every engine object creates its own.
class IScriptPlugin : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3E7D1010-5A3B-420D-87B4-AE41B911ECCF}"_guid;

  // The engine object was created: add registration units now (AddPSPlugin).
  virtual void OnCreate(const Ref<IScript>& iScript) = 0;
  // The engine compiles: declare functions now (AddMethod, AddFunction).
  virtual void OnCompile(const Ref<IScript>& iScript) = 0;
  // The engine object is being destroyed.
  virtual void Finalize() = 0;
};
