#pragma once

#include "Classes/Devices/IAudioDevice.h"

#include <QString>

class IAudioDeviceConfig;

// Where the station's pre-listen plays beside the programme.
enum TPreListenPlace : int { plpOwnDevice, plpSilent, plpOnAir };

// iOnAir is the device the programme is heard on, iPreListen the default PFL device's. A station
// without an on-air device has nothing pre-listen could cut into.
TPreListenPlace PreListenPlace(const Ref<IAudioDevice>& iOnAir, const Ref<IAudioDevice>& iPreListen,
                               const Ref<IAudioDevice>& iNoAudio);

// The device the programme is heard on, given the default output's: players on the streaming
// encoder are heard where the encoder's local output plays (iEncoderOutput).
Ref<IAudioDevice> HeardOnAirDevice(const Ref<IAudioDevice>& iDefaultOutput, const Ref<IAudioDevice>& iEncoderOutput);

// The on-air device pre-listen plays on as iConfig resolves its devices now, or none. Any thread.
Ref<IAudioDevice> PreListenOnAirDevice(IAudioDeviceConfig& iConfig);

// What the log and the playout window say of pre-listen on the on-air device.
QString PreListenOnAirText(const Ref<IAudioDevice>& iOnAir);
