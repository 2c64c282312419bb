#pragma once

#include "modules/DHD/DHDTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QByteArray>
#include <QString>

// A DHD RM2200D console over TCP: fader start and PFL of the faders become player, cartwall and
// voice-tracking commands, console buttons their configured commands. Getters take the remote's
// read lock, setters its update lock (a changed value restarts a running remote); a table index
// outside the tables raises ERangeError.
class IRM2200DRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{F95B5B02-2870-4E85-AF85-0AC5252C0135}"_guid;

  virtual QString GetHostname() = 0;
  virtual void SetHostname(const QString& iValue) = 0;
  virtual int GetTCPPort() = 0;
  virtual void SetTCPPort(int iValue) = 0;
  virtual TRM2200DPlayerConfig GetPlayerConfig(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerConfig(int iPlaylist, int iPlayer, const TRM2200DPlayerConfig& iValue) = 0;
  virtual TRM2200DCartwallConfig GetCartwallConfig() = 0;
  virtual void SetCartwallConfig(const TRM2200DCartwallConfig& iValue) = 0;
  // Cart players count from 1.
  virtual TRM2200DCartPlayerConfig GetCartPlayerConfig(int iPlayer) = 0;
  virtual void SetCartPlayerConfig(int iPlayer, const TRM2200DCartPlayerConfig& iValue) = 0;
  virtual TRM2200DVTConfig GetVTConfig(TDHDVTChannel iChannel) = 0;
  virtual void SetVTConfig(TDHDVTChannel iChannel, const TRM2200DVTConfig& iValue) = 0;
  // The command of a console button (0 to 165) pressed (iState) or released.
  virtual QString GetButtonCommand(int iIndex, bool iState) = 0;
  virtual void SetButtonCommand(int iIndex, bool iState, const QString& iValue) = 0;
  // Frames and sends the payload; a missing link or a payload above 495 bytes is only logged.
  virtual void SendPacket(const QByteArray& iData) = 0;
};
