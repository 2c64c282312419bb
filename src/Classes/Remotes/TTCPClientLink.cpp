#include "Classes/Remotes/TTCPClientLink.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// After a failed attempt the pause doubles from the first to the longest, so that a peer that is
// gone for hours is not asked every two seconds; a connect or a new start begins again.
constexpr std::uint32_t kRetryPauseMs = 2000;
constexpr std::uint32_t kLongestRetryPauseMs = 30000;
constexpr std::uint32_t kCheckIntervalMs = 10000;
// The receive rhythm is the machine's, not the program's time: it runs on the real clock.
constexpr std::chrono::milliseconds kReceivePoll{10};

}  // namespace

TTCPClientLink::TTCPClientLink(int iConnectTimeoutMs) : fClient(iConnectTimeoutMs) {}

TTCPClientLink::~TTCPClientLink() {
  Stop();
}

void TTCPClientLink::Start(const QString& iName, THooks iHooks) {
  if (fConnectThread) return;
  fHooks = std::move(iHooks);
  fClient.SetOnStatus([this](const QString& iStatus) {
    if (fHooks.StatusChanged) {
      {
        std::lock_guard lock(fStatusMutex);
        fStatusChanges.append(iStatus);
      }
      // The connect thread hands over what it caused itself at the end of its pass.
      if (fConnectThread && !fConnectThread->IsCurrentThread()) fConnectThread->SignalEvent();
      return;
    }
    if (fHooks.Log) fHooks.Log(THooks::leStatus, iStatus);
    if (fConnectThread) fConnectThread->SignalEvent();
  });
  fConnectThread = std::make_unique<TSimpleThread>(true, iName + QStringLiteral(" ConnectThread"), [this] {
    while (!fConnectThread->Terminated()) ConnectPass();
  });
  fReceiveThread = std::make_unique<TSimpleThread>(true, iName + QStringLiteral(" ReceiveThread"), [this] {
    while (!fReceiveThread->Terminated()) {
      ReceivePass();
      std::this_thread::sleep_for(kReceivePoll);
    }
  });
  fConnectThread->Start();
  fReceiveThread->Start();
}

void TTCPClientLink::Stop() {
  StopThreads();
  Close();
}

void TTCPClientLink::StopThreads() {
  // The receive thread first: it calls the owner's hooks. Each is waited for before it is freed,
  // as its procedure reads the pointer.
  for (TSimpleThread* thread : {fReceiveThread.get(), fConnectThread.get()}) {
    if (!thread) continue;
    thread->Terminate();
    thread->WaitFor();
  }
  fReceiveThread.reset();
  fConnectThread.reset();
}

void TTCPClientLink::Close() {
  std::lock_guard lock(fConnectionMutex);
  fClient.SetOnStatus({});
  fClient.Disconnect();
}

