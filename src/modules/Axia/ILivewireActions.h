#pragma once

#include "Playlist/IRemoteAction.h"

#include <QString>

// The actions of category "Livewire": each addresses the RemoteID-th Axia remote.
class ILivewireAction : public virtual IRemoteAction {
public:
  static constexpr TGUID IID = "{8D76D9BC-5A4C-4EB8-B477-154CA8CBA816}"_guid;
};

// Sets the GPI pins of one port of the device: "State" holds a letter per pin 1 to 5, "H" high,
// "L" low, anything else leaves the pin as it is.
class ILivewireSetGPIAction : public virtual ILivewireAction {
public:
  static constexpr TGUID IID = "{1C08285B-2F90-4532-AB7C-D53ECC8ADCAD}"_guid;

  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
  virtual QString GetState() = 0;
  virtual void SetState(const QString& iValue) = 0;
};
