#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Playlist/IAudioSource.h"

class IPlaylistItem;
class IStrings;
class TPlaylistItem;

// What the stream and live-feed items share: they leave the audio to the first playback device and
// wrap it in a slave source when they play for a set duration.

// The first device; an empty array raises a range error.
Ref<IPlaybackDevice> FirstPlaybackDevice(const TPlaybackDeviceArray& iDevices);
// The stream's address: with the item's option pioExpandVariables the URL expanded as a text
// template at the instance's present time, else the URL as stored.
QString StreamAddress(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, const QString& iURL);
// A slave source of the item's duration over the device's source.
Ref<IAudioSource> TimedSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                              const Ref<IPlaybackDevice>& iDevice, const Ref<IAudioSource>& iSource);
// The device's source of the live input iIndex ("LiveFeed_Input%d" of the device configuration).
Ref<IAudioSource> LiveFeedSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                 const Ref<IPlaybackDevice>& iDevice, int iIndex, TTimeValue iDelay, int iFadeIn);
// Adds "Duration should be greater than 0 seconds." for a duration of exactly 0.
void CheckEnteredDuration(const Ref<IPlaylistItem>& iItem, const Ref<IStrings>& ioMessages);
