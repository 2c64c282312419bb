// The link to the console: sending payloads, the TCP threads.
#include "modules/DHD/TRM2200DRemote.h"

#include "modules/DHD/DHDLinkTimes.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <chrono>
#include <thread>

namespace {

using namespace DHDLinkTimes;

// The request for every fader's assigned audio source.
const QByteArray kRequestFaderAssignments("\xCB\x00", 2);

}  // namespace

void TRM2200DRemote::SendPacket(const QByteArray& iData) {
  TUpdateGuard guard(*this);
  WritePacket(iData);
}

void TRM2200DRemote::WritePacket(const QByteArray& iData) {
  SendMessageWithData(QStringLiteral("RM2200D_SEND"), {iData});
  try {
    const QByteArray frame = RM2200DFrame(iData);
    std::lock_guard lock(fTCPConnectionMutex);
    if (!fTCPConnection.Connected()) throw Exception(Translate("TCP connection is not open."));
    fTCPConnection.Write(frame);
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD: Cannot send packet: %s"), {error.Message()}));
  }
}

void TRM2200DRemote::RequestFaderAssignments() {
  WritePacket(kRequestFaderAssignments);
}

void TRM2200DRemote::DoActivate() {
  TBaseRemote::DoActivate();
  fTCPConnectThread->SignalEvent();
}

void TRM2200DRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  fTCPConnectThread->SignalEvent();
}

void TRM2200DRemote::StartThreads() {
  fTCPConnectThread = std::make_unique<TSimpleThread>(true, QStringLiteral("DHD TCPConnectThread"), [this] {
    while (!fTCPConnectThread->Terminated()) TCPConnectPass();
  });
  fTCPReceiveThread = std::make_unique<TSimpleThread>(true, QStringLiteral("DHD TCPReceiveThread"), [this] {
    while (!fTCPReceiveThread->Terminated()) TCPReceivePass();
  });
  fTCPConnectThread->Start();
  fTCPReceiveThread->Start();
}

void TRM2200DRemote::StopThreads() {
  // The receive thread first, then the connect thread; each is waited for before it is freed, as
  // its procedure reads the pointer.
  for (TSimpleThread* thread : {fTCPReceiveThread.get(), fTCPConnectThread.get()}) {
    thread->Terminate();
    thread->WaitFor();
  }
  fTCPReceiveThread.reset();
  fTCPConnectThread.reset();
  std::lock_guard lock(fTCPConnectionMutex);
  fTCPConnection.SetOnStatus({});
  fTCPConnection.Disconnect();
}

bool TRM2200DRemote::LockForThread(TSimpleThread& iThread) {
  while (!iThread.Terminated())
    if (BeginUpdateWithTimeout(kThreadLockWaitMs)) return true;
  return false;
}

void TRM2200DRemote::TCPConnectPass() {
  // A wake-up given before this pass reads the state is answered by it; later ones cut its pause.
  fTCPConnectThread->WaitForEvent(0);
  bool wanted = false;
  bool connected = false;
  try {
    if (!LockForThread(*fTCPConnectThread)) return;
    wanted = Running();
    const QString host = fHostname;
    const int port = fTCPPort;
    EndUpdate();
    bool justConnected = false;
    {
      std::lock_guard lock(fTCPConnectionMutex);
      try {
        connected = fTCPConnection.Connected();
      } catch (const Exception& error) {
        Log(lcError, FormatText(Translate("DHD: TCP connection error: %s"), {error.Message()}));
        try {
          fTCPConnection.Disconnect();
        } catch (const Exception&) {
        }
      }
      if (!wanted && connected) {
        fTCPConnection.Disconnect();
        connected = false;
      }
      if (wanted && !connected) {
        try {
          if (port < 0 || port > 65535)
            throw ERangeError(FormatText(Translate("Port %d is out of range"), {port}));
          fTCPConnection.Connect(host.toUtf8(), port);
          connected = justConnected = true;
        } catch (const Exception& error) {
          Log(lcError, FormatText(QStringLiteral("DHD: %s"), {error.Message()}));
        }
      }
    }
    // The request takes the remote's lock before the connection lock, as every send does: the
    // other way round a send during a connect would wait for this thread forever.
    if (justConnected && LockForThread(*fTCPConnectThread)) {
      // The guard's bracket holds the lock from here; the one LockForThread opened is closed.
      TUpdateGuard guard(*this);
      EndUpdate();
      if (Running()) RequestFaderAssignments();
    }
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD: TCP error: %s"), {error.Message()}));
  }
  fTCPConnectThread->WaitForEvent(wanted || connected ? kConnectWaitMs : kIdleWaitMs);
}

void TRM2200DRemote::TCPReceivePass() {
  QByteArray received;
  try {
    std::lock_guard lock(fTCPConnectionMutex);
    if (fTCPConnection.Connected()) received = fTCPConnection.TakeInput();
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("DHD: TCP Receive Error: %s"), {error.Message()}));
    fTCPConnectThread->SignalEvent();
    std::this_thread::sleep_for(kReceiveErrorPause);
    return;
  }
  if (received.isEmpty()) {
    std::this_thread::sleep_for(kReceivePoll);
    return;
  }
  fFrameReader.Receive(received, [this](const QByteArray& iPayload) {
    if (!LockForThread(*fTCPReceiveThread)) return;
    // The guard's bracket holds the lock from here; the one LockForThread opened is closed.
    TUpdateGuard guard(*this);
    EndUpdate();
    try {
      ProcessPacket(iPayload);
    } catch (const Exception& error) {
      Log(lcError, FormatText(QStringLiteral("DHD: %s"), {error.Message()}));
    }
  });
}
