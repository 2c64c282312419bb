/*
 * Maps declared names to the native functions, exception classes and interface glue behind them.
 * Names are upper-cased both when stored and when looked up, and binding a name again replaces the
 * earlier entry.
 */
#include "platform/script/TScriptBindings.h"

void TScriptBindings::BindFunction(const QString& iName, TScriptNativeFn iFn) {
  fFunctions.insert(iName.toUpper(), std::move(iFn));
}

void TScriptBindings::BindExceptionClass(const QString& iName, TScriptExceptionBinding iBinding) {
  fExceptions.insert(iName.toUpper(), std::move(iBinding));
}

void TScriptBindings::BindInterface(const QString& iName, const TScriptInterfaceBinding* iBinding) {
  fInterfaces.insert(iName.toUpper(), iBinding);
}

void TScriptBindings::BindInterface(const QString& iName,
                                    std::shared_ptr<const TScriptInterfaceBinding> iBinding) {
  // The table holds only the raw pointer and fOwned keeps the object alive. The pointer must be
  // taken before the move below empties iBinding.
  fInterfaces.insert(iName.toUpper(), iBinding.get());
  fOwned.push_back(std::move(iBinding));
}

const TScriptNativeFn* TScriptBindings::Function(const QString& iName) const {
  auto it = fFunctions.constFind(iName.toUpper());
  // The result points into the hash, so a later bind may invalidate it.
  return it == fFunctions.constEnd() ? nullptr : &it.value();
}

const TScriptExceptionBinding* TScriptBindings::ExceptionClass(const QString& iName) const {
  auto it = fExceptions.constFind(iName.toUpper());
  return it == fExceptions.constEnd() ? nullptr : &it.value();
}

const TScriptInterfaceBinding* TScriptBindings::Interface(const QString& iName) const {
  return fInterfaces.value(iName.toUpper(), nullptr);
}
