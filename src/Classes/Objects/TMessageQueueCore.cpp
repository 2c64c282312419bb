/*
 * Holds waiting messages under a mutex and hands them one by one to the handlers, with the mutex
 * released during each call so that a handler may post to or close its own queue. Enqueue stores
 * and signals; the server answers by calling ProcessNextMessage. Each stored message is counted
 * once in TMessageActivity and taken off once, when handled, dropped by Close or left over at
 * destruction.
 */
#include "Classes/Objects/TMessageQueueCore.h"

#include "Classes/Objects/TLockOrder.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QtDebug>

#include <atomic>

namespace {

std::mutex gMessageErrorSinkMutex;
TMessageErrorSink gMessageErrorSink;
std::atomic<std::int64_t> gHandlerErrorCount{0};

// The sink is copied under the lock and called outside it, so a sink may itself call SetErrorSink
// without a deadlock.
void WriteMessageError(const QString& iText, bool iSystemLog) {
  TMessageErrorSink sink;
  {
    std::lock_guard lock(gMessageErrorSinkMutex);
    sink = gMessageErrorSink;
  }
  if (sink)
    sink(iText, iSystemLog);
  else if (iSystemLog)
    qWarning().noquote() << iText;
  else
    qDebug().noquote() << iText;
}

}  // namespace

TMessageQueueCore::TMessageQueueCore(QString iQueueClassName, QString iOwnerClassName)
    : fQueueClassName(std::move(iQueueClassName)), fOwnerClassName(std::move(iOwnerClassName)) {}

TMessageQueueCore::~TMessageQueueCore() {
  // Messages still waiting were counted as outstanding when they arrived.
  if (Waiting() > 0) TMessageActivity::End(static_cast<std::int64_t>(Waiting()));
}

void TMessageQueueCore::SetHandlers(TMessageEvent iOnMessage, TMessageExEvent iOnMessageEx) {
  std::lock_guard lock(fMutex);
  fOnMessage = std::move(iOnMessage);
  fOnMessageEx = std::move(iOnMessageEx);
}

void TMessageQueueCore::SetSignal(std::function<void()> iSignal) {
  std::size_t waiting;
  {
    std::lock_guard lock(fMutex);
    fSignal = std::move(iSignal);
    waiting = Waiting();
  }
  // One signal for each message that arrived before; later ones find fSignal set and signal for
  // themselves, so none is missed or announced twice.
  for (std::size_t i = 0; i < waiting; ++i) fSignal();
}

void TMessageQueueCore::Enqueue(const Ref<IBaseMessage>& iMessage) {
  {
    TLockOrderScope order(llQueue);
    std::lock_guard lock(fMutex);
    if (fClosed) return;
    fQueue.push_back(iMessage);
    // Counted before the lock is released, so that the server cannot take the message and call End
    // ahead of this Begin.
    TMessageActivity::Begin();
    if (!fSignal) return;
  }
  // The signal is set once before the queue is announced and never changes afterwards.
  fSignal();
}

