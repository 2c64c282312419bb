#include "modules/Audio/TBassRecordDevice.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TBassRecordDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassRecordDevice, TUpdateObject>(
      QStringLiteral("TBassRecordDevice"), {});
  return info;
}

TBassRecordDevice::TBassRecordDevice(const Ref<IInstanceData>& iInstance,
                                     const Ref<IRecordDeviceAccess>& iParentDevice, int iParentSubDevice,
                                     int iChannelOffset, int iChannelCount, int iRegionCount, bool iSlaveMode,
                                     const QString& iDeviceClass, const QString& iID,
                                     const QString& iDisplayName, const QString& iSummary)
    : TUpdateObject(iInstance),
      fParentDevice(iParentDevice),
      fParentSubDevice(iParentSubDevice),
      fChannelOffset(iChannelOffset),
      fChannelCount(iChannelCount),
      fRegionCount(iRegionCount),
      fSlaveMode(iSlaveMode),
      fDeviceClass(iDeviceClass),
      fID(iID),
      fDisplayName(iDisplayName),
      fSummary(iSummary) {
  if (iRegionCount <= 0 || iChannelCount % iRegionCount != 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassRecordDevice)"));
}
