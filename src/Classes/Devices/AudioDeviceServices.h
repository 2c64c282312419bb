#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <functional>

class IAudioDeviceConfig;
class IInstanceData;
class IPlaybackDeviceList;
class IRecordDeviceList;

// The running instance creates its device services in this order during its construction: the two
// sorted device lists, which the audio engine fills later, then the device configuration, which
// reads the instance's lists, configuration and regions (so the instance must answer
// GetPlaybackDevices, GetRecordDevices, GetConfig and its region getters by then).
Ref<IPlaybackDeviceList> CreatePlaybackDeviceList(const Ref<IInstanceData>& iInstance);
Ref<IRecordDeviceList> CreateRecordDeviceList(const Ref<IInstanceData>& iInstance);
// iReportMissingDevice is told of each configured device that is not found (once per device).
Ref<IAudioDeviceConfig> CreateAudioDeviceConfig(const Ref<IInstanceData>& iInstance,
                                                std::function<void(const QString&)> iReportMissingDevice = {});
