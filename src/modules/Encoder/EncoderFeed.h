#pragma once

#include "Classes/Base/IInstanceData.h"

// Whether anything reaches the encoder's mix: a playback node the station assigned to one of the
// encoder's playback devices, or a record device assigned to one of its live inputs. No node
// inherits an encoder device, so only the station's assignments count.
bool EncoderHasFeed(const Ref<IInstanceData>& iInstance);

// Logs a warning that says what to set when nothing feeds the encoder; iCaption names the
// connection or recording that starts.
void WarnWhenNothingFeedsTheEncoder(const Ref<IInstanceData>& iInstance, const QString& iCaption);
