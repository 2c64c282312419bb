#include "modules/SAS/TIPSASRemote.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kDefaultPort = 18512;
constexpr int kConnectTimeoutMs = 10000;
constexpr std::uint32_t kRetryPauseMs = 2000;
constexpr std::uint32_t kKeepAliveMs = 10000;
// The receive rhythm is the machine's, not the program's time: it runs on the real clock.
constexpr std::chrono::milliseconds kReceivePoll{100};

void CheckPort(int iPort) {
  if (iPort < 0 || iPort > 65535)
    throw ERangeError(FormatText(Translate("Port %d is out of range"), {iPort}));
}

}  // namespace

const TInstanceObjectClass& TIPSASRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TIPSASRemote, TBaseSASRemote>(
      QStringLiteral("TIPSASRemote"),
      {ClassIDAttribute(QStringLiteral("IPSAS")), ClassDescriptionAttribute(QStringLiteral("SAS (TCP/IP)")),
       PersistentFieldsAttribute(
           {PersistentString(&TIPSASRemote::fHost, QStringLiteral("Host")),
            PersistentInteger(&TIPSASRemote::fPort, QStringLiteral("Port"), kDefaultPort)})});
  return info;
}

TIPSASRemote::TIPSASRemote(const Ref<IInstanceData>& iInstance)
    : TBaseSASRemote(iInstance), fClient(kConnectTimeoutMs) {
  ApplyFieldDefaults(ClassInfo());
  fClient.SetOnStatus([this](const QString& iStatus) {
    {
      std::lock_guard lock(fStatusMutex);
      fStatusChanges.append(iStatus);
    }
    // The connect thread handles what it caused itself at the end of its pass.
    if (fConnectThread && !fConnectThread->IsCurrentThread()) fConnectThread->SignalEvent();
  });
}

TIPSASRemote::~TIPSASRemote() {
  StopBeforeDestruction();
  // The receive thread first: it parses into the remote. Each is waited for before it is freed, as
  // its procedure reads the pointer.
  for (TSimpleThread* thread : {fReceiveThread.get(), fConnectThread.get()}) {
    if (!thread) continue;
    thread->Terminate();
    thread->WaitFor();
  }
  fReceiveThread.reset();
  fConnectThread.reset();
  std::lock_guard lock(fConnectionMutex);
  fClient.SetOnStatus({});
  // A remote freed right after it stopped may not have had its connect pass: the console is reset
  // all the same before the connection goes.
  if (fClient.Connected()) {
    try {
      fClient.Write(SASFrame(SAS_RESET, {}));
    } catch (const Exception&) {
      // The connection went meanwhile; there is nothing left to reset.
    }
  }
  fClient.Disconnect();
}

void TIPSASRemote::ConstructionDone() {
  TBaseSASRemote::ConstructionDone();
  fConnectThread = std::make_unique<TSimpleThread>(true, QStringLiteral("IPSASRemote ConnectThread"), [this] {
    while (!fConnectThread->Terminated()) ConnectPass();
  });
  fReceiveThread = std::make_unique<TSimpleThread>(true, QStringLiteral("IPSASRemote ReceiveThread"), [this] {
    while (!fReceiveThread->Terminated()) {
      ReceivePass();
      std::this_thread::sleep_for(kReceivePoll);
    }
  });
  fConnectThread->Start();
  fReceiveThread->Start();
}

QString TIPSASRemote::GetHost() {
  return ReadLocked(fHost);
}

void TIPSASRemote::SetHost(const QString& iValue) {
  // Taken up at the next connection.
  SetField(fHost, 1, iValue);
}

int TIPSASRemote::GetPort() {
  return ReadLocked(fPort);
}

void TIPSASRemote::SetPort(int iValue) {
  CheckPort(iValue);
  SetField(fPort, 1, iValue);
}

void TIPSASRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  // Checked before anything is taken over, so that a refused configuration changes nothing.
  CheckPort(iValues->ReadInteger(QStringLiteral("Port"), fPort));
  TBaseSASRemote::LoadFromConfigValues(iValues);
}

void TIPSASRemote::DoActivate() {
  TBaseSASRemote::DoActivate();
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TIPSASRemote::DoDeactivate() {
  TBaseSASRemote::DoDeactivate();
  if (fConnectThread) fConnectThread->SignalEvent();
}

void TIPSASRemote::WriteData(const QByteArray& iBytes) {
  // A connect holds the connection lock up to its time-out; nothing is connected meanwhile, so a
  // writer (the message thread, an action) gets the answer at once instead of waiting for it.
  if (fConnecting.load(std::memory_order_acquire)) throw Exception(Translate("SAS: Not connected"));
  std::lock_guard lock(fConnectionMutex);
  if (!fClient.Connected()) throw Exception(Translate("SAS: Not connected"));
  fClient.Write(iBytes);
}

void TIPSASRemote::ConnectPass() {
  // A wake-up given before this pass reads the state is answered by it; only later ones cut the
  // pause that follows.
  fConnectThread->WaitForEvent(0);
  bool failed = false;
  try {
    bool wanted = false;
    QString host;
    int port = 0;
    {
      TReadGuard guard(*this);
      wanted = Running();
      host = fHost;
      port = fPort;
    }
    if (!wanted) {
      TUpdateGuard guard(*this);
      std::lock_guard lock(fConnectionMutex);
      if (fClient.Connected()) {
        SendFrame(SAS_RESET, {});
        fClient.Disconnect();
      }
    } else {
      {
        std::lock_guard lock(fConnectionMutex);
        if (!fClient.Connected()) {
          failed = true;
          fConnecting.store(true, std::memory_order_release);
          try {
            fClient.Connect(host.toUtf8(), port);
          } catch (...) {
            fConnecting.store(false, std::memory_order_release);
            throw;
          }
          fConnecting.store(false, std::memory_order_release);
          failed = false;
        }
      }
      HandleStatusChanges();
      TReadGuard guard(*this);
      SendFrame(SAS_GET_DEVSTATUS, {});
    }
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("SAS: %s"), {error.Message()}));
  }
  HandleStatusChanges();
  // A refused connection is not retried at once: that would write the log as fast as it can.
  fConnectThread->WaitForEvent(failed ? kRetryPauseMs : kKeepAliveMs);
}

void TIPSASRemote::HandleStatusChanges() {
  QStringList changes;
  {
    std::lock_guard lock(fStatusMutex);
    changes.swap(fStatusChanges);
  }
  for (const QString& status : changes) {
    Log(lcInfo, FormatText(Translate("SAS: %s"), {status}));
    TUpdateGuard guard(*this);
    try {
      if (status == QLatin1String("Connected")) {
        InitializeConsole();
      } else if (status == QLatin1String("Disconnected")) {
        ResetFaders();
      }
    } catch (const Exception& error) {
      Log(lcError, FormatText(Translate("SAS: %s"), {error.Message()}));
    }
  }
}

void TIPSASRemote::ReceivePass() {
  try {
    QByteArray received;
    {
      std::lock_guard lock(fConnectionMutex);
      if (fClient.Connected()) received = fClient.TakeInput();
    }
    if (!received.isEmpty()) ParseInput(received);
  } catch (const Exception& error) {
    Log(lcError, FormatText(Translate("SAS Receive: %s"), {error.Message()}));
  }
}

void TIPSASRemote::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