void TTCPClientLink::SetWanted(bool iWanted, const QString& iHost, int iPort) {
  // Signalled under the lock the connect pass reads the state with: a pass that read this change
  // has taken its wake-up too, and does not try again at once because of it.
  std::lock_guard lock(fWantedMutex);
  fWanted = iWanted;
  fFreshStart = true;
  if (iWanted) {
    fWantedHost = iHost;
    fWantedPort = iPort;
  }
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TTCPClientLink::SetTarget(const QString& iHost, int iPort) {
  std::lock_guard lock(fWantedMutex);
  fWantedHost = iHost;
  fWantedPort = iPort;
}

void TTCPClientLink::Write(const QByteArray& iBytes) {
  std::lock_guard lock(fConnectionMutex);
  fClient.Write(iBytes);
}

bool TTCPClientLink::TryWrite(const QByteArray& iBytes) {
  // A connect holds the connection lock up to its time-out; nothing is connected meanwhile, so a
  // writer (a message thread, an action) gets the answer at once instead of waiting for it.
  if (fConnecting.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(fConnectionMutex);
  if (!fClient.Connected()) return false;
  fClient.Write(iBytes);
  return true;
}

bool TTCPClientLink::Connected() {
  std::lock_guard lock(fConnectionMutex);
  return fClient.Connected();
}

void TTCPClientLink::ConnectPass() {
  bool retry = false;
  try {
    bool wanted = false;
    QString host;
    int port = 0;
    {
      std::lock_guard lock(fWantedMutex);
      // A wake-up given before this pass reads the state is answered by it; only later ones cut
      // the pause that follows.
      fConnectThread->WaitForEvent(0);
      wanted = fWanted;
      host = fWantedHost;
      port = fWantedPort;
      if (fFreshStart) fFailedAttempts = 0;
      fFreshStart = false;
    }
    if (!wanted) {
      if (Connected()) {
        if (fHooks.BeforeClose) fHooks.BeforeClose();
        std::lock_guard lock(fConnectionMutex);
        fClient.Disconnect();
      }
    } else {
      bool connected = false;
      {
        std::lock_guard lock(fConnectionMutex);
        if (!fClient.Connected()) {
          retry = true;
          if (port < 0 || port > 65535)
            throw ERangeError(FormatText(Translate("Port %d is out of range"), {port}));
          if (host.isEmpty()) throw Exception(Translate("Hostname is not set"));
          // The last bytes of the connection before, read as it ended, go to the owner first.
          fLeftover += fClient.TakeInput();
          fConnecting.store(true, std::memory_order_release);
          try {
            fClient.Connect(host.toUtf8(), port);
          } catch (...) {
            fConnecting.store(false, std::memory_order_release);
            throw;
          }
          fConnecting.store(false, std::memory_order_release);
          fRenewed = true;
          connected = true;
        }
      }
      if (connected) {
        retry = false;
        fFailedAttempts = 0;
      }
      HandOverStatusChanges();
      if (connected && fHooks.AfterConnect) fHooks.AfterConnect();
      if (fHooks.KeepAlive) fHooks.KeepAlive();
    }
  } catch (const Exception& error) {
    // A failed connect is told once for the run of failures it begins, not at every attempt.
    const bool toldBefore = retry && fFailedAttempts++ > 0;
    if (fHooks.Log && !toldBefore) fHooks.Log(THooks::leConnectError, error.Message());
  }
  HandOverStatusChanges();
  // The pause comes after the connection lock is released, so writers and the receive poll go on;
  // a wake-up (a change of what is wanted, the end, a connection that ended) ends it early. A
  // refused connection is not retried at once: that would write the log as fast as it can.
  fConnectThread->WaitForEvent(retry ? RetryPause() : kCheckIntervalMs);
}

std::uint32_t TTCPClientLink::RetryPause() const {
  std::uint32_t pause = kRetryPauseMs;
  for (int i = 1; i < fFailedAttempts && pause < kLongestRetryPauseMs; ++i) pause *= 2;
  return std::min(pause, kLongestRetryPauseMs);
}

void TTCPClientLink::HandOverStatusChanges() {
  QStringList changes;
  {
    std::lock_guard lock(fStatusMutex);
    changes.swap(fStatusChanges);
  }
  for (const QString& status : changes) {
    try {
      fHooks.StatusChanged(status);
    } catch (const Exception& error) {
      if (fHooks.Log) fHooks.Log(THooks::leConnectError, error.Message());
    }
  }
}

void TTCPClientLink::WriteWhenConnected(const QByteArray& iBytes) {
  std::lock_guard lock(fOutboxMutex);
  fOutbox.append(iBytes);
}

void TTCPClientLink::ReceivePass() {
  try {
    QByteArray outgoing;
    {
      std::lock_guard lock(fOutboxMutex);
      outgoing.swap(fOutbox);
    }
    QByteArray leftover, received;
    bool renewed = false;
    {
      std::lock_guard lock(fConnectionMutex);
      // Also when the connection just ended: the bytes that came before its end are handed on.
      if (fClient.Connected() && !outgoing.isEmpty()) fClient.Write(outgoing);
      leftover.swap(fLeftover);
      renewed = std::exchange(fRenewed, false);
      received = fClient.TakeInput();
    }
    if (!leftover.isEmpty() && fHooks.DataReceived) fHooks.DataReceived(leftover);
    if (renewed && fHooks.ConnectionRenewed) fHooks.ConnectionRenewed();
    if (!received.isEmpty() && fHooks.DataReceived) fHooks.DataReceived(received);
  } catch (const Exception& error) {
    if (fHooks.Log) fHooks.Log(THooks::leReceiveError, error.Message());
  }
}
