#pragma once

#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptNativeCall.h"

#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The native side of an exception class declared to scripts: whether a native exception is of
// that class (a native exception becomes a script exception of the most derived class it is of).
struct TScriptExceptionBinding {
  std::function<bool(const std::exception&)> Matches;
};

// The run-time halves of the registration units: which native routine, exception class and
// interface glue stands behind a declared name. Filled before the declarations are compiled, so
// that each declaration finds its binding; names are matched without regard to letter case.
class TScriptBindings {
public:
  void BindFunction(const QString& iName, TScriptNativeFn iFn);
  void BindExceptionClass(const QString& iName, TScriptExceptionBinding iBinding);
  // The binding must live as long as the programs compiled with it (generated units keep theirs in
  // static storage).
  void BindInterface(const QString& iName, const TScriptInterfaceBinding* iBinding);
  void BindInterface(const QString& iName, std::shared_ptr<const TScriptInterfaceBinding> iBinding);

  const TScriptNativeFn* Function(const QString& iName) const;
  const TScriptExceptionBinding* ExceptionClass(const QString& iName) const;
  const TScriptInterfaceBinding* Interface(const QString& iName) const;
  const std::vector<std::shared_ptr<const TScriptInterfaceBinding>>& OwnedInterfaces() const {
    return fOwned;
  }

private:
  QHash<QString, TScriptNativeFn> fFunctions;
  QHash<QString, TScriptExceptionBinding> fExceptions;
  QHash<QString, const TScriptInterfaceBinding*> fInterfaces;
  std::vector<std::shared_ptr<const TScriptInterfaceBinding>> fOwned;
};
