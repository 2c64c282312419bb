#include "modules/Audio/TBassWASAPIPhysicalRecordDevice.h"

#include "modules/Audio/TBassDeviceInput.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"

namespace {

void CheckWASAPIRecordSubDevice(int iSubDevice) {
  if (iSubDevice != 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\WASAPI\\BassWASAPIPhysicalRecordDevice)"));
}

}  // namespace

const TInstanceObjectClass& TBassWASAPIPhysicalRecordDevice::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassWASAPIPhysicalRecordDevice, TBaseBassWASAPIPhysicalDevice>(
          QStringLiteral("TBassWASAPIPhysicalRecordDevice"), {});
  return info;
}

TBassWASAPIPhysicalRecordDevice::TBassWASAPIPhysicalRecordDevice(const Ref<IInstanceData>& iInstance,
                                                                 int iDeviceIndex, bool iIsDefault,
                                                                 const Ref<IAudioBackend>& iBackend,
                                                                 const TAudioEndpoint& iEndpoint)
    : TBaseBassWASAPIPhysicalDevice(iInstance, iDeviceIndex, iIsDefault, iBackend, iEndpoint),
      fInput(MakeRef<TBassDeviceInput>(iInstance, iBackend, iEndpoint.ID,
                                       QStringLiteral("WASAPI:") + iEndpoint.ID)) {
  Instance()->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(
      MakeRef<TBassRecordDevice>(Instance(), Ref<IRecordDeviceAccess>(this), 0, 0, EffectiveFormat().Channels,
                                 1, true, QStringLiteral("WASAPI"), QStringLiteral("WASAPI:") + GetDeviceID(),
                                 LogicalDisplayName(), GetSummary()))));
}

TBassWASAPIPhysicalRecordDevice::~TBassWASAPIPhysicalRecordDevice() {
  MarkDeleting();
  fLevelInfo = nullptr;
  fInput->Close();
}

TAudioHandle TBassWASAPIPhysicalRecordDevice::AcquireRecordDevice(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (fUseCount == 0) {
    const TAudioHandle channel =
        fInput->Open(QStringLiteral("BASS_WASAPI_Init"), RequestedFormat(), GetBufferSize());
    try {
      fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), channel, -999);
    } catch (...) {
      fInput->Close();
      throw;
    }
  }
  ++fUseCount;
  return fInput->RecordChannel();
}

void TBassWASAPIPhysicalRecordDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (fUseCount <= 0) throw Exception(Translate("Assertion failure"));
  if (--fUseCount > 0) return;
  fLevelInfo = nullptr;
  fInput->Close();
}

Ref<ILevelInfo> TBassWASAPIPhysicalRecordDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  TReadGuard guard(*this);
  return fLevelInfo;
}
