#pragma once

#include "Classes/Base/IInterface.h"

#include <QStringList>

// The lines of the sound cards' mixers, addressed by device, destination line and source line
// (indexes from 0), as the mixer actions store them. The core registers the ALSA mixers under this
// interface; tests register a stand-in of higher priority.
class IMixerLines : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3F7A2C95-D410-4B6E-8E27-A95C0B1D64F8}"_guid;

  // Raises for a device or line that does not exist.
  virtual void SetLineMute(int iDevice, int iDestination, int iSource, bool iMute) = 0;
  // The names of the devices, of a device's destination lines and of a destination's source lines,
  // each list indexed as the lines are addressed; empty for a device or line that does not exist
  // or cannot be opened.
  virtual QStringList GetDeviceNames() = 0;
  virtual QStringList GetDestinationNames(int iDevice) = 0;
  virtual QStringList GetSourceNames(int iDevice, int iDestination) = 0;
};
