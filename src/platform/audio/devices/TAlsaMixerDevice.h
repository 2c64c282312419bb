#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct _snd_mixer;
struct _snd_mixer_elem;

// One ALSA control device's simple mixer, addressed as a sound-card mixer's lines are: destination
// 0 the playback elements, 1 the capture elements; connection the n-th element with a volume or a
// switch of that direction, in the mixer's order. Volumes are on the scale 0 to 65535 of such
// mixers, mapped linearly onto the element's own range. Raises EAudioDevice for a device, line or
// control that does not exist and for ALSA's errors.
class TAlsaMixerDevice {
public:
  // The control devices that open as mixers, in order: "default" (under a PulseAudio server its
  // volume control), then "hw:<n>" for every card. Empty without either.
  static QStringList DeviceNames();

  explicit TAlsaMixerDevice(const QString& iDeviceName);
  ~TAlsaMixerDevice();
  TAlsaMixerDevice(const TAlsaMixerDevice&) = delete;
  TAlsaMixerDevice& operator=(const TAlsaMixerDevice&) = delete;

  // The card's long name, or the device name for a device without a card.
  QString ProductName() const { return fProductName; }
  // Playback and capture.
  static constexpr int DestinationCount() { return 2; }

  void SetMute(int iDestination, int iConnection, bool iMute);
  bool IsMuted(int iDestination, int iConnection);
  void GetVolume(int iDestination, int iConnection, int& oLeft, int& oRight);
  // Leaves the switch as it is.
  void SetVolume(int iDestination, int iConnection, int iLeft, int iRight);

private:
  _snd_mixer_elem* Element(int iDestination, int iConnection);

  struct TCloser {
    void operator()(_snd_mixer* iMixer) const;
  };
  std::unique_ptr<_snd_mixer, TCloser> fMixer;
  QString fProductName;
};
