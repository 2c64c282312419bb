/*
 * Presents a JACK server as a multichannel driver with named channels. A driver index is first
 * turned into a server name, where an empty name means no such driver; that name then fills the
 * device info or makes a back end, and only the detailed query asks the server itself. Success and
 * failure are both noted in a thread-local error, so a thread reads the outcome of its own last
 * call.
 */
#include "platform/audio/devices/AudioAsioLibrary.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TJackBackend.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

namespace {

thread_local TAudioError tAudioAsioLastError = aeOK;

// Returns false so that a failing function can note its reason and return in one statement.
bool AsioFails(TAudioError iError) {
  tAudioAsioLastError = iError;
  return false;
}

// The servers a driver index names; one while the program knows no other.
QString AsioServerName(int iDevice) {
  if (iDevice != 0) return {};
  const QString server = qEnvironmentVariable("JACK_DEFAULT_SERVER");
  return server.isEmpty() ? QStringLiteral("default") : server;
}

}  // namespace

bool AudioAsioGetDeviceInfo(int iDevice, TAudioAsioDeviceInfo& oInfo) {
  const QString server = AsioServerName(iDevice);
  if (server.isEmpty()) return AsioFails(aeDevice);
  oInfo.Name = server;
  oInfo.Driver = server;
  tAudioAsioLastError = aeOK;
  return true;
}

bool AudioAsioGetInfo(int iDevice, TAudioAsioInfo& oInfo) {
  TAudioAsioDeviceInfo device;
  if (!AudioAsioGetDeviceInfo(iDevice, device)) return false;
  TJackServerInfo server;
  try {
    server = MakeRef<TJackBackend>(device.Driver)->ServerInfo();
  } catch (const EAudioDevice&) {
    return AsioFails(aeDriver);
  }
  // Written only once the server has answered, so a failed call leaves the caller's structure as
  // it was.
  oInfo.Name = device.Name;
  oInfo.SampleRate = server.SampleRate;
  oInfo.BufferLength = server.PeriodFrames;
  oInfo.OutputNames = server.PlaybackPorts;
  oInfo.InputNames = server.CapturePorts;
  tAudioAsioLastError = aeOK;
  return true;
}

Ref<IAudioBackend> AudioAsioBackend(int iDevice) {
  const QString server = AsioServerName(iDevice);
  if (server.isEmpty()) return AsioFails(aeDevice), Ref<IAudioBackend>();
  tAudioAsioLastError = aeOK;
  return MakeRef<TJackBackend>(server);
}

QString AudioAsioEndpoint(const QStringList& iChannelNames) {
  return iChannelNames.join(QLatin1Char('|'));
}

TAudioError AudioAsioErrorGetCode() {
  return tAudioAsioLastError;
}
