/*
 * Hands messages from any thread to one worker through a queue guarded by fMutex. Post appends and
 * signals, Run takes one message at a time and sends it, and the destructor sets fStopping and
 * waits for Run to return. The thread's event only wakes the worker; the queue and the flags tell
 * it what to do.
 */
#include "modules/TCPRemote/TNetworkLogSender.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

TNetworkLogSender::TNetworkLogSender(const Ref<IInstanceData>& iInstance, const QString& iThreadName,
                                     TTransport iTransport)
    : fInstance(iInstance), fTransport(iTransport) {
  fThread = std::make_unique<TSimpleThread>(true, iThreadName, [this] { Run(); });
  // Started only now, because Run uses fThread, which must be assigned by then.
  fThread->Start();
}

TNetworkLogSender::~TNetworkLogSender() {
  {
    std::lock_guard lock(fMutex);
    // Set before the signal: the other way round, the worker could wake, find the flag unset and
    // begin another full wait.
    fStopping = true;
  }
  fThread->SignalEvent();
  fThread->WaitFor();
}

void TNetworkLogSender::Post(TMessage iMessage) {
  QString overflowCaption;
  {
    std::lock_guard lock(fMutex);
    if (int(fWaiting.size()) >= kMaxWaiting) {
      // Only noted here and logged after the lock is released, so that the logger does not hold up
      // the worker.
      if (!fOverflowReported) overflowCaption = iMessage.Caption;
      fOverflowReported = true;
    } else {
      fWaiting.push_back(std::move(iMessage));
    }
  }
  if (!overflowCaption.isEmpty())
    LogError(overflowCaption,
             FormatText(Translate("More than %d messages waiting, further messages dropped"), {kMaxWaiting}));
  fThread->SignalEvent();
}

void TNetworkLogSender::Run() {
  for (;;) {
    TMessage message;
    {
      std::lock_guard lock(fMutex);
      if (fWaiting.empty()) {
        // An empty queue ends the overflow, so the next one is reported again.
        fOverflowReported = false;
        if (fStopping) return;
      } else {
        message = std::move(fWaiting.front());
        fWaiting.pop_front();
      }
    }
    // A null caption marks that nothing was taken from the queue, so a posted message needs a
    // caption that is not null.
    if (message.Caption.isNull()) {
      // Wakes for a new message or the end; a signal given meanwhile is kept.
      fThread->WaitForEvent(60000);
      continue;
    }
    try {
      fTransport(message.Host, message.Port, message.Bytes);
    } catch (const std::exception& e) {
      const auto* error = dynamic_cast<const Exception*>(&e);
      LogError(message.Caption, error ? error->Message() : QString::fromUtf8(e.what()));
      std::lock_guard lock(fMutex);
      if (fStopping) fWaiting.clear();
    }
  }
}

void TNetworkLogSender::LogError(const QString& iCaption, const QString& iText) {
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcError, FormatText(Translate("Logging error (%s): %s"), {iCaption, iText}), false);
}
