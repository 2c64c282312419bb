#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "platform/script/TScriptNativeCall.h"
#include "platform/script/TScriptValue.h"

#include <QString>

#include <vector>

class TScriptCompiler;
class TScriptInterfaceInfo;
class TScriptClassInfo;

// What units and hosts declare to a compilation, by text where the declaration has a text form.
// Valid while the engine's units and compile hook run. Every call answers whether the declaration
// was accepted; a refused one leaves a warning among the compile messages.
class TScriptDeclarations {
public:
  explicit TScriptDeclarations(TScriptCompiler& iCompiler) : fCompiler(iCompiler) {}

  // "function Name(params): Result;" bound to a plain native routine. Without iFn the unit's
  // binding of that name is used.
  bool AddFunction(const QString& iText, TScriptNativeFn iFn = {});
  // The same for a method of a native object, which the call receives as Self.
  bool AddMethod(Ref<IInterface> iSelf, const QString& iText, TScriptNativeFn iFn);
  // A constant of a type named by its script name (LongInt, LongWord, String ...).
  bool AddConstant(const QString& iName, const QString& iTypeName, const TScriptValue& iValue);
  // A type from its text: an alias ("double"), an enumeration ("(a, b)"), a set ("set of T"), an
  // array, a record or a procedural type.
  bool AddType(const QString& iName, const QString& iText);
  // The declarations of a unit text ("unit Name; const ...; type ...; function ...; end.").
  bool AddUnitText(const QString& iText, const QString& iUnitName);
  // An interface with its parent and GUID; iInAdvance declares only the name (parent IUnknown, no
  // methods) so that earlier declarations can name it; the full declaration completes it later.
  TScriptInterfaceInfo* AddInterface(const QString& iName, const QString& iParent, const TGUID& iGuid,
                                     bool iInAdvance = false);
  // The next method slot of an interface, from its heading; "placeholder" and "notcallable" after
  // the heading, or a type that is not declared, leave a slot that scripts cannot call.
  void AddInterfaceMethod(TScriptInterfaceInfo* iInterface, const QString& iText);
  TScriptClassInfo* AddClass(const QString& iName, const QString& iParent);
  // "constructor Create(...)", "function ...", "procedure ..." or "property Name[...]: T".
  bool AddClassMember(TScriptClassInfo* iClass, const QString& iText, TScriptNativeFn iCall,
                      TScriptNativeFn iSetter = {}, bool iDefault = false);

  bool HasType(const QString& iName) const;
  // The class of that name, or null.
  TScriptClassInfo* FindClass(const QString& iName) const;
  // Every interface type known to the compiler at this moment, in declaration order.
  std::vector<const TScriptInterfaceInfo*> InterfaceTypes() const;
  // A string constant "IID_" + name for every interface type known at this moment, holding its GUID
  // in braces with upper-case digits, for queries by GUID in scripts.
  void AddInterfaceIdConstants();

private:
  TScriptCompiler& fCompiler;
};
