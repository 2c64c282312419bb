/*
 * Offers one WASAPI input endpoint as a single record device over all its channels. The
 * constructor creates the TBassDeviceInput and registers the record device, which comes back to
 * this object through AcquireRecordDevice and ReleaseRecordDevice. Recording, its channel and its
 * level info belong to fInput; this class adds the sub-device check, the requested format and the
 * check of the format actually delivered.
 */
#include "modules/Audio/TBassWASAPIPhysicalRecordDevice.h"

#include "modules/Audio/TBassDeviceInput.h"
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
      fInput(MakeRef<TBassDeviceInput>(iInstance, iBackend, iEndpoint.ID, LogicalDisplayName(),
                                       QStringLiteral("BASS_WASAPI_Init"),
                                       [this](const QString& iMessageType, const QVariantList& iData) {
                                         // Messages from the input are passed on as messages of
                                         // this device. The lambda holds a bare this pointer, not
                                         // a counted reference, so the input does not keep the
                                         // device alive.
                                         SendMessageWithData(iMessageType, iData);
                                       })) {
  // Exclusive mode without a channel count has nothing to record.
  if (EffectiveFormat().Channels <= 0) return;
  // Only the registration is skipped when there are no channels: fInput exists either way, so the
  // destructor can close it without a test.
  Instance()->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(
      MakeRef<TBassRecordDevice>(Instance(), Ref<IRecordDeviceAccess>(this), 0, 0, EffectiveFormat().Channels,
                                 1, true, QStringLiteral("WASAPI"), QStringLiteral("WASAPI:") + GetDeviceID(),
                                 LogicalDisplayName(), GetSummary()))));
}

TBassWASAPIPhysicalRecordDevice::~TBassWASAPIPhysicalRecordDevice() {
  MarkDeleting();
  // Closed explicitly while this object's members still exist, because the input's message
  // callback points back here.
  fInput->Close();
}

TAudioHandle TBassWASAPIPhysicalRecordDevice::AcquireRecordDevice(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // Has to be read before AcquireInput, after which the channel is no longer 0. It limits the
  // format check to the call that opens the endpoint, so further users do not repeat it.
  const bool opening = fInput->RecordChannel() == 0;
  const TAudioHandle channel = fInput->AcquireInput(RequestedFormat());
  if (opening) CheckReportedFormat(fInput->Format());
  return channel;
}

void TBassWASAPIPhysicalRecordDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  // No use count is kept in this class; fInput decides what a release leads to.
  fInput->ReleaseInput();
}

Ref<ILevelInfo> TBassWASAPIPhysicalRecordDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckWASAPIRecordSubDevice(iSubDevice);
  return fInput->LevelInfo();
}
