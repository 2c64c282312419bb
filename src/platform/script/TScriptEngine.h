#pragma once

#include "platform/script/IScriptThreadGate.h"
#include "platform/script/TScriptMessage.h"
#include "platform/script/TScriptMethod.h"
#include "platform/script/TScriptSourceReader.h"
#include "platform/script/TScriptUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TScriptEngineCore;
class TScriptDeclarations;

// The script engine: compiles a script text against the engine's library, the registration units
// it was given and what the host's compile hook declares, then runs its main block or single
// routines. One engine per running script; engines share nothing mutable, so scripts run on many
// threads at once. An engine is used by one thread at a time; calls from others wait their turn.
class TScriptEngine {
public:
  using TCompileHook = std::function<void(TScriptDeclarations& iDeclarations)>;

  TScriptEngine();
  ~TScriptEngine();
  TScriptEngine(const TScriptEngine&) = delete;
  TScriptEngine& operator=(const TScriptEngine&) = delete;

  void SetText(const QString& iText) { fText = iText; }
  const QString& Text() const { return fText; }
  // The name shown in messages for the main text (usually its file name).
  void SetMainFileName(const QString& iName) { fMainFileName = iName; }
  void SetIncludeHandler(TScriptIncludeHandler iHandler) { fIncludes = std::move(iHandler); }
  void SetDefines(const QStringList& iDefines) { fDefines = iDefines; }
  // Registration units, declared in the order added, after the engine's library.
  void AddUnit(std::shared_ptr<const TScriptUnit> iUnit) { fUnits.push_back(std::move(iUnit)); }
  // Runs after the units' declarations, before the script text is compiled.
  void SetCompileHook(TCompileHook iHook) { fCompileHook = std::move(iHook); }
  void SetThreadGate(std::shared_ptr<IScriptThreadGate> iGate);

  // Compiles the text and sets the global variables to their initial values; false when there were
  // errors (see Messages). A new compilation replaces the previous program.
  bool Compile();
  const QList<TScriptMessage>& Messages() const { return fMessages; }
  bool IsCompiled() const;

  // Runs the main block; false when a script exception left it (see ErrorText, ErrorPos).
  bool Execute();
  const QString& ErrorText() const { return fErrorText; }
  const TScriptPos& ErrorPos() const { return fErrorPos; }
  const QString& ErrorFileName() const { return fErrorFileName; }
  const QString& ErrorClassName() const { return fErrorClassName; }

  // Asks the script to stop, from any thread, for good: running script code raises EAbort "Script stopped" at
  // its next loop turn or routine call, which no except block of the script handles (finally blocks run); the
  // call that runs it fails with that error. Native code the script is in finishes first.
  void RequestStop();
  // Whether the script was asked to stop (RequestStop, or a call that overran its budget).
  bool StopRequested() const;
  // Gives each call from native code into the script (the main block, a routine through
  // GetProcMethod, a callback; of calls inside each other the outermost) iMilliseconds to run: a
  // call still running then is stopped as RequestStop stops it, once iOnOverrun has heard the
  // routine's name on the watchdog's thread (it must be short and must not raise). 0: no limit.
  void SetCallBudget(int iMilliseconds, std::function<void(const QString& iRoutine)> iOnOverrun);
  // The routine that native code is calling now (the outermost), empty while the script is idle
  // (the main block has an empty name too). From any thread.
  QString RunningRoutine() const;

  // The routine of the compiled script with this name (letter case ignored), or an empty method.
  TScriptMethod GetProcMethod(const QString& iName) const;
  // The file names of the compiled texts by file index (0 the main text).
  QStringList FileNames() const;

private:
  std::shared_ptr<TScriptEngineCore> fCore;
  QString fText;
  QString fMainFileName;
  TScriptIncludeHandler fIncludes;
  QStringList fDefines;
  std::vector<std::shared_ptr<const TScriptUnit>> fUnits;
  TCompileHook fCompileHook;
  QList<TScriptMessage> fMessages;
  QString fErrorText;
  TScriptPos fErrorPos;
  QString fErrorFileName;
  QString fErrorClassName;
};
