#pragma once

#include "Classes/Serial/ISerialPortManager.h"
#include "Classes/Serial/TSerialDevice.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateObject.h"

#include <memory>

class IConfiguration;

// The shared port object of one "COMn". Received bytes go to the observers as "COMPORT_DATA";
// SendStr posts "COMPORT_SENDDATA" to the adapter's own thread queue ("MessageThread
// TComPortAdapter", lower priority), whose handler writes them in posting order, opening the port
// when no user has. Owned and freed by the manager (not reference counted).
class TComPortAdapter : public TUpdateObject, public virtual IComPort {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  static bool IsRefCountedClass() { return false; }

  // iName must be "COM" and a number (letter case ignored), else ESerialPortError "Invalid port:
  // %s". Settings come from the port's section of category "serial" and the device from its
  // "Device" key (see SerialDevicePath); none gives the defaults.
  TComPortAdapter(const Ref<IInstanceData>& iInstance, const QString& iName, IConfiguration* iConfig);
  ~TComPortAdapter() override;

  void SetParameters(int iBaudRate, int iByteSize, char iParity, float iStopBits) override;
  void SetRxBuffer(int iSize) override;
  void SetTxBuffer(int iSize) override;
  void Open() override;
  void Close() override;
  void SendStr(const QByteArray& iTx) override;
  int GetPort() override { return fPortNumber; }
  void SetDTR(bool iValue) override;

  const QString& PortName() const { return fPort; }
  QString DevicePath() const { return fComPort->Path(); }
  bool IsOpen() { return fComPort->IsOpen(); }
  TSerialSettings Settings() { return fComPort->Settings(); }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // On the device's reader thread.
  void DataAvailable(int iCount);

  const QString fPort;
  int fPortNumber = 0;
  std::unique_ptr<TSerialDevice> fComPort;
  // Users that opened the port and have not closed it yet.
  int fOpenCount = 0;
};
