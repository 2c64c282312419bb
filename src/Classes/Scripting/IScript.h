#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "platform/script/TScriptMethod.h"
#include "platform/script/TScriptNativeCall.h"

#include <QString>

#include <memory>

class TScriptUnit;

// A script engine object of the program as its plug-ins see it.
class IScript : public virtual IInterface {
public:
  static constexpr TGUID IID = "{62E14A86-ACFD-47B6-A4A7-203C2867E603}"_guid;

  // Declares a script function or procedure by its declaration text (for example "procedure
  // SystemLog(iMessage: string);") bound to native code; iSelf is handed to every call as Self.
  // Only while the engine compiles (the plug-ins' OnCompile). Whether the engine accepted it.
  virtual bool AddMethod(const Ref<IInterface>& iSelf, TScriptNativeFn iCode,
                         const QString& iDeclaration) = 0;
  // The same for native code without an object.
  virtual bool AddFunction(TScriptNativeFn iCode, const QString& iDeclaration) = 0;
  // The procedure or function of the compiled script of that name (letter case ignored); an empty
  // method when there is none.
  virtual TScriptMethod GetProcMethod(const QString& iName) = 0;
  // Adds a registration unit (types, classes, interfaces with their binding) to every compilation.
  virtual void AddPSPlugin(std::shared_ptr<const TScriptUnit> iUnit) = 0;
  // Compiles the script text; raises with the joined compile messages on failure.
  virtual void Compile() = 0;
  // Runs the main block; raises "Runtime error: (%d,%d) %s" on failure.
  virtual void Execute() = 0;
};
