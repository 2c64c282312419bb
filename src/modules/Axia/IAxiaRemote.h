#pragma once

#include "Classes/Remotes/ITCPRemote.h"

#include <QString>

// The GPIO ports of a Livewire device and the pins of each port.
constexpr int AXIA_MAX_PORT = 24;
constexpr int AXIA_MAX_PIN = 5;

// A remote on the GPIO text protocol of an Axia Livewire device: a command per port, pin and
// change of state, and lines sent to the device.
class IAxiaRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{C7E8D0F1-677A-4C27-8B14-1C4FFBD4150D}"_guid;

  // The command of the pin's change to high (iState true) or low; ERangeError for a port outside
  // 1 to AXIA_MAX_PORT or a pin outside 1 to AXIA_MAX_PIN.
  virtual QString GetEvent(int iPort, int iPin, bool iState) = 0;
  virtual void SetEvent(int iPort, int iPin, bool iState, const QString& iValue) = 0;
  // Sends the text and CR LF in the program's 8-bit text form; "Not connected" without a
  // connection. Any thread.
  virtual void SendString(const QString& iData) = 0;
};
