#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IObservable.h"

#include <QString>

#include <vector>

// A physical (or virtual) audio device as the audio engine hands it out. The ID is unique within
// its device list and is what device assignments store; "NOAUDIO" marks the no-audio device.
class IAudioDevice : public virtual IObservable {
public:
  static constexpr TGUID IID = "{B40AEDDB-3B7A-465F-9284-9B1D6D5AB2D7}"_guid;

  virtual QString GetID() = 0;
  virtual QString GetDisplayName() = 0;
  virtual QString GetSummary() = 0;
  // The driver kind ("ALSA", "PULSE", ...), "NOAUDIO" for the no-audio devices and "Encoder" for
  // the streaming encoder's virtual devices.
  virtual QString GetDeviceClass() = 0;
};

// A device that plays.
class IPlaybackDevice : public virtual IAudioDevice {
public:
  static constexpr TGUID IID = "{08A3010F-D7EC-4229-AF2B-3235C1F103DF}"_guid;

  // For an input of a mixer device, whether the mixer mutes it; false for an ordinary output.
  virtual bool IsMuted() = 0;
};

class IFileDataRecorder;
class IWritableFileData;

// A device that records: an input, or a range of an input's channels. Any thread.
class IRecordDevice : public virtual IAudioDevice {
public:
  static constexpr TGUID IID = "{49B32210-D14D-4460-9E2A-A586DF9B48BF}"_guid;

  // Opens the device for one more user (the input opens with the first); raises when it cannot be
  // opened, and the count stays as it was.
  virtual void Acquire() = 0;
  // Closes it for one user; the input closes with the last. (Release is the reference count's.)
  virtual void ReleaseDevice() = 0;
  // The format of the open device; "Device is not open" while nobody holds it.
  virtual int GetSamplerate() = 0;
  virtual TSampleFormat GetSampleFormat() = 0;
  // At any time.
  virtual int GetChannelCount() = 0;
  // Records the device into the file data from now on, for as long as the recorder lives; the
  // recorder's end completes the file data up to that moment.
  virtual Ref<IFileDataRecorder> RecordToFileData(const Ref<IWritableFileData>& iFileData) = 0;
};

// Index 0 the base device, index n the device of region n.
using TPlaybackDeviceArray = std::vector<Ref<IPlaybackDevice>>;

// The same length and the same devices (by identity) in the same order.
inline bool SamePlaybackDeviceArrays(const TPlaybackDeviceArray& iA, const TPlaybackDeviceArray& iB) {
  return iA == iB;
}

// The no-audio device's ID and class, and the streaming encoder's device class.
inline const QString kNoAudioDeviceID = QStringLiteral("NOAUDIO");
inline const QString kEncoderDeviceClass = QStringLiteral("Encoder");
// The streaming encoder's device that the players play into (all regions).
inline const QString kEncoderPlayerDeviceID = QStringLiteral("Encoder");
