/*
 * Builds the device lists and the device configuration for an instance, so callers need only the
 * interfaces and not the concrete classes.
 */
#include "Classes/Devices/AudioDeviceServices.h"

#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Devices/TPlaybackDeviceList.h"
#include "Classes/Devices/TRecordDeviceList.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"

Ref<IPlaybackDeviceList> CreatePlaybackDeviceList(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TPlaybackDeviceList>(iInstance, true);
}

Ref<IRecordDeviceList> CreateRecordDeviceList(const Ref<IInstanceData>& iInstance) {
  return MakeRef<TRecordDeviceList>(iInstance, true);
}

Ref<IAudioDeviceConfig> CreateAudioDeviceConfig(const Ref<IInstanceData>& iInstance,
                                                std::function<void(const QString&)> iReportMissingDevice) {
  // The configuration holds the instance as every instance object does; the getters need no
  // second reference.
  IInstanceData* instance = iInstance.Get();
  // iInstance is used at once and must not be null. The two lists and the configuration are
  // fetched now, while region names and count are asked of the instance at each call. The getters
  // hold a plain pointer, so they may run only while the instance exists.
  TAudioDeviceEnvironment environment{
      iInstance->GetPlaybackDevices(), iInstance->GetRecordDevices(), iInstance->GetConfig(),
      [instance] { return instance->GetEffectiveRegionNames(false); },
      [instance] { return instance->GetActiveRegionCount(); }, std::move(iReportMissingDevice)};
  return MakeRef<TAudioDeviceConfig>(iInstance, std::move(environment));
}
