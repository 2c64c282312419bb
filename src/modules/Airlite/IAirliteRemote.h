#pragma once

#include "modules/Airlite/AirliteTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QString>

// A D&R Airlite or Webstation console over its network library: module ON and CUE keys start,
// stop and pre-listen players and switch the cartwall's mode, its buttons click carts and show
// their states, every switch may run a command, and the console shows each USB module's track
// state. Playlists and players count from 0 (others raise ERangeError).
class IAirliteRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{C1EB7D3A-DF79-4611-B90A-DCAFB109D219}"_guid;

  virtual TAirliteModelConfig GetModelConfig() = 0;
  virtual int GetPlayerUSBChannel(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) = 0;
  virtual TAirlitePlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerOptions(int iPlaylist, int iPlayer, TAirlitePlayerOptions iValue) = 0;
  virtual QString GetSwitchOnCommand(TAirliteSwitch iIndex) = 0;
  virtual void SetSwitchOnCommand(TAirliteSwitch iIndex, const QString& iValue) = 0;
  virtual QString GetSwitchOffCommand(TAirliteSwitch iIndex) = 0;
  virtual void SetSwitchOffCommand(TAirliteSwitch iIndex, const QString& iValue) = 0;
  virtual QString GetHost() = 0;
  virtual void SetHost(const QString& iValue) = 0;
  virtual int GetSendPort() = 0;
  virtual void SetSendPort(int iValue) = 0;
  virtual int GetReceivePort() = 0;
  virtual void SetReceivePort(int iValue) = 0;
  virtual bool GetCartwallEnabled() = 0;
  virtual void SetCartwallEnabled(bool iValue) = 0;
  // The USB module whose ON and CUE keys switch the cartwall's mode; 0 none.
  virtual int GetCartwallUSBChannel() = 0;
  virtual void SetCartwallUSBChannel(int iValue) = 0;
  virtual TAirliteCartwallButtons GetCartwallButtons() = 0;
  virtual void SetCartwallButtons(TAirliteCartwallButtons iValue) = 0;
  virtual TAirliteColor GetCartwalLEDColor(TPlayerState iState) = 0;
  virtual void SetCartwallLEDColor(TPlayerState iState, TAirliteColor iValue) = 0;
  virtual bool GetCartwalLEDBlink(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlink(TPlayerState iState, bool iValue) = 0;
  virtual TAirliteBlinkSpeed GetCartwalLEDBlinkSpeed(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirliteBlinkSpeed iValue) = 0;
  virtual TAirliteColor GetCartwalLEDBlinkColor(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlinkColor(TPlayerState iState, TAirliteColor iValue) = 0;
  // Light button iNumber (1 to 16) at once; "<description>: not active" while not connected.
  virtual void SetLED(int iNumber, TAirliteColor iColor) = 0;
  virtual void SetLEDBlink(int iNumber, TAirliteColor iOnColor, TAirliteColor iOffColor, TAirliteBlinkSpeed iSpeed) = 0;
};
