#pragma once

#include "Classes/Base/IInterface.h"

#include <QString>

// One of the operating system's audio mixer devices as scripts reach it (Mixer of the core
// functions): destinations (0 playback, 1 capture) and their connections, with mute switches and
// left and right volumes on the scale 0 to 65535. Raises for a line or control the device lacks.
class IMixer : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0AD3C19F-C51E-4A0B-8A82-04BBFC8EA30F}"_guid;

  virtual QString GetProductName() = 0;
  virtual int GetDestinationCount() = 0;
  virtual void Mute(int iDestination, int iConnection) = 0;
  virtual void Unmute(int iDestination, int iConnection) = 0;
  virtual bool IsMuted(int iDestination, int iConnection) = 0;
  virtual void GetVolume(int iDestination, int iConnection, int& oLeft, int& oRight) = 0;
  // Leaves the mute switch as it is.
  virtual void SetVolume(int iDestination, int iConnection, int iLeft, int iRight) = 0;
};
