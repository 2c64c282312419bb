#pragma once

#include "modules/Audio/IBassMixerPlaybackDevice.h"

// Marks the outputs that play into the streaming encoder's inputs ("Encoder", "Encoder_Secondary",
// ...), so that scripts and pickers can tell them from the sound cards.
class IBassEncoderPlaybackDevice : public virtual IBassMixerPlaybackDevice {
public:
  static constexpr TGUID IID = "{75DC2E4D-917D-4996-B4F7-E3A0B6C6B3F9}"_guid;
};
