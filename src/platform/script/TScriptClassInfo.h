#pragma once

#include "platform/script/TScriptNativeCall.h"
#include "platform/script/TScriptType.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// A constructor, method or property of a native class.
struct TScriptClassMember {
  enum TKind { mkConstructor, mkMethod, mkProperty };

  TKind Kind = mkMethod;
  QString Name;
  // Parameters and result; for a property the index parameters and the property's type.
  std::shared_ptr<const TScriptSignature> Signature;
  // Constructor: creates the object and sets the result. Method: runs on Self. Property: reads.
  TScriptNativeFn Call;
  // Property: writes; the value is the last argument. Empty for read-only properties.
  TScriptNativeFn Setter;
  bool IsDefault = false;  // the default array property ("List[i]" written as "List[i]" or "Obj[i]")
};

// A class that scripts can use: TObject and its descendants from the engine's library, and the
// exception classes the host declares. Objects of a class keep its description alive.
class TScriptClassInfo {
public:
  QString Name;
  std::shared_ptr<const TScriptClassInfo> Parent;
  std::vector<TScriptClassMember> Members;
  // Exception classes bound to a native exception class: whether a native exception is of it.
  std::function<bool(const std::exception&)> MatchesNative;
  const TScriptType* Type = nullptr;  // valid while the compiled program lives

  bool InheritsFrom(const TScriptClassInfo* iOther) const;
  const TScriptClassMember* FindMember(const QString& iName) const;
  const TScriptClassMember* DefaultProperty() const;
};
