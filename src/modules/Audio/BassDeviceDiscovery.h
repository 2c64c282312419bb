#pragma once

#include "modules/Audio/IBassASIOPhysicalDevice.h"
#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/IBassNativeRecordDevice.h"
#include "modules/Audio/IBassWASAPIPhysicalDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Base/Ref.h"
#include "platform/audio/devices/TAudioEndpoint.h"

#include <QList>

#include <vector>

class IAudioBackend;
class IInstanceData;

// The sound systems whose devices the engine lays out: the native one (ALSA: its PCMs are the
// outputs "BASS:%d" from 1 and inputs "BASS:%d" from 0, its cards' "hw:" PCMs also endpoints of
// their own) and the shared one (PulseAudio or PipeWire: sinks and sources are the endpoints
// "WASAPI:%s"). The multichannel drivers ("ASIO:%d:%s") come from the multichannel interface.
struct TBassSoundSystems {
  Ref<IAudioBackend> Native;
  Ref<IAudioBackend> Shared;
};

// The physical devices found, each of which added its logical devices to the instance's lists.
struct TBassPhysicalDevices {
  // Outputs in their order (index n at n - 1), those named under "IgnoreDevice" left out.
  std::vector<Ref<IBassNativePhysicalPlaybackDevice>> Playback;
  // Inputs in their order (index n at n).
  std::vector<Ref<IBassNativeRecordDevice>> Record;
  std::vector<Ref<IBassWASAPIPhysicalPlaybackDevice>> WASAPIPlayback;
  std::vector<Ref<IBassWASAPIPhysicalRecordDevice>> WASAPIRecord;
  std::vector<Ref<IBassASIOPhysicalDevice>> ASIO;
};

// Creates a physical device for the shared system's default output (DefaultOutputEndpoint), which
// so becomes the first of the instance's outputs and the station's default, then for every output
// of the native system (unless the on/off key "BASS:%d" of category "devices", section
// "IgnoreDevice" is on), every other endpoint of the shared system and every card endpoint, every
// multichannel driver and every input of the native system, in this order. A native output that is not there at all (a PCM of a missing plug-in, card or server) is
// left out like an ignored one; a native output or an endpoint that fails is logged ("Error
// initializing native audio device %d: %s", "Error initializing WASAPI device %d: %s") and the next
// one follows; a system that does not run (no server) has no devices. The instance's module must be the audio
// module.
TBassPhysicalDevices DiscoverBassDevices(const Ref<IInstanceData>& iInstance,
                                         const TBassSoundSystems& iSystems);
// The output among the sound server's endpoints (PulseAudio/PipeWire) that a station without
// assignments plays on: its position among the server's outputs in the order of their numbers, the
// server's default sink or, when it names none, its first; -1 when no server runs or it has no
// output (the first ALSA output is the default then; JACK's ports are never chosen by themselves).
int DefaultOutputEndpoint(const QList<TAudioEndpoint>& iSoundServer);
// Takes the logical devices of the classes "ASIO", "WASAPI" and "BASS" out of the instance's lists
// and lets go of the physical devices.
void RemoveBassDevices(const Ref<IInstanceData>& iInstance, TBassPhysicalDevices& ioDevices);
