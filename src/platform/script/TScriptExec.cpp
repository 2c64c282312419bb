/*
 * Keeps the state a script needs while it runs: global variables, frames on a chunked stack, the
 * nesting depth and the ways to raise errors. Frames are released in reverse order, each with a
 * mark taken before it was allocated. Errors found by the engine and exceptions from native code
 * both become an exception object thrown inside EScriptRaise, so handlers meet a single form.
 */
#include "platform/script/TScriptExec.h"

#include "platform/script/ScriptStack.h"
#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptProgram.h"

#include "Classes/Base/Exception.h"

namespace {

// Counted in values, not bytes; a larger frame gets a chunk of exactly its own size.
constexpr std::size_t kScriptChunkSize = 2048;
// What one more routine level may take of the native stack at most, so that the check before a
// call leaves room for native code called from the script.
constexpr std::size_t kScriptStackReserve = 384 * 1024;

// The stop flag of run-time states without an engine.
const std::atomic<bool> kScriptNeverStopped{false};

}  // namespace

TScriptExec::TScriptExec(const TScriptProgram& iProgram, TScriptEngineCore* iCore)
    : fProgram(iProgram),
      fCore(iCore),
      fStop(iCore ? &iCore->StopRequested : &kScriptNeverStopped),
      fGlobals(iProgram.GlobalTypes.size()) {
  // Gives globals the starting value of their type; the script's own initialisers run later, in
  // TScriptEngine::Compile. The vector is not resized afterwards, so the Globals pointer holds.
  for (std::size_t i = 0; i < fGlobals.size(); ++i) ScriptInitValue(fGlobals[i], iProgram.GlobalTypes[i]);
  Globals = fGlobals.data();
}

TScriptExec::~TScriptExec() = default;

// A frame has to lie within one chunk. With 2040 of 2048 slots used, a frame of 20 starts the next
// chunk and the last 8 slots stay unused until the stack unwinds.
TScriptValue* TScriptExec::AllocFrame(int iSize) {
  const auto size = static_cast<std::size_t>(iSize);
  if (fChunks.empty() || fTop + size > fChunkSizes[fChunk]) {
    // Move to the next chunk that is large enough, making one when needed.
    std::size_t next = fChunks.empty() ? 0 : fChunk + 1;
    // Chunks beyond the current one hold no live frames, so those too small can go. Erasing moves
    // the owning pointers but not the value arrays, so live frames stay in place. If 3000 slots
    // are needed and only a chunk of 2048 follows, it is replaced by one of 3000. Both vectors
    // must change together.
    while (next < fChunks.size() && fChunkSizes[next] < size) {
      fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(next));
      fChunkSizes.erase(fChunkSizes.begin() + static_cast<std::ptrdiff_t>(next));
    }
    if (next == fChunks.size()) {
      const std::size_t chunkSize = std::max(kScriptChunkSize, size);
      fChunks.push_back(std::make_unique<TScriptValue[]>(chunkSize));
      fChunkSizes.push_back(chunkSize);
    }
    fChunk = next;
    fTop = 0;
  }
  TScriptValue* frame = fChunks[fChunk].get() + fTop;
  fTop += size;
  return frame;
}

void TScriptExec::FreeFrame(TScriptValue* iFrame, int iSize, const TMark& iMark) noexcept {
  // AllocFrame hands out slots as they are, so they are cleared here. Restoring the chunk as well
  // as the top returns to the earlier chunk when this frame had opened a new one, which is kept
  // for reuse.
  for (int i = 0; i < iSize; ++i) iFrame[i].Clear();
  fChunk = iMark.Chunk;
  fTop = iMark.Top;
}

void TScriptExec::RaiseStopped(const TScriptPos& iPos) {
  Raise(iPos, QStringLiteral("Script stopped"), "EAbort");
}

void TScriptExec::Enter(const TScriptPos& iPos) {
  PollStop(iPos);
  if (fDepth >= ScriptLimits::kMaxCallDepth || !ScriptStackHasRoom(kScriptStackReserve))
    Raise(iPos, QStringLiteral("Stack overflow"), "EStackOverflow");
  // Counted only once the checks have passed, so a refused call must not be paired with Leave.
  ++fDepth;
}

Ref<TScriptExceptionObject> TScriptExec::NewException(const char* iClassName, const QString& iText) {
  std::shared_ptr<const TScriptClassInfo> info =
      fProgram.FindClass(QString::fromLatin1(iClassName).toUpper());
  // An unknown class name falls back to the base class, so raising an error does not itself fail
  // for lack of a class.
  if (!info) info = fProgram.FindClass(QStringLiteral("EXCEPTION"));
  auto object = MakeRef<TScriptExceptionObject>(info);
  object->Message = iText;
  return object;
}

void TScriptExec::Raise(const TScriptPos& iPos, const QString& iText, const char* iClassName) {
  Ref<TScriptExceptionObject> object = NewException(iClassName, iText);
  object->Pos = iPos;
  object->HasPos = true;
  throw EScriptRaise(object);
}

Ref<TScriptExceptionObject> TScriptExec::WrapNative(const std::exception& iError,
                                                    std::exception_ptr iNative) {
  // The most derived script class bound to a native class the exception is of.
  std::shared_ptr<const TScriptClassInfo> best;
  // A later match replaces the best one only if it descends from it. When a class and its
  // descendant both match, the descendant wins in either order; of unrelated matches the first
  // stays.
  for (const std::shared_ptr<TScriptClassInfo>& info : fProgram.Classes) {
    if (!info->MatchesNative || !info->MatchesNative(iError)) continue;
    if (!best || info->InheritsFrom(best.get())) best = info;
  }
  if (!best) best = fProgram.FindClass(QStringLiteral("EXCEPTION"));
  auto object = MakeRef<TScriptExceptionObject>(best);
  if (const auto* error = dynamic_cast<const Exception*>(&iError)) {
    object->Message = error->Message();
  } else if (dynamic_cast<const std::bad_alloc*>(&iError)) {
    object->Message = QStringLiteral("Out of memory");
  } else {
    object->Message = QString::fromUtf8(iError.what());
  }
  // Keeping the original lets ThrowRuntimeError pass it on to the native caller.
  object->Native = std::move(iNative);
  return object;
}

void TScriptExec::RaiseNative(const TScriptPos& iPos, std::exception_ptr iError) {
  try {
    // Rethrowing is how the type behind an exception_ptr is found. The script exception's handler
    // comes first, because a later one would replace its object and position.
    std::rethrow_exception(iError);
  } catch (const EScriptRaise&) {
    throw;
  } catch (const std::exception& error) {
    Ref<TScriptExceptionObject> object = WrapNative(error, iError);
    object->Pos = iPos;
    object->HasPos = true;
    throw EScriptRaise(object);
  } catch (...) {
    Raise(iPos, QStringLiteral("Unknown native exception"));
  }
}
