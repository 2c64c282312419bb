#include "Classes/Remotes/TTCPRemoteLink.h"

#include "Classes/Remotes/ITCPRemoteLinkOwner.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kLinkConnectTimeoutMs = 10000;
constexpr std::uint32_t kLinkRetryPauseMs = 2000;
constexpr std::uint32_t kLinkCheckIntervalMs = 10000;
// The receive rhythm is the machine's, not the program's time: it runs on the real clock.
constexpr std::chrono::milliseconds kLinkReceivePoll{10};

}  // namespace

TTCPRemoteLink::TTCPRemoteLink(ITCPRemoteLinkOwner& iOwner) : fOwner(iOwner), fClient(kLinkConnectTimeoutMs) {
  fClient.SetOnStatus([this](const QString& iStatus) {
    {
      std::lock_guard lock(fStatusMutex);
      fStatusChanges.append(iStatus);
    }
    // The connect thread hands over what it caused itself at the end of its pass.
    if (fConnectThread && !fConnectThread->IsCurrentThread()) fConnectThread->SignalEvent();
  });
}

TTCPRemoteLink::~TTCPRemoteLink() {
  StopThreads();
  Close();
}

void TTCPRemoteLink::Start(const QString& iName) {
  if (fConnectThread) return;
  fConnectThread = std::make_unique<TSimpleThread>(true, iName + QStringLiteral(" ConnectThread"), [this] {
    while (!fConnectThread->Terminated()) ConnectPass();
  });
  fReceiveThread = std::make_unique<TSimpleThread>(true, iName + QStringLiteral(" ReceiveThread"), [this] {
    while (!fReceiveThread->Terminated()) {
      ReceivePass();
      std::this_thread::sleep_for(kLinkReceivePoll);
    }
  });
  fConnectThread->Start();
  fReceiveThread->Start();
}

void TTCPRemoteLink::SetWanted(bool iWanted, const QString& iHost, int iPort) {
  {
    std::lock_guard lock(fWantedMutex);
    fWanted = iWanted;
    if (iWanted) {
      fHost = iHost;
      fPort = iPort;
    }
  }
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TTCPRemoteLink::SetTarget(const QString& iHost, int iPort) {
  std::lock_guard lock(fWantedMutex);
  fHost = iHost;
  fPort = iPort;
}

void TTCPRemoteLink::StopThreads() {
  // The receive thread first: it calls the owner. Each is waited for before it is freed, as its
  // procedure reads the pointer.
  for (TSimpleThread* thread : {fReceiveThread.get(), fConnectThread.get()}) {
    if (!thread) continue;
    thread->Terminate();
    thread->WaitFor();
  }
  fReceiveThread.reset();
  fConnectThread.reset();
}

void TTCPRemoteLink::Close() {
  std::lock_guard lock(fConnectionMutex);
  fClient.SetOnStatus({});
  fClient.Disconnect();
}

bool TTCPRemoteLink::Connected() {
  if (fConnecting.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(fConnectionMutex);
  return fClient.Connected();
}

bool TTCPRemoteLink::TryWrite(const QByteArray& iBytes) {
  // A connect holds the connection lock up to its time-out; nothing is connected meanwhile, so a
  // writer (a message thread, an action) gets the answer at once instead of waiting for it.
  if (fConnecting.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(fConnectionMutex);
  if (!fClient.Connected()) return false;
  fClient.Write(iBytes);
  return true;
}

void TTCPRemoteLink::ConnectPass() {
  // A wake-up given before this pass reads the state is answered by it; only later ones cut the
  // pause that follows.
  fConnectThread->WaitForEvent(0);
  bool retry = false;
  try {
    bool wanted = false;
    QString host;
    int port = 0;
    {
      std::lock_guard lock(fWantedMutex);
      wanted = fWanted;
      host = fHost;
      port = fPort;
    }
    if (!wanted) {
      if (Connected()) {
        fOwner.LinkClosing();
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
          fConnecting.store(true, std::memory_order_release);
          try {
            fClient.Connect(host.toUtf8(), port);
          } catch (...) {
            fConnecting.store(false, std::memory_order_release);
            throw;
          }
          fConnecting.store(false, std::memory_order_release);
          retry = false;
          connected = true;
        }
      }
      HandleStatusChanges();
      if (connected) fOwner.LinkConnected();
      fOwner.LinkIdle();
    }
  } catch (const Exception& error) {
    fOwner.LinkFailed(error.Message());
  }
  HandleStatusChanges();
  // The pause comes after the connection lock is released, so writers and the receive poll go on;
  // a wake-up (a change of what is wanted, destruction, a connection that ended) ends it early. A
  // refused connection is not retried at once: that would write the log as fast as it can.
  fConnectThread->WaitForEvent(retry ? kLinkRetryPauseMs : kLinkCheckIntervalMs);
}

void TTCPRemoteLink::HandleStatusChanges() {
  QStringList changes;
  {
    std::lock_guard lock(fStatusMutex);
    changes.swap(fStatusChanges);
  }
  for (const QString& status : changes) {
    try {
      fOwner.LinkStatusChanged(status);
    } catch (const Exception& error) {
      fOwner.LinkFailed(error.Message());
    }
  }
}

void TTCPRemoteLink::ReceivePass() {
  try {
    QByteArray received;
    {
      std::lock_guard lock(fConnectionMutex);
      if (fClient.Connected()) received = fClient.TakeInput();
    }
    if (!received.isEmpty()) fOwner.LinkReceived(received);
  } catch (const Exception& error) {
    fOwner.LinkReceiveFailed(error.Message());
  }
}
