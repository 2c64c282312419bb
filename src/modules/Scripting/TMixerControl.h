#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "modules/Scripting/IMixer.h"

#include <QStringList>

#include <memory>

class TAlsaMixerDevice;

// A mixer device of ALSA for scripts (MixerCount, Mixer): device n is the n-th control device
// that opens as a mixer ("default", which is PulseAudio's volume control where it runs, then the
// cards). Open while the script holds it.
class TMixerControl : public TInterfacedObject, public virtual IMixer {
public:
  // The mixer devices there are.
  static QStringList DeviceNames();

  // Raises "Mixer device %d not found" for an index beyond the devices.
  explicit TMixerControl(int iIndex);
  ~TMixerControl() override;

  QString GetProductName() override;
  int GetDestinationCount() override;
  void Mute(int iDestination, int iConnection) override;
  void Unmute(int iDestination, int iConnection) override;
  bool IsMuted(int iDestination, int iConnection) override;
  void GetVolume(int iDestination, int iConnection, int& oLeft, int& oRight) override;
  void SetVolume(int iDestination, int iConnection, int iLeft, int iRight) override;

private:
  std::unique_ptr<TAlsaMixerDevice> fMixer;
};
