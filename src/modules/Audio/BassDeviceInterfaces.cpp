/*
 * Registers four device interfaces by type for device interface queries, the mixer provider among
 * them; a further interface used as a filter needs its own line here.
 */
#include "modules/Audio/BassDeviceInterfaces.h"

#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "Classes/Devices/DeviceInterfaceQuery.h"

void RegisterBassDeviceInterfaces() {
  RegisterDeviceInterface<IBassMixerPlaybackDevice>();
  RegisterDeviceInterface<IBassMixerProvider>();
  RegisterDeviceInterface<IBassNativeDirectPlaybackDevice>();
  RegisterDeviceInterface<IBassRecordDevice>();
}
