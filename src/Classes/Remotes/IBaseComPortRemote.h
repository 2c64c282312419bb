#pragma once

#include "Classes/Instance/IRemote.h"

#include <QString>

// A remote on a serial port shared through the instance's serial port manager.
class IBaseComPortRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{7D3A5E19-0B64-4C8F-A2D1-56E9F03B7C84}"_guid;

  // The port name ("COM1"); empty until set.
  virtual QString GetPort() = 0;
  // A running remote restarts on the new port; a port the manager does not list raises there.
  virtual void SetPort(const QString& iValue) = 0;
};
