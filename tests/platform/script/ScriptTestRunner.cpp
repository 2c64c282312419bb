/*
 * Compiles and runs one script on an engine of its own, collecting what it prints through a native
 * Print procedure, and reduces the result to a single string that tests can compare.
 */
#include "ScriptTestRunner.h"

#include "platform/script/TScriptDeclarations.h"

TScriptRunResult RunScriptSnippet(const QString& iText, const std::function<void(TScriptEngine&)>& iSetup) {
  TScriptRunResult result;
  QStringList output;
  // Declared after output, so it is destroyed first; the hook and the Print callback hold
  // references to that list.
  TScriptEngine engine;
  engine.SetCompileHook([&output](TScriptDeclarations& iDeclarations) {
    iDeclarations.AddFunction(
        QStringLiteral("procedure Print(const S: string);"),
        [&output](TScriptNativeCall& iCall) { output.append(iCall.Arg(0).AsString()); });
    iDeclarations.AddInterfaceIdConstants();
  });
  if (iSetup) iSetup(engine);
  engine.SetText(iText);
  result.Compiled = engine.Compile();
  if (!result.Compiled) {
    QStringList messages;
    // Only errors enter the text; messages of other kinds would otherwise alter the expected
    // string.
    for (const TScriptMessage& message : engine.Messages())
      if (message.Kind == TScriptMessage::mkError) messages.append(message.ToText());
    result.Error = messages.join(QLatin1Char('\n'));
    return result;
  }
  result.Ran = engine.Execute();
  if (!result.Ran)
    result.Error = QStringLiteral("Runtime error: (%1,%2) %3")
                       .arg(engine.ErrorPos().Row)
                       .arg(engine.ErrorPos().Col)
                       .arg(engine.ErrorText());
  result.Output = output.join(QLatin1Char('|'));
  return result;
}

QString ScriptOutcome(const QString& iText, const std::function<void(TScriptEngine&)>& iSetup) {
  const TScriptRunResult result = RunScriptSnippet(iText, iSetup);
  // Lines printed before a runtime error are dropped here; RunScriptSnippet still returns them in
  // Output.
  return result.Compiled && result.Ran ? result.Output : result.Error;
}
