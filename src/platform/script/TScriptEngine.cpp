/*
 * Turns a script text into a program with run-time state and controls access to both. Compile
 * collects native bindings, lets the system unit, the added units and the hook declare their
 * names, then parses and compiles the text and runs the global initialisers; Execute and
 * GetProcMethod work on the result. Program and state live in a shared core whose recursive mutex
 * serialises these calls. The stop flag and the running routine's name are reached without that
 * mutex, so another thread can use them during a run.
 */
#include "platform/script/TScriptEngine.h"

#include "platform/script/EScriptError.h"
#include "platform/script/EScriptRuntimeError.h"
#include "platform/script/ScriptNodes.h"
#include "platform/script/ScriptSystemUnit.h"
#include "platform/script/TScriptBindings.h"
#include "platform/script/TScriptCompiler.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptParser.h"

TScriptEngine::TScriptEngine() : fCore(std::make_shared<TScriptEngineCore>()) {}

TScriptEngine::~TScriptEngine() {
  // Native code may still hold callbacks or methods; they find the program gone.
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  // The run-time state holds a plain reference to the program, so it has to go first.
  fCore->Exec.reset();
  fCore->Program.reset();
}

void TScriptEngine::SetThreadGate(std::shared_ptr<IScriptThreadGate> iGate) {
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  fCore->Gate = std::move(iGate);
}

bool TScriptEngine::IsCompiled() const {
  return fCore->Exec != nullptr;
}

bool TScriptEngine::Compile() {
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  // Dropping the old program up front means that a failed compilation leaves the engine uncompiled
  // instead of falling back to the earlier program.
  fCore->Exec.reset();
  fCore->Program.reset();
  fMessages.clear();
  auto program = std::make_shared<TScriptProgram>();

  TScriptBindings bindings;
  const std::shared_ptr<const TScriptUnit> system = ScriptSystemUnit();
  // Bindings of all units are gathered before anything is declared, because a declaration without
  // a native routine is matched to a binding by name.
  system->Bind(bindings);
  for (const auto& unit : fUnits) unit->Bind(bindings);

  TScriptCompiler compiler(*program, bindings, fMessages);
  TScriptDeclarations declarations(compiler);
  system->Declare(declarations);
  compiler.BeginHost();
  for (const auto& unit : fUnits) unit->Declare(declarations);
  if (fCompileHook) fCompileHook(declarations);
  compiler.BeginScript();

  TAstProgram ast;
  try {
    TScriptSourceReader reader(fText, fMainFileName, fIncludes, fDefines);
    try {
      TScriptParser parser(reader);
      ast = parser.ParseProgram();
    } catch (const EScriptCompileError&) {
      // The reader ends with the enclosing block, so its file names are copied before the
      // exception leaves it; positions refer to files by index into this list.
      program->FileNames = reader.FileNames();
      throw;
    }
    program->FileNames = reader.FileNames();
  } catch (const EScriptCompileError& error) {
    compiler.AddMessage(TScriptMessage::mkError, error.Pos(), error.Message());
    return false;
  }
  if (!compiler.CompileProgram(ast)) return false;

  fCore->Program = program;
  fCore->Exec = std::make_unique<TScriptExec>(*program, fCore.get());
  // Initialisers need the run-time state, so it is installed before they run. If one raises, the
  // installation is undone and IsCompiled answers false again.
  try {
    for (const auto& init : program->GlobalInits) init->Exec(*fCore->Exec);
  } catch (const EScriptRaise& error) {
    compiler.AddMessage(TScriptMessage::mkError, error.Object()->Pos, error.Object()->Message);
    fCore->Exec.reset();
    fCore->Program.reset();
    return false;
  }
  return true;
}

void TScriptEngine::RequestStop() {
  // Takes no lock: a run holds the mutex until it ends, so the request would wait for the very
  // script it is to stop. Relaxed order is enough because the flag publishes no other data.
  // Compile does not clear it.
  fCore->StopRequested.store(true, std::memory_order_relaxed);
}

bool TScriptEngine::StopRequested() const {
  return fCore->StopRequested.load(std::memory_order_relaxed);
}

void TScriptEngine::SetCallBudget(int iMilliseconds,
                                  std::function<void(const QString& iRoutine)> iOnOverrun) {
  // From another thread this waits until a running call ends. Set from inside a run, the budget
  // counts from the next outermost call, since it is read when such a call starts.
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  fCore->CallBudgetMSecs = iMilliseconds;
  fCore->OnOverrun = std::move(iOnOverrun);
}

QString TScriptEngine::RunningRoutine() const {
  std::lock_guard<std::mutex> lock(fCore->RunningRoutineLock);
  return fCore->RunningRoutine;
}

bool TScriptEngine::Execute() {
  fErrorText.clear();
  fErrorPos = {};
  fErrorFileName.clear();
  fErrorClassName.clear();
  std::vector<TScriptValue> noArgs;
  try {
    std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
    // Thrown as the same type a failing script gives, so the one handler below fills the error
    // fields in both cases.
    if (!fCore->Exec || !fCore->Program->Main)
      throw EScriptRuntimeError(QStringLiteral("Script is not compiled"), {}, fMainFileName,
                                QStringLiteral("Exception"));
    fCore->RunRoutine(*fCore->Program->Main, noArgs, nullptr);
    return true;
  } catch (const EScriptRuntimeError& error) {
    fErrorText = error.Message();
    fErrorPos = error.Pos();
    fErrorFileName = error.FileName();
    fErrorClassName = error.ClassName();
    return false;
  }
}

TScriptMethod TScriptEngine::GetProcMethod(const QString& iName) const {
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  if (!fCore->Program) return {};
  TScriptRoutine* routine = fCore->Program->RoutineIndex.value(iName.toUpper(), nullptr);
  return routine ? TScriptMethod(fCore, fCore->Program, routine) : TScriptMethod();
}

QStringList TScriptEngine::FileNames() const {
  std::lock_guard<std::recursive_mutex> lock(fCore->Mutex);
  return fCore->Program ? fCore->Program->FileNames : QStringList();
}
