#pragma once

#include "modules/Audio/IRecordDeviceAccess.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Objects/TUpdateObject.h"

// A logical record device: a contiguous range of the channels of a physical input. Until the record
// side arrives it only names the range in the instance's record device list (as the "NOAUDIO"
// input does); recording from it is not available yet.
class TBassRecordDevice : public TUpdateObject, public virtual IRecordDevice {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // "Assertion failure" when the channel count is not a multiple of the region count. Opens nothing.
  TBassRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IRecordDeviceAccess>& iParentDevice,
                    int iParentSubDevice, int iChannelOffset, int iChannelCount, int iRegionCount,
                    bool iSlaveMode, const QString& iDeviceClass, const QString& iID,
                    const QString& iDisplayName, const QString& iSummary);

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return fDisplayName; }
  QString GetSummary() override { return fSummary; }
  QString GetDeviceClass() override { return fDeviceClass; }

  const Ref<IRecordDeviceAccess>& ParentDevice() const { return fParentDevice; }
  int ParentSubDevice() const { return fParentSubDevice; }
  int ChannelOffset() const { return fChannelOffset; }
  int ChannelCount() const { return fChannelCount; }

private:
  const Ref<IRecordDeviceAccess> fParentDevice;
  const int fParentSubDevice;
  const int fChannelOffset;
  const int fChannelCount;
  const int fRegionCount;
  const bool fSlaveMode;
  const QString fDeviceClass, fID, fDisplayName, fSummary;
};
