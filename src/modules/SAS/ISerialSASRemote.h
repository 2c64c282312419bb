#pragma once

#include "modules/SAS/ISASRemote.h"

#include <QString>

// A SAS console on a serial port shared through the instance's serial port manager.
class ISerialSASRemote : public virtual ISASRemote {
public:
  static constexpr TGUID IID = "{5AFDB5EA-3A10-44D3-BD85-CF196BE14FF0}"_guid;

  // The port name ("COM1"); a change takes effect at the next activation.
  virtual QString GetPort() = 0;
  virtual void SetPort(const QString& iValue) = 0;
};
