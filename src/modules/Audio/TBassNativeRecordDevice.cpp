#include "modules/Audio/TBassNativeRecordDevice.h"

#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassDeviceInput.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"

namespace {

void CheckNativeRecordSubDevice(int iSubDevice) {
  if (iSubDevice != 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassNativeRecordDevice)"));
}

}  // namespace

const TInstanceObjectClass& TBassNativeRecordDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassNativeRecordDevice, TUpdateObject>(
      QStringLiteral("TBassNativeRecordDevice"), {});
  return info;
}

TBassNativeRecordDevice::TBassNativeRecordDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex,
                                                 const Ref<IAudioBackend>& iBackend,
                                                 const TAudioEndpoint& iEndpoint)
    : TUpdateObject(iInstance),
      fDeviceIndex(iDeviceIndex),
      fDeviceName(iEndpoint.Name.isEmpty() ? iEndpoint.ID : iEndpoint.Name) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QString section = FormatText(QStringLiteral("Record Device %d"), {iDeviceIndex});
  fSampleRate = config->ReadInteger(QStringLiteral("bass"), section, QStringLiteral("Samplerate"), 44100);
  fChannels = config->ReadInteger(QStringLiteral("bass"), section, QStringLiteral("Channels"), 2);
  fInput = MakeRef<TBassDeviceInput>(iInstance, iBackend, iEndpoint.ID,
                                     FormatText(QStringLiteral("BASS:%d"), {iDeviceIndex}));
  iInstance->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(MakeRef<TBassRecordDevice>(
      iInstance, Ref<IRecordDeviceAccess>(this), 0, 0, fChannels, 1, true, QStringLiteral("BASS"),
      FormatText(QStringLiteral("BASS:%d"), {iDeviceIndex}),
      FormatText(QStringLiteral("%s: %s"), {kNativeAudioSystem, fDeviceName}), fDeviceName))));
}

TBassNativeRecordDevice::~TBassNativeRecordDevice() {
  MarkDeleting();
  fLevelInfo = nullptr;
  fInput->Close();
}

TAudioHandle TBassNativeRecordDevice::AcquireRecordDevice(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (fUseCount == 0)
    fInput->Open(FormatText(QStringLiteral("BASS_RecordInit(%d)"), {fDeviceIndex}),
                 TAudioFormat{fSampleRate, fChannels}, 1000);
  ++fUseCount;
  return fInput->RecordChannel();
}

void TBassNativeRecordDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (fUseCount <= 0 || --fUseCount > 0) return;
  fLevelInfo = nullptr;
  fInput->Close();
}

Ref<ILevelInfo> TBassNativeRecordDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (!fLevelInfo && fInput->RecordChannel() != 0)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fInput->RecordChannel(), -999);
  return fLevelInfo;
}
