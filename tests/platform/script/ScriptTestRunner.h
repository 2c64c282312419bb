#pragma once

#include "platform/script/TScriptEngine.h"

#include <QString>
#include <QStringList>

#include <functional>

// Compiles and runs a script snippet with a "Print" procedure that collects lines and the IID_
// constants of the interfaces declared before the compile hook; the outcome is
// the printed lines joined by "|", or the joined compile messages, or the run-time error in the
// form "Runtime error: (row,col) text".
struct TScriptRunResult {
  bool Compiled = false;
  bool Ran = false;
  QString Output;
  QString Error;
};

TScriptRunResult RunScriptSnippet(const QString& iText,
                                  const std::function<void(TScriptEngine&)>& iSetup = {});
// The snippet's output when it compiled and ran, else its error text.
QString ScriptOutcome(const QString& iText, const std::function<void(TScriptEngine&)>& iSetup = {});
