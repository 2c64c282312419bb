/*
 * Enumerates the endpoints of the native and shared sound systems and builds the engine's physical
 * devices from them, with the multichannel drivers added by index. Each system is listed once, and
 * the helpers filter that list by direction and sort it by number. The order of creation matters:
 * the default sink is made before the other devices, then slotted back into its place among the
 * shared outputs. Most failures are logged and skipped, so that one bad device does not stop the
 * rest.
 */
#include "modules/Audio/BassDeviceDiscovery.h"

#include "modules/Audio/IBassASIOPhysicalDevice.h"
#include "modules/Audio/TBassASIOPhysicalDevice.h"
#include "modules/Audio/TBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassNativeRecordDevice.h"
#include "modules/Audio/TBassWASAPIPhysicalPlaybackDevice.h"
#include "modules/Audio/TBassWASAPIPhysicalRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Logging/ILogger.h"
#include "platform/audio/devices/AudioAsioLibrary.h"
#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <algorithm>

namespace {

// The endpoints of one direction in the order of their stable numbers.
QList<TAudioEndpoint> DiscoveredEndpoints(const QList<TAudioEndpoint>& iEndpoints,
                                          TAudioDirection iDirection) {
  QList<TAudioEndpoint> result;
  for (const TAudioEndpoint& endpoint : iEndpoints)
    if (endpoint.Direction == iDirection) result.append(endpoint);
  // Later code uses positions in this list as device numbers, so the order must not depend on how
  // the system enumerated its endpoints.
  std::sort(result.begin(), result.end(), [](const auto& iA, const auto& iB) { return iA.Index < iB.Index; });
  return result;
}

// What a sound system lists; none when it does not run.
QList<TAudioEndpoint> DiscoverEndpoints(const Ref<IAudioBackend>& iSystem) {
  if (!iSystem) return {};
  try {
    return iSystem->Enumerate();
  } catch (const Exception& error) {
    // A system that cannot be listed counts as one without devices, and discovery goes on with the
    // others.
    DebugLogFmt(QStringLiteral("No %1 devices: %2"), iSystem->Name(), error.Message());
    return {};
  }
}

void DiscoverNativeOutputs(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iSystem,
                           const QList<TAudioEndpoint>& iEndpoints, TBassPhysicalDevices& ioDevices) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  for (const TAudioEndpoint& endpoint : DiscoveredEndpoints(iEndpoints, adOutput)) {
    // Endpoint numbers start at 0, device numbers at 1: endpoint 0 is "BASS:1". An ignored device
    // still uses up its number, so ignoring "BASS:2" does not rename "BASS:3".
    const int index = endpoint.Index + 1;
    if (config->ReadOnOff(QStringLiteral("devices"), QStringLiteral("IgnoreDevice"),
                          FormatText(QStringLiteral("BASS:%d"), {index}), false))
      continue;
    try {
      ioDevices.Playback.push_back(
          MakeRef<TBassNativePhysicalPlaybackDevice>(iInstance, index, iSystem, endpoint));
    } catch (const EAudioDeviceMissing& error) {
      // A device that is absent goes to the debug log alone; the handler below reports other
      // failures in the system log.
      DebugLogFmt(QStringLiteral("No audio device %1: %2"), index, error.Message());
    } catch (const Exception& error) {
      iInstance->GetLogger()->SystemLog(
          lcError,
          FormatText(Translate("Error initializing native audio device %d: %s"), {index, error.Message()}),
          false);
    }
  }
}

// iMadeFirst: the device of an output made before the others (the station's default), which keeps
// its place and number among them.
void DiscoverEndpointDevices(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iSystem,
                             const QList<TAudioEndpoint>& iEndpoints, int& ioIndex,
                             TBassPhysicalDevices& ioDevices,
                             const Ref<IBassWASAPIPhysicalPlaybackDevice>& iMadeFirst = {},
                             const QString& iMadeFirstID = {}) {
  for (const TAudioDirection direction : {adOutput, adInput})
    for (const TAudioEndpoint& endpoint : DiscoveredEndpoints(iEndpoints, direction)) {
      // The number is taken before anything can be skipped or fail, so a failed device leaves a
      // gap and the numbers after it stay the same. Outputs and inputs draw on the same counter,
      // outputs first.
      const int index = ioIndex++;
      // A default-constructed QString is null, so a call that passes no ID skips no output here.
      if (direction == adOutput && !iMadeFirstID.isNull() && endpoint.ID == iMadeFirstID) {
        // Null when making the default sink failed. That was logged at the time, and the continue
        // below keeps it from being tried and logged a second time.
        if (iMadeFirst) ioDevices.WASAPIPlayback.push_back(iMadeFirst);
        continue;
      }
      try {
        if (direction == adOutput)
          ioDevices.WASAPIPlayback.push_back(
              MakeRef<TBassWASAPIPhysicalPlaybackDevice>(iInstance, index, true, iSystem, endpoint));
        else
          ioDevices.WASAPIRecord.push_back(
              MakeRef<TBassWASAPIPhysicalRecordDevice>(iInstance, index, false, iSystem, endpoint));
      } catch (const Exception& error) {
        iInstance->GetLogger()->SystemLog(
            lcError,
            FormatText(QStringLiteral("Error initializing WASAPI device %d: %s"), {index, error.Message()}),
            false);
      }
    }
}

