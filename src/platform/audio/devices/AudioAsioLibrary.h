#pragma once

// The multichannel interface of the layer, shaped by the calls the engine's multichannel device
// makes: a driver is a JACK server, its channels are the server's physical ports (playback ports
// are outputs, capture ports inputs) and its rate and period are the server's. Groups of channels
// play and record through TAudioOutput and TAudioInput on the driver's back end, with the ports
// joined into one endpoint (AudioAsioEndpoint). Every call sets the calling thread's interface
// error (AudioAsioErrorGetCode): aeOK on success, else the reason of the failure.

#include "platform/audio/AudioTypes.h"
#include "platform/audio/devices/IAudioBackend.h"

#include "Classes/Base/Ref.h"

#include <QString>
#include <QStringList>

struct TAudioAsioDeviceInfo {
  QString Name;
  // The server's name.
  QString Driver;
};

struct TAudioAsioInfo {
  QString Name;
  int SampleRate = 0;
  // The server's period in frames.
  int BufferLength = 0;
  QStringList OutputNames;
  QStringList InputNames;
};

// Driver iDevice, counted from 0: the JACK server that JACK_DEFAULT_SERVER names ("default"
// without it). Listing reaches no server. aeDevice beyond the last driver.
bool AudioAsioGetDeviceInfo(int iDevice, TAudioAsioDeviceInfo& oInfo);
// The driver's channels and format, asked of the running server. aeDevice for no such driver,
// aeDriver when its server does not run.
bool AudioAsioGetInfo(int iDevice, TAudioAsioInfo& oInfo);
// The back end that plays and records the driver's channels; none (aeDevice) for no such driver.
Ref<IAudioBackend> AudioAsioBackend(int iDevice);
// The endpoint of a group of channels for TAudioOutput or TAudioInput: their names in order.
QString AudioAsioEndpoint(const QStringList& iChannelNames);
TAudioError AudioAsioErrorGetCode();
