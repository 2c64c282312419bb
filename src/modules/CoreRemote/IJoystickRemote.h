#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

// A joystick or gamepad whose buttons run commands; the device is named by its "JoystickID".
class IJoystickRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{E71C4B29-5A0D-4F86-8B3E-2D9A6C1F5E04}"_guid;

  virtual QString GetGUID() = 0;
  virtual void SetGUID(const QString& iValue) = 0;
};
