#pragma once

#include "Classes/Base/IInterface.h"

#include <QStringList>

// The MIDI module's devices. An input device is open while at least one user (a running MIDI
// remote, the monitor of a settings form) has acquired it; every message it receives goes to the
// module's observers as "MIDI_MESSAGE" (device index, status, data 1, data 2) or "MIDI_SYSEX"
// (device index, the bytes from F0 to F7). Any thread.
class IMidiModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{A9AE3C24-7F4F-4344-975A-8788E14B9827}"_guid;

  // The names in device-number order.
  virtual QStringList GetInputDevices() = 0;
  virtual QStringList GetOutputDevices() = 0;
  // Opens the device on its first acquisition. An index outside the list raises ERangeError, a
  // device that cannot be opened raises with the reason; neither counts as acquired.
  virtual void AcquireInputDevice(int iDevice) = 0;
  // Closes the device on its last release; a device not acquired raises "Assertion failure".
  virtual void ReleaseInputDevice(int iDevice) = 0;
};
