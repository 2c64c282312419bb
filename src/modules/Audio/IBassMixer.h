#pragma once

#include "Classes/Objects/IUpdateObject.h"
#include "platform/audio/AudioTypes.h"

// A mixer channel of the audio library layer as the engine hands it around: its format, its
// regions (equal parts of its channels) and the sources that play into it now. It announces
// "MIXER_ACTIVE" when its first source starts and "MIXER_INACTIVE" when its last one stops; a mixer
// that feeds a parent counts as one source of the parent while it is active. The wrapper never
// creates or frees the channel: its creator owns it.
class IBassMixer : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{5B0F3C2A-94E1-4D7B-A6C8-2E71F0D93B54}"_guid;

  virtual TAudioHandle GetChannel() = 0;
  virtual int GetChannelCount() = 0;
  virtual int GetSamplerate() = 0;
  virtual int GetRegionCount() = 0;
  // A source channel started or stopped playing into the mixer. Removing a handle that is not
  // there raises "Assertion failure" and changes nothing.
  virtual void SourceAdded(TAudioHandle iHandle) = 0;
  virtual void SourceRemoved(TAudioHandle iHandle) = 0;
};

inline const QString kMixerActive = QStringLiteral("MIXER_ACTIVE");
inline const QString kMixerInactive = QStringLiteral("MIXER_INACTIVE");