bool TMessageQueueCore::ProcessNextMessage(bool iReport) {
  Ref<IBaseMessage> message;
  int remaining;
  bool isLast;
  TMessageEvent* onMessage;
  TMessageExEvent* onMessageEx;
  {
    TLockOrderScope order(llQueue);
    std::lock_guard lock(fMutex);
    if (fClosed || Waiting() == 0) return false;
    message = std::move(fQueue[fFirst++]);
    // Handled messages leave empty places before fFirst. With 100 places the trim below runs at
    // fFirst 64 and moves 36 messages; with 200 it waits until fFirst is 100.
    if (fFirst == fQueue.size()) {
      // Drained: a queue that once held many messages gives their memory back.
      if (fQueue.capacity() > kKeptQueueCapacity) fQueue = {};
      fQueue.clear();
      fFirst = 0;
    } else if (fFirst >= kKeptQueueCapacity && fFirst * 2 >= fQueue.size()) {
      // A queue that never drains drops its handled places now and then (amortized constant).
      fQueue.erase(fQueue.begin(), fQueue.begin() + std::ptrdiff_t(fFirst));
      fFirst = 0;
    }
    remaining = static_cast<int>(Waiting());
    // With 2500 messages waiting and none arriving, isLast is true for the 1000th, the 2000th and
    // the 2500th.
    if (remaining > 0 && ++fBatchCount < kStarveProtection) {
      isLast = false;
    } else {
      isLast = true;
      fBatchCount = 0;
    }
    // A depth and not a flag, as a handler may call ProcessNextMessage again on its own thread.
    ++fServingDepth;
    fServingThread = std::this_thread::get_id();
    // These point at the members and are used without the lock, so SetHandlers must not be called
    // while a message is being handled.
    onMessage = fOnMessage ? &fOnMessage : nullptr;
    onMessageEx = fOnMessageEx ? &fOnMessageEx : nullptr;
  }
  try {
    if (onMessage) (*onMessage)(message);
    // The first handler may have freed the owner (and closed the queue) on this thread.
    if (onMessageEx && !IsClosed()) (*onMessageEx)(message, remaining, isLast);
  } catch (const EMessage& error) {
    ReportHandlerError(message, error.Message(), true, iReport);
  } catch (const Exception& error) {
    ReportHandlerError(message, error.Message(), false, iReport);
  } catch (const std::exception& error) {
    ReportHandlerError(message, QString::fromUtf8(error.what()), false, iReport);
  } catch (...) {
    ReportHandlerError(message, QStringLiteral("unknown error"), false, iReport);
  }
  // The reference goes before Close may stop waiting and before the message counts as done.
  message.Reset();
  bool closed;
  {
    std::lock_guard lock(fMutex);
    if (--fServingDepth == 0) fServingThread = {};
    closed = fClosed;
  }
  fServingDone.notify_all();
  // Messages the handler posted are already counted here, so the total does not touch zero between
  // a message and its follow-ups.
  TMessageActivity::End();
  // False here means the queue was closed during the call, although this message was handled.
  return !closed;
}

// A user message goes to the system log as its bare text whatever iReport says; other errors name
// the message and, with iReport, the owner class, otherwise the queue class.
void TMessageQueueCore::ReportHandlerError(const Ref<IBaseMessage>& iMessage, const QString& iError,
                                           bool iUserMessage, bool iReport) const {
  gHandlerErrorCount.fetch_add(1, std::memory_order_relaxed);
  // Reporting must never take a queue's thread down.
  try {
    if (iUserMessage)
      WriteMessageError(iError, true);
    else if (iReport)
      WriteMessageError(FormatText(Translate("Exception in passing %s to %s: %s"),
                                   {iMessage->GetInfo(), fOwnerClassName, iError}),
                        true);
    else
      WriteMessageError(QStringLiteral("%1: Exception in %2: %3").arg(fQueueClassName, iMessage->GetInfo(), iError),
                        false);
  } catch (...) {
  }
}

void TMessageQueueCore::Close() {
  std::vector<Ref<IBaseMessage>> dropped;
  std::size_t droppedCount = 0;
  {
    std::unique_lock lock(fMutex);
    fClosed = true;
    droppedCount = Waiting();
    dropped.swap(fQueue);
    // Must be reset along with the swap: Waiting subtracts it from the size, which is now 0, and
    // would wrap to a huge count.
    fFirst = 0;
    // A handler that closes its own queue would wait for itself forever, hence the exception for
    // the serving thread.
    fServingDone.wait(lock, [this] {
      return fServingDepth == 0 || fServingThread == std::this_thread::get_id();
    });
  }
  if (droppedCount > 0) TMessageActivity::End(static_cast<std::int64_t>(droppedCount));
}

bool TMessageQueueCore::IsClosed() const {
  std::lock_guard lock(fMutex);
  return fClosed;
}

bool TMessageQueueCore::IsServedByCurrentThread() const {
  std::lock_guard lock(fMutex);
  return fServingDepth > 0 && fServingThread == std::this_thread::get_id();
}

// An empty sink brings back Qt's output.
void TMessageQueueCore::SetErrorSink(TMessageErrorSink iSink) {
  std::lock_guard lock(gMessageErrorSinkMutex);
  gMessageErrorSink = std::move(iSink);
}

std::int64_t TMessageQueueCore::HandlerErrorCount() {
  return gHandlerErrorCount.load(std::memory_order_relaxed);
}
