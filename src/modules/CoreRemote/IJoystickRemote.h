#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

#include <array>

// A joystick or gamepad whose buttons run commands; the device is named by its "JoystickID".
class IJoystickRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{E71C4B29-5A0D-4F86-8B3E-2D9A6C1F5E04}"_guid;
  static constexpr int kButtonCount = 256;
  using TCommands = std::array<std::array<QString, 2>, kButtonCount>;  // by button from 1: up, down

  virtual QString GetGUID() = 0;
  virtual void SetGUID(const QString& iValue) = 0;
  virtual TCommands GetCommands() = 0;
  // Changes nothing when the table is the same; a running remote restarts with a new one.
  virtual void SetCommands(const TCommands& iValue) = 0;
};
