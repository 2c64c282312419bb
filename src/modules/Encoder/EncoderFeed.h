#pragma once

#include "Classes/Base/IInstanceData.h"

class IBassMixerPlaybackDevice;

// Whether the station routes anything into the encoder's mix: a playback node assigned to one of
// the encoder's playback devices, or a record device assigned to one of its live inputs. No node
// inherits an encoder device, so only the station's assignments count.
bool EncoderIsRouted(const Ref<IInstanceData>& iInstance);

// The device whose mix the encoder carries while the station routes nothing into it: the one the
// players' default output plays on, so that the encoder carries what the station hears. Null when
// the station routes something into the encoder, when the default output is no mixer device of the
// engine, and when it is the device the encoder's local output plays on.
Ref<IBassMixerPlaybackDevice> ProgrammeDeviceToCopy(const Ref<IInstanceData>& iInstance);

// Whether anything reaches the encoder's mix: the station's routing or the programme's copy.
bool EncoderHasFeed(const Ref<IInstanceData>& iInstance);

// Logs a warning that says what to set when nothing feeds the encoder; iCaption names the
// connection or recording that starts.
void WarnWhenNothingFeedsTheEncoder(const Ref<IInstanceData>& iInstance, const QString& iCaption);
