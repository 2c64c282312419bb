#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using TMessageEvent = std::function<void(const Ref<IBaseMessage>&)>;
// Batch-aware handler: how many messages still wait, and whether the owner should finish its batch
// work now (the last waiting message, or every 1000th of an unbroken stream).
using TMessageExEvent = std::function<void(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast)>;
// Where handler errors go: texts for the system log (as errors) or for the debug trace.
using TMessageErrorSink = std::function<void(const QString& iText, bool iSystemLog)>;

// The state of one message queue that its serving thread shares with the queue object: waiting
// messages, handlers and who is serving. The serving side keeps it alive with a shared pointer, so a
// queue freed on its own serving thread (from a handler) does not pull the state from under it.
class TMessageQueueCore {
public:
  static constexpr int kStarveProtection = 1000;
  // Places of handled messages a queue keeps for reuse.
  static constexpr std::size_t kKeptQueueCapacity = 64;

  TMessageQueueCore(QString iQueueClassName, QString iOwnerClassName);
  ~TMessageQueueCore();
  TMessageQueueCore(const TMessageQueueCore&) = delete;
  TMessageQueueCore& operator=(const TMessageQueueCore&) = delete;

  // Set by the owner before messages may arrive.
  void SetHandlers(TMessageEvent iOnMessage, TMessageExEvent iOnMessageEx);
  // Wakes whatever serves the queue; set by the queue kind. Messages that arrived before it was set
  // are signalled at once.
  void SetSignal(std::function<void()> iSignal);

  // Appends a message (dropped once closed) and signals the server.
  void Enqueue(const Ref<IBaseMessage>& iMessage);
  // Handles the oldest waiting message on the calling thread; false when none was waiting or the
  // queue closed. With iReport, handler errors go to the system log, otherwise to the debug trace.
  bool ProcessNextMessage(bool iReport);

  // Accepts no more messages, drops those waiting and waits until a handler running on another
  // thread has returned (a handler on the calling thread is left to finish).
  void Close();
  bool IsClosed() const;
  bool IsServedByCurrentThread() const;
  const QString& OwnerClassName() const { return fOwnerClassName; }

  // The process-wide destination of handler errors (default: Qt's warning and debug output). The
  // logger installs its own once it runs.
  static void SetErrorSink(TMessageErrorSink iSink);
  // How many handler errors the process has had, on every queue and whatever the sink did with
  // them: a run that must not fail compares the count before and after.
  static std::int64_t HandlerErrorCount();

private:
  std::size_t Waiting() const { return fQueue.size() - fFirst; }
  void ReportHandlerError(const Ref<IBaseMessage>& iMessage, const QString& iError, bool iUserMessage,
                          bool iReport) const;

  const QString fQueueClassName;
  const QString fOwnerClassName;
  mutable std::mutex fMutex;
  std::condition_variable fServingDone;
  // The waiting messages from fFirst on. A vector, unlike a deque, takes no memory while empty,
  // which matters as every playlist item has a queue of its own.
  std::vector<Ref<IBaseMessage>> fQueue;
  std::size_t fFirst = 0;
  int fBatchCount = 0;
  bool fClosed = false;
  int fServingDepth = 0;
  std::thread::id fServingThread;
  TMessageEvent fOnMessage;
  TMessageExEvent fOnMessageEx;
  std::function<void()> fSignal;
};