// Keeps both directions, since DiscoverEndpointDevices separates them itself.
QList<TAudioEndpoint> DiscoveredCardEndpoints(const QList<TAudioEndpoint>& iEndpoints) {
  QList<TAudioEndpoint> cards;
  for (const TAudioEndpoint& endpoint : iEndpoints)
    if (endpoint.ID.startsWith(QStringLiteral("hw:"))) cards.append(endpoint);
  return cards;
}

}  // namespace

// Returns a position in the sorted outputs, not the endpoint's own Index: with outputs numbered 2,
// 5 and 7 and 5 the default, the result is 1. Callers must index a list filtered and sorted the
// same way.
int DefaultOutputEndpoint(const QList<TAudioEndpoint>& iSoundServer) {
  const QList<TAudioEndpoint> outputs = DiscoveredEndpoints(iSoundServer, adOutput);
  for (int i = 0; i < outputs.size(); ++i)
    if (outputs[i].IsDefault) return i;
  return outputs.isEmpty() ? -1 : 0;
}

TBassPhysicalDevices DiscoverBassDevices(const Ref<IInstanceData>& iInstance,
                                         const TBassSoundSystems& iSystems) {
  TBassPhysicalDevices devices;
  const QList<TAudioEndpoint> native = DiscoverEndpoints(iSystems.Native);
  const QList<TAudioEndpoint> shared = DiscoverEndpoints(iSystems.Shared);
  // The list's first output is the station's default: the sound server's default sink goes first
  // when a server runs (ALSA's "default" through it drops out under load), ALSA's outputs otherwise.
  Ref<IBassWASAPIPhysicalPlaybackDevice> defaultSink;
  QString defaultSinkID;
  if (const int sink = DefaultOutputEndpoint(shared); sink >= 0) {
    const TAudioEndpoint endpoint = DiscoveredEndpoints(shared, adOutput)[sink];
    // Remembered before the attempt, so that DiscoverEndpointDevices recognises this sink even
    // when the constructor throws.
    defaultSinkID = endpoint.ID;
    try {
      // The position serves as the device number too. This holds because the shared system is
      // numbered first, from 0 and with its outputs ahead of its inputs, so
      // DiscoverEndpointDevices reaches the same number for this endpoint.
      defaultSink = MakeRef<TBassWASAPIPhysicalPlaybackDevice>(iInstance, sink, true, iSystems.Shared, endpoint);
    } catch (const Exception& error) {
      iInstance->GetLogger()->SystemLog(
          lcError, FormatText(QStringLiteral("Error initializing WASAPI device %d: %s"), {sink, error.Message()}),
          false);
    }
  }
  DiscoverNativeOutputs(iInstance, iSystems.Native, native, devices);
  // One counter runs through both calls: if the shared system has 3 outputs and 2 inputs, they
  // take 0 to 4 and the first card endpoint gets 5. Swapping the calls would break the number
  // already given to the default sink.
  int endpointIndex = 0;
  DiscoverEndpointDevices(iInstance, iSystems.Shared, shared, endpointIndex, devices, defaultSink, defaultSinkID);
  DiscoverEndpointDevices(iInstance, iSystems.Native, DiscoveredCardEndpoints(native), endpointIndex, devices);
  TAudioAsioDeviceInfo driver;
  // The driver count is not asked for; the first index without device information ends the loop.
  for (int index = 0; AudioAsioGetDeviceInfo(index, driver); ++index)
    devices.ASIO.push_back(MakeRef<TBassASIOPhysicalDevice>(iInstance, index));
  // Without a native system the list is empty, so the body can use iSystems.Native without a null
  // check.
  for (const TAudioEndpoint& endpoint : DiscoveredEndpoints(native, adInput)) {
    try {
      // Tried only to learn whether the input exists. A missing one is dropped, while another
      // device error still lets it into the list.
      iSystems.Native->Probe(endpoint.ID, adInput, 44100);
    } catch (const EAudioDeviceMissing& error) {
      DebugLogFmt(QStringLiteral("No audio input %1: %2"), endpoint.Index, error.Message());
      continue;
    } catch (const EAudioDevice&) {
      // There but busy: it records once it is free.
    }
    devices.Record.push_back(MakeRef<TBassNativeRecordDevice>(iInstance, iSystems.Native, endpoint));
  }
  return devices;
}

void RemoveBassDevices(const Ref<IInstanceData>& iInstance, TBassPhysicalDevices& ioDevices) {
  const Ref<IPlaybackDeviceList> playback = iInstance->GetPlaybackDevices();
  const Ref<IRecordDeviceList> record = iInstance->GetRecordDevices();
  // The record list too: its "ASIO" inputs would otherwise outlive their driver.
  for (const QString& deviceClass :
       {QStringLiteral("ASIO"), QStringLiteral("WASAPI"), QStringLiteral("BASS")}) {
    playback->DeleteByDeviceClass(deviceClass);
    record->DeleteByDeviceClass(deviceClass);
  }
  // Comes last, so that the logical devices have left both lists before the references to their
  // physical devices are dropped.
  ioDevices = {};
}
