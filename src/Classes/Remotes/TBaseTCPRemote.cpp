#include "Classes/Remotes/TBaseTCPRemote.h"

#include "Classes/Remotes/ASCIIText.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr std::uint32_t kRetryPauseMs = 2000;
constexpr std::uint32_t kCheckIntervalMs = 10000;
// The receive rhythm is the machine's, not the program's time: it runs on the real clock.
constexpr std::chrono::milliseconds kReceivePoll{10};

}  // namespace

const TInstanceObjectClass& TBaseTCPRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseTCPRemote, TBaseRemote>(
      QStringLiteral("TBaseTCPRemote"),
      {PersistentFieldsAttribute({PersistentString(&TBaseTCPRemote::fHost, QStringLiteral("Host")),
                                  PersistentInteger(&TBaseTCPRemote::fPort, QStringLiteral("Port"), 12577)})});
  return info;
}

TBaseTCPRemote::TBaseTCPRemote(const Ref<IInstanceData>& iInstance, int iPort)
    : TBaseRemote(iInstance), fClient(kConnectTimeoutMs) {
  ApplyFieldDefaults(ClassInfo());
  fPort = iPort;
  fClient.SetOnStatus([this](const QString& iStatus) {
    Log(lcInfo, FormatText(QStringLiteral("%s: %s"), {GetObjectClassDescription(), iStatus}));
    if (fConnectThread) fConnectThread->SignalEvent();
  });
}

TBaseTCPRemote::~TBaseTCPRemote() {
  ShutDown();
}

void TBaseTCPRemote::ConstructionDone() {
  TBaseRemote::ConstructionDone();
  // Named after the concrete class, which is known only now.
  const QString name = ClassType().Name();
  fConnectThread = std::make_unique<TSimpleThread>(true, name + QStringLiteral(" ConnectThread"), [this] {
    while (!fConnectThread->Terminated()) ConnectPass();
  });
  fReceiveThread = std::make_unique<TSimpleThread>(true, name + QStringLiteral(" ReceiveThread"), [this] {
    fInBuffer.clear();
    while (!fReceiveThread->Terminated()) {
      ReceivePass();
      std::this_thread::sleep_for(kReceivePoll);
    }
  });
  fConnectThread->Start();
  fReceiveThread->Start();
}

void TBaseTCPRemote::ShutDown() {
  StopBeforeDestruction();
  // The receive thread first: it calls the subclass's hooks. Each is waited for before it is
  // freed, as its procedure reads the pointer.
  for (TSimpleThread* thread : {fReceiveThread.get(), fConnectThread.get()}) {
    if (!thread) continue;
    thread->Terminate();
    thread->WaitFor();
  }
  fReceiveThread.reset();
  fConnectThread.reset();
  std::lock_guard lock(fConnectionMutex);
  fClient.SetOnStatus({});
  fClient.Disconnect();
}

QString TBaseTCPRemote::GetHost() {
  return ReadLocked(fHost);
}

void TBaseTCPRemote::SetHost(const QString& iValue) {
  SetField(fHost, kRestartChanged, iValue);
}

int TBaseTCPRemote::GetPort() {
  return ReadLocked(fPort);
}

void TBaseTCPRemote::SetPort(int iValue) {
  SetField(fPort, kRestartChanged, iValue);
}

void TBaseTCPRemote::SendString(const QByteArray& iString) {
  std::lock_guard lock(fConnectionMutex);
  fClient.Write(iString);
}

void TBaseTCPRemote::SendWhenConnected(const QByteArray& iString) {
  std::lock_guard lock(fOutboxMutex);
  fOutbox.append(iString);
}

void TBaseTCPRemote::WriteLine(const QString& iLine) {
  SendString(ASCIIText(iLine) + "\r\n");
}

void TBaseTCPRemote::DoActivate() {
  TBaseRemote::DoActivate();
  {
    std::lock_guard lock(fWantedMutex);
    fWanted = true;
    fWantedHost = fHost;
    fWantedPort = fPort;
  }
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TBaseTCPRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  {
    std::lock_guard lock(fWantedMutex);
    fWanted = false;
  }
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TBaseTCPRemote::ConnectPass() {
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
      host = fWantedHost;
      port = fWantedPort;
    }
    bool connected = false;
    {
      std::lock_guard lock(fConnectionMutex);
      const bool wasConnected = fClient.Connected();
      if (!wanted && wasConnected) fClient.Disconnect();
      if (wanted && !wasConnected) {
        retry = true;
        if (port < 0 || port > 65535)
          throw ERangeError(FormatText(Translate("Port %d is out of range"), {port}));
        if (host.isEmpty()) throw Exception(Translate("Hostname is not set"));
        fClient.Connect(host.toUtf8(), port);
        connected = true;
      }
    }
    if (connected) {
      retry = false;
      AfterConnect();
    }
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("%s: Connection error: %s"), {GetObjectClassDescription(), error.Message()}));
  }
  // The pause comes after the connection lock is released, so senders and the receive poll go on;
  // a wake-up (deactivation, destruction) ends it early.
  fConnectThread->WaitForEvent(retry ? kRetryPauseMs : kCheckIntervalMs);
}

void TBaseTCPRemote::ReceivePass() {
  try {
    QByteArray outgoing;
    {
      std::lock_guard lock(fOutboxMutex);
      outgoing.swap(fOutbox);
    }
    QByteArray received;
    {
      std::lock_guard lock(fConnectionMutex);
      if (fClient.Connected()) {
        if (!outgoing.isEmpty()) fClient.Write(outgoing);
        received = fClient.TakeInput();
      }
    }
    if (!received.isEmpty()) DataReceived(received);
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("%s receive: %s"), {GetObjectClassDescription(), error.Message()}));
  }
}

void TBaseTCPRemote::DataReceived(const QByteArray& iData) {
  fInBuffer.append(iData);
  ProcessInBuffer();
}

void TBaseTCPRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
