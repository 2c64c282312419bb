/*
 * Passes declarations from units and the compile hook on to the compiler, which keeps the results;
 * the only state here is the reference to it. Functions and methods go through the same compiler
 * call and differ in whether a Self object comes along. Interfaces and classes come back as
 * pointers that the caller hands in again to add slots or members, so a type has to be declared
 * before its parts. Lookups answer from what is declared at that moment.
 */
#include "platform/script/TScriptDeclarations.h"

#include "platform/script/TScriptCompiler.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptType.h"

bool TScriptDeclarations::AddFunction(const QString& iText, TScriptNativeFn iFn) {
  return fCompiler.DeclareFunction(iText, std::move(iFn), {});
}

bool TScriptDeclarations::AddMethod(Ref<IInterface> iSelf, const QString& iText, TScriptNativeFn iFn) {
  return fCompiler.DeclareFunction(iText, std::move(iFn), std::move(iSelf));
}

bool TScriptDeclarations::AddConstant(const QString& iName, const QString& iTypeName,
                                      const TScriptValue& iValue) {
  return fCompiler.DeclareConstant(iName, iTypeName, iValue);
}

bool TScriptDeclarations::AddType(const QString& iName, const QString& iText) {
  return fCompiler.DeclareType(iName, iText);
}

bool TScriptDeclarations::AddUnitText(const QString& iText, const QString& iUnitName) {
  return fCompiler.DeclareUnit(iText, iUnitName);
}

TScriptInterfaceInfo* TScriptDeclarations::AddInterface(const QString& iName, const QString& iParent,
                                                        const TGUID& iGuid, bool iInAdvance) {
  return fCompiler.DeclareInterface(iName, iParent, iGuid, iInAdvance);
}

void TScriptDeclarations::AddInterfaceMethod(TScriptInterfaceInfo* iInterface, const QString& iText) {
  fCompiler.DeclareInterfaceMethod(iInterface, iText);
}

TScriptClassInfo* TScriptDeclarations::AddClass(const QString& iName, const QString& iParent) {
  return fCompiler.DeclareClass(iName, iParent);
}

bool TScriptDeclarations::AddClassMember(TScriptClassInfo* iClass, const QString& iText,
                                         TScriptNativeFn iCall, TScriptNativeFn iSetter, bool iDefault) {
  return fCompiler.DeclareClassMember(iClass, iText, std::move(iCall), std::move(iSetter), iDefault);
}

TScriptClassInfo* TScriptDeclarations::FindClass(const QString& iName) const {
  // Null also comes back for a name that belongs to another kind of type, so it does not mean that
  // the name is free; HasType answers that.
  const TScriptType* type = fCompiler.FindType(iName);
  return type && type->Kind == TScriptTypeKind::Class ? type->Class : nullptr;
}

bool TScriptDeclarations::HasType(const QString& iName) const {
  return fCompiler.FindType(iName) != nullptr;
}

std::vector<const TScriptInterfaceInfo*> TScriptDeclarations::InterfaceTypes() const {
  return fCompiler.InterfaceTypes();
}

void TScriptDeclarations::AddInterfaceIdConstants() {
  // InterfaceTypes returns its own vector, so declaring constants does not disturb the loop. An
  // interface declared after this call gets no constant. A refused constant does not stop the
  // remaining ones.
  for (const TScriptInterfaceInfo* info : InterfaceTypes())
    AddConstant(QStringLiteral("IID_") + info->Name, QStringLiteral("string"),
                TScriptValue::String(info->Guid.ToString()));
}
