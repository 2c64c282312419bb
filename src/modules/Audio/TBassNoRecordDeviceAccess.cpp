#include "modules/Audio/TBassNoRecordDeviceAccess.h"

#include "Classes/Base/Translate.h"
#include "platform/audio/devices/TNoAudioBackend.h"

const TInstanceObjectClass& TBassNoRecordDeviceAccess::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassNoRecordDeviceAccess, TBaseBassPhysicalRecordDevice>(
          QStringLiteral("TBassNoRecordDeviceAccess"), {});
  return info;
}

TBassNoRecordDeviceAccess::TBassNoRecordDeviceAccess(const Ref<IInstanceData>& iInstance,
                                                     const Ref<TNoAudioBackend>& iBackend)
    : TBaseBassPhysicalRecordDevice(iInstance, iBackend, 0, Translate("No audio input")),
      fFormat(iBackend->Settings().Format) {}

QString TBassNoRecordDeviceAccess::GetEndpointID() {
  return QString::fromLatin1(TNoAudioBackend::kEndpointID);
}

TAudioFormat TBassNoRecordDeviceAccess::GetWantedFormat() {
  return fFormat;
}
