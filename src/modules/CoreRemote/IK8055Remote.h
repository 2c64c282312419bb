#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

#include <cstdint>

// A Velleman K8055/K8055N board: inputs 1 to 5 run a command when they switch on and off; the
// output commands are queued for the board's poll thread and return at once (also while the
// remote is inactive: they wait for the next activation). An input outside 1 to 5 raises
// ERangeError.
class IK8055Remote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{6B0E3C1A-3F2D-4B8E-9E54-2C7A1D5F8B13}"_guid;

  virtual std::int32_t GetDeviceAddress() = 0;
  virtual void SetDeviceAddress(std::int32_t iValue) = 0;
  virtual std::int32_t GetUpdateInterval() = 0;
  virtual void SetUpdateInterval(std::int32_t iValue) = 0;
  virtual QString GetCommand(std::int32_t iInput, bool iState) = 0;
  virtual void SetCommand(std::int32_t iInput, bool iState, const QString& iValue) = 0;
  virtual void ClearDigitalChannel(std::int32_t iChannel) = 0;
  virtual void ClearAllDigital() = 0;
  virtual void SetDigitalChannel(std::int32_t iChannel) = 0;
};
