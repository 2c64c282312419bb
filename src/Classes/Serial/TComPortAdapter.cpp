#include "Classes/Serial/TComPortAdapter.h"

#include "Classes/Serial/ESerialPortError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "Classes/Objects/TThreadMessageQueue.h"

#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace {

const QString kComPortSendData = QStringLiteral("COMPORT_SENDDATA");
const QString kComPortData = QStringLiteral("COMPORT_DATA");
// The machine's time, not the program's clock: the pause only lets the bracket's holder go on.
constexpr std::chrono::milliseconds kBracketRetryPause{5};

// The port number of "COMn", 0 for any other name. Letter case does not matter: "com1" is COM1.
int ComPortNumber(const QString& iName) {
  static const QRegularExpression pattern(QStringLiteral("^COM(\\d+)"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(iName);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

const TInstanceObjectClass& TComPortAdapter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TComPortAdapter, TUpdateObject>(QStringLiteral("TComPortAdapter"), {});
  return info;
}

TComPortAdapter::TComPortAdapter(const Ref<IInstanceData>& iInstance, const QString& iName, IConfiguration* iConfig)
    : TUpdateObject(iInstance), fPort(iName), fPortNumber(ComPortNumber(iName)) {
  if (fPortNumber <= 0) throw ESerialPortError(FormatText(Translate("Invalid port: %s"), {iName}));
  const TSerialSettings settings = iConfig ? TSerialSettings::Read(*iConfig, iName) : TSerialSettings{};
  fComPort = std::make_unique<TSerialDevice>(iName, SerialDevicePath(iConfig, fPortNumber), settings,
                                             [this](int iCount) { DataAvailable(iCount); });
}

TComPortAdapter::~TComPortAdapter() {
  MarkDeleting();
  // Stops the reader before the members it reports to go.
  fComPort->Close();
}

std::unique_ptr<TMessageQueue> TComPortAdapter::CreateMessageQueue() {
  return std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
}

void TComPortAdapter::SetParameters(int iBaudRate, int iByteSize, char iParity, float iStopBits) {
  TUpdateGuard guard(*this);
  TSerialSettings settings = fComPort->Settings();
  settings.BaudRate = iBaudRate;
  settings.ByteSize = iByteSize;
  settings.Parity = SerialParityFromChar(QChar::fromLatin1(iParity));
  if (iStopBits == 1.0f)
    settings.StopBits = 1;
  else if (iStopBits == 1.5f || iStopBits == 2.0f)
    settings.StopBits = 2;
  fComPort->SetSettings(settings);
}

void TComPortAdapter::SetRxBuffer(int iSize) {
  CheckSerialBufferSize(iSize);
  TUpdateGuard guard(*this);
  TSerialSettings settings = fComPort->Settings();
  settings.RxBuffer = iSize;
  fComPort->SetSettings(settings);
}

void TComPortAdapter::SetTxBuffer(int iSize) {
  CheckSerialBufferSize(iSize);
  TUpdateGuard guard(*this);
  TSerialSettings settings = fComPort->Settings();
  settings.TxBuffer = iSize;
  fComPort->SetSettings(settings);
}

void TComPortAdapter::Open() {
  TUpdateGuard guard(*this);
  if (fOpenCount == 0) fComPort->Open();
  ++fOpenCount;
}

void TComPortAdapter::Close() {
  // Inside the bracket, so that an Open meanwhile cannot find the port half closed; a report of the
  // reader waiting for the bracket gives up once the device is stopping.
  TUpdateGuard guard(*this);
  if (fOpenCount == 0 || --fOpenCount > 0) return;
  fComPort->Close();
}

void TComPortAdapter::SendStr(const QByteArray& iTx) {
  DispatcherOf(Instance())->PostMessage(GetMessageHandle(),
                                        MakeRef<TBaseMessage>(kComPortSendData, QVariantList{iTx}, GetObjectID()));
}

void TComPortAdapter::SetDTR(bool iValue) {
  TUpdateGuard guard(*this);
  fComPort->SetDTR(iValue);
}

void TComPortAdapter::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() != kComPortSendData) return;
  // Senders such as the serial action never open the port themselves: data for a closed port
  // opens it, and it stays open until the last user closes it or the program ends. Dropping the
  // data would lose it with only a line in the log.
  {
    TUpdateGuard guard(*this);
    fComPort->Open();
  }
  fComPort->Write(iMessage->GetData(0).toByteArray());
}

void TComPortAdapter::DataAvailable(int iCount) {
  // Close holds the bracket while it waits for this report, so the bracket is only tried, with a
  // short pause between tries, until the port is being closed: a wait for it would last until its
  // time-out, which on a clock that stands still never comes.
  while (!fComPort->Stopping()) {
    TUpdateGuard guard(*this, 0);
    if (!guard.Owns()) {
      std::this_thread::sleep_for(kBracketRetryPause);
      continue;
    }
    const QByteArray bytes = fComPort->Read(iCount);
    if (!bytes.isEmpty()) SendMessageWithData(kComPortData, {fPort, bytes});
    return;
  }
}
