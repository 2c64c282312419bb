#pragma once

#include "modules/Airence/AirenceTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QString>

// A D&R Airence console on its USB control interface: its fader-start, ON and CUE contacts start,
// stop and pre-listen players, its lit switches click carts and show their states, and every
// control signal may run a command when it goes on or off. Playlists and players count from 0,
// signals from 1 to AIRENCE_SW_MAX (others raise ERangeError).
class IAirenceRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{2D2E0107-4F01-4E76-8C45-CC13496D765D}"_guid;

  virtual int GetPlayerUSBChannel(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) = 0;
  virtual TAirencePlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerOptions(int iPlaylist, int iPlayer, TAirencePlayerOptions iValue) = 0;
  virtual QString GetSwitchOnCommand(int iIndex) = 0;
  virtual void SetSwitchOnCommand(int iIndex, const QString& iValue) = 0;
  virtual QString GetSwitchOffCommand(int iIndex) = 0;
  virtual void SetSwitchOffCommand(int iIndex, const QString& iValue) = 0;
  // -1 blocking reads, else the read time-out in milliseconds.
  virtual int GetReadMode() = 0;
  virtual void SetReadMode(int iValue) = 0;
  // The library's own debug log file.
  virtual bool GetEnableLogging() = 0;
  virtual void SetEnableLogging(bool iValue) = 0;
  virtual bool GetCartwallEnabled() = 0;
  virtual void SetCartwallEnabled(bool iValue) = 0;
  virtual TAirenceCartwallButtons GetCartwallButtons() = 0;
  virtual void SetCartwallButtons(TAirenceCartwallButtons iValue) = 0;
  // The cart lamps per player state (the getters are spelt as scripts have always called them).
  virtual TAirenceColor GetCartwalLEDColor(TPlayerState iState) = 0;
  virtual void SetCartwallLEDColor(TPlayerState iState, TAirenceColor iValue) = 0;
  virtual bool GetCartwalLEDBlink(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlink(TPlayerState iState, bool iValue) = 0;
  virtual TAirenceBlinkSpeed GetCartwalLEDBlinkSpeed(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirenceBlinkSpeed iValue) = 0;
  virtual TAirenceColor GetCartwalLEDBlinkColor(TPlayerState iState) = 0;
  virtual void SetCartwallLEDBlinkColor(TPlayerState iState, TAirenceColor iValue) = 0;
  // Light a lamp (1 to 24, AIRENCE_LED_ALL) at once; "<description>: not active" before the
  // console was first opened.
  virtual void SetLED(int iNumber, TAirenceColor iColor) = 0;
  virtual void SetLEDBlink(int iNumber, TAirenceColor iOnColor, TAirenceColor iOffColor,
                           TAirenceBlinkSpeed iSpeed) = 0;
};
