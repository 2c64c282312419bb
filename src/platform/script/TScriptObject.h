#pragma once

#include "Classes/Base/Exception.h"
#include "Classes/Base/TInterfacedObject.h"
#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptPos.h"

#include <memory>

// An object of a native class as scripts hold it: counted like every interface, so it lives as
// long as a script variable or native code refers to it ("Free" only lets go of its resources).
class TScriptObject : public TInterfacedObject {
public:
  explicit TScriptObject(std::shared_ptr<const TScriptClassInfo> iClass) : fClass(std::move(iClass)) {}
  ~TScriptObject() override = default;

  const TScriptClassInfo& ClassInfo() const { return *fClass; }
  const std::shared_ptr<const TScriptClassInfo>& ClassRef() const { return fClass; }
  // Lets go of files and memory early, as a script's "Free" asks.
  virtual void FreeResources() {}

private:
  std::shared_ptr<const TScriptClassInfo> fClass;
};

// An exception object: raised by a script, by the run time (division by zero, a failed cast) or
// by native code called from the script.
class TScriptExceptionObject : public TScriptObject {
public:
  using TScriptObject::TScriptObject;

  QString Message;
  TScriptPos Pos;  // where it was raised, once known
  bool HasPos = false;
  int Code = -1;  // the TIFException code given to RaiseException, or -1
  // The native exception it came from, raised again unchanged when it leaves the script.
  std::exception_ptr Native;
};

// Carries a script exception through the native stack of the run time.
class EScriptRaise : public Exception {
public:
  explicit EScriptRaise(Ref<TScriptExceptionObject> iObject)
      : Exception(iObject->Message), fObject(std::move(iObject)) {}
  const Ref<TScriptExceptionObject>& Object() const { return fObject; }

private:
  Ref<TScriptExceptionObject> fObject;
};
