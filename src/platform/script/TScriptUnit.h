#pragma once

#include <QString>

class TScriptBindings;
class TScriptDeclarations;

// A registration unit: a group of declarations given to every compilation of an engine (types,
// constants, classes, interfaces and functions), with a declaration half that tells the compiler
// what exists and a binding half that tells the run time which native code stands behind it.
// Units hold no state of their own; the same unit serves engines on many threads at once.
class TScriptUnit {
public:
  virtual ~TScriptUnit() = default;
  virtual QString Name() const = 0;
  // Runs before any declaration of the compilation.
  virtual void Bind(TScriptBindings& ioBindings) const { (void)ioBindings; }
  virtual void Declare(TScriptDeclarations& iDeclarations) const = 0;
};
