#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

#include <cstdint>

class IStrings;

// An IO-Warrior USB I/O board: a pin pulled low is "on". A pin outside 0 to 55 raises ERangeError.
class IIOWarriorRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{B3E0A6F2-1C84-4D7B-9A35-6E2F0C8D4B17}"_guid;

  virtual bool GetPort(std::int32_t iPort) = 0;
  virtual void SetPort(std::int32_t iPort, bool iValue) = 0;
  virtual QString GetSerial() = 0;
  virtual void SetSerial(const QString& iValue) = 0;
  // The command lists themselves, indexed by pin.
  virtual Ref<IStrings> GetPortOn() = 0;
  virtual Ref<IStrings> GetPortOff() = 0;
};
