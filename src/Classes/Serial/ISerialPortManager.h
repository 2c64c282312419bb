#pragma once

#include "Classes/Objects/IObservable.h"

#include <QByteArray>
#include <QString>

class IStrings;

// One serial port, shared by all its users. Received bytes reach the observers as the message
// "COMPORT_DATA" ([0] the port name, [1] the bytes as a QByteArray, unsplit); writes run in order
// on the port's own thread. Any thread.
class IComPort : public virtual IObservable {
public:
  static constexpr TGUID IID = "{B5931A7C-4F77-483F-8E95-D1C77CD046A3}"_guid;

  // iParity by its first character as in the configuration ('E', 'O', 'M', 'S', else none); stop
  // bits 1 give one, 1.5 and 2 give two, other values leave them. Applies at once to an open port.
  virtual void SetParameters(int iBaudRate, int iByteSize, char iParity, float iStopBits) = 0;
  // Sizes outside 0 .. 65535 raise ERangeError.
  virtual void SetRxBuffer(int iSize) = 0;
  virtual void SetTxBuffer(int iSize) = 0;
  // Each user opens and closes the port once; it stays open while any user has it open. Opening
  // errors (a port in use, a missing device) raise ESerialPortError.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // Queues the bytes for writing and returns at once.
  virtual void SendStr(const QByteArray& iTx) = 0;
  // The number of "COMn".
  virtual int GetPort() = 0;
  virtual void SetDTR(bool iValue) = 0;
};

// The serial ports that can be used and their shared port objects. Any thread.
class ISerialPortManager : public virtual IInterface {
public:
  static constexpr TGUID IID = "{42011D6F-542A-431D-85D8-F93FB7B83D4C}"_guid;

  // A copy of the port names ("COM1" ...), fixed when the manager was created.
  virtual Ref<IStrings> GetPortList() = 0;
  // The port of that name (letter case ignored), created on first request; a name not in the list
  // raises ESerialPortError "Invalid serial port: %s".
  virtual Ref<IComPort> GetPort(const QString& iName) = 0;
};
