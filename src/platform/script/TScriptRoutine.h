#pragma once

#include "platform/script/TScriptNativeCall.h"
#include "platform/script/TScriptPos.h"
#include "platform/script/TScriptType.h"

#include "Classes/Base/Ref.h"

#include <QString>

#include <memory>
#include <vector>

class TScriptStmt;

// A procedure or function of the script. Its frame holds the parameters (slots 0..n-1), then the
// result of a function, then the local variables.
class TScriptRoutine {
public:
  TScriptRoutine();
  ~TScriptRoutine();

  QString Name;
  TScriptPos Pos;
  std::shared_ptr<const TScriptSignature> Signature;
  std::vector<const TScriptType*> SlotTypes;  // every slot of the frame; null for var parameters
  int ResultSlot = -1;
  std::unique_ptr<TScriptStmt> Body;  // null until the body is compiled (forward declarations)
  bool Forward = false;

  int FrameSize() const { return static_cast<int>(SlotTypes.size()); }
};

// A routine of native code declared to scripts: an engine builtin, a host function, or a method of
// a host object (which is then passed as Self).
class TScriptNativeRoutine {
public:
  QString Name;
  std::shared_ptr<const TScriptSignature> Signature;
  TScriptNativeFn Fn;  // empty: declared but not bound ("... is not available" when called)
  Ref<IInterface> Self;
};
