#pragma once

#include "modules/DMAX/DMAXTypes.h"

#include "Classes/Remotes/IBaseComPortRemote.h"

#include <QString>

// A remote on the serial interface of a Barth D.MAX console: a command per key, channel and state,
// a volume command per channel, the console's routing of channels to faders, and the Go lamps and
// PFL of the faders set from the program.
class IDMAXRemote : public virtual IBaseComPortRemote {
public:
  static constexpr TGUID IID = "{E2B94F17-3C68-4A05-9D71-8F0A6C3B52E9}"_guid;

  // iStatus true is the On command. ERangeError for a channel outside 0 to 255.
  virtual QString GetCommand(TDMAXKey iKey, int iChannel, bool iStatus) = 0;
  virtual void SetCommand(TDMAXKey iKey, int iChannel, bool iStatus, const QString& iValue) = 0;
  // "$VALUE" is replaced by the level, "$DB" by the level in dB ("%.2f", -999.00 for silence).
  virtual QString GetVolumeCommand(int iChannel) = 0;
  virtual void SetVolumeCommand(int iChannel, const QString& iValue) = 0;
  // The channel the console routes to the fader (0 until it tells); ERangeError outside 1 to 12.
  virtual int GetChannelOfFader(int iFader) = 0;
  // The first fader the channel is routed to, 0 for none.
  virtual int GetFaderOfChannel(int iChannel) = 0;
  // Sets the fader's Go lamp and sends all 12; ERangeError outside 1 to 12. Posts no command.
  virtual void SetGoStatus(int iFader, bool iStatus) = 0;
  // Sends the PFL of that fader alone (none for 0); faders above 12 do nothing.
  virtual void SetPFL(int iFader) = 0;
};
