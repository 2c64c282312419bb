#pragma once

#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptPos.h"
#include "platform/script/TScriptValue.h"

#include "Classes/Base/Ref.h"

#include <QString>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

class TScriptProgram;
class TScriptRoutine;
class TScriptEngineCore;

// The run-time state of one engine: the global variables, the stack of routine frames and the
// exception being handled. Used by one thread at a time (the engine serialises its callers).
class TScriptExec {
public:
  TScriptExec(const TScriptProgram& iProgram, TScriptEngineCore* iCore);
  ~TScriptExec();
  TScriptExec(const TScriptExec&) = delete;
  TScriptExec& operator=(const TScriptExec&) = delete;

  const TScriptProgram& Program() const { return fProgram; }
  TScriptEngineCore* Core() const { return fCore; }

  TScriptValue* Frame = nullptr;         // the running routine's slots
  TScriptValue* Globals = nullptr;       // the script's global variables
  Ref<TScriptExceptionObject> Handling;  // the exception of the innermost running except block

  // Frames live on a stack of fixed chunks, so a frame never moves while it is in use.
  struct TMark {
    std::size_t Chunk;
    std::size_t Top;
  };
  TMark Mark() const { return {fChunk, fTop}; }
  TScriptValue* AllocFrame(int iSize);
  void FreeFrame(TScriptValue* iFrame, int iSize, const TMark& iMark) noexcept;

  // Counts a routine entered; refuses when routines nest too deep or the thread's stack runs low.
  void Enter(const TScriptPos& iPos);
  void Leave() noexcept { --fDepth; }
  // Whether the host asked the script to stop; loops poll it and raise EAbort "Script stopped",
  // which no except block of the script handles.
  bool StopRequested() const { return fStop->load(std::memory_order_relaxed); }
  void PollStop(const TScriptPos& iPos) {
    if (StopRequested()) RaiseStopped(iPos);
  }
  int Depth() const { return fDepth; }

  // Raises a script exception of the engine's class iClassName ("Exception", "ERangeError" ...).
  [[noreturn]] void Raise(const TScriptPos& iPos, const QString& iText, const char* iClassName = "Exception");
  // Raises the script form of a native exception that a call at iPos let out (a script exception
  // passes unchanged).
  [[noreturn]] void RaiseNative(const TScriptPos& iPos, std::exception_ptr iError);
  // The exception object for a native exception (the most specific class bound to it).
  Ref<TScriptExceptionObject> WrapNative(const std::exception& iError, std::exception_ptr iNative);
  Ref<TScriptExceptionObject> NewException(const char* iClassName, const QString& iText);

private:
  [[noreturn]] void RaiseStopped(const TScriptPos& iPos);

  const TScriptProgram& fProgram;
  TScriptEngineCore* fCore;
  const std::atomic<bool>* fStop;
  std::vector<TScriptValue> fGlobals;
  std::vector<std::unique_ptr<TScriptValue[]>> fChunks;
  std::vector<std::size_t> fChunkSizes;
  std::size_t fChunk = 0;
  std::size_t fTop = 0;
  int fDepth = 0;
};
