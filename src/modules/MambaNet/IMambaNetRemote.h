#pragma once

#include "modules/MambaNet/MambaNetTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QString>

// A node on a MambaNet network with MAMBANET_ACTUATOR_COUNT on/off actuators, each with a command
// for on and for off. Changing a command keeps a running node; every other setting restarts it.
class IMambaNetRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{A81D4C39-6E25-4B7F-92C0-3F58E1B7D604}"_guid;

  virtual TCommunicationMode GetCommunicationMode() = 0;
  virtual void SetCommunicationMode(TCommunicationMode iValue) = 0;
  // The address of the MambaNet peer (TCP and UDP).
  virtual QString GetIP() = 0;
  virtual void SetIP(const QString& iValue) = 0;
  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
  // The library's text of the network interface (Ethernet).
  virtual QString GetEthernetDevice() = 0;
  virtual void SetEthernetDevice(const QString& iValue) = 0;
  // iState true is the On command. ERangeError for an index outside 0 to 15.
  virtual QString GetActuatorCommand(int iIndex, bool iState) = 0;
  virtual void SetActuatorCommand(int iIndex, bool iState, const QString& iValue) = 0;
};
