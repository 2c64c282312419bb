/*
 * Presents one capture endpoint as a record device that several users can share. The constructor
 * reads the settings, builds the single input and adds a logical device to the instance's list
 * that refers back to this object. Acquire, release and level calls check the sub-device number
 * and then go to that input, whose messages leave through this object. A successful acquire has to
 * be matched by one release.
 */
#include "modules/Audio/TBassNativeRecordDevice.h"

#include "modules/Audio/IBassNativePhysicalPlaybackDevice.h"
#include "modules/Audio/TBassDeviceInput.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"

namespace {

// Runs before the input is touched, so a call with a wrong number throws and leaves nothing
// acquired or released.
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

TBassNativeRecordDevice::TBassNativeRecordDevice(const Ref<IInstanceData>& iInstance,
                                                 const Ref<IAudioBackend>& iBackend,
                                                 const TAudioEndpoint& iEndpoint)
    : TUpdateObject(iInstance),
      fDevice(iEndpoint.Index),
      fDeviceName(iEndpoint.Name.isEmpty() ? iEndpoint.ID : iEndpoint.Name) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QString category = QStringLiteral("bass");
  const QString section = FormatText(QStringLiteral("Record Device %d"), {fDevice});
  fSampleRate = config->ReadInteger(category, section, QStringLiteral("Samplerate"), 44100);
  fChannels = config->ReadInteger(category, section, QStringLiteral("Channels"), 2);
  fOptions = TBassNativeRecordDeviceOptions::FromConfig(*config, category, section, {bnrdoSampleFloat});
  const QString displayName = FormatText(QStringLiteral("%s: %s"), {kNativeAudioSystem, fDeviceName});
  // The callback holds a plain pointer to this object and must not run once the object is gone, so
  // the input has to be closed in the destructor.
  fInput = MakeRef<TBassDeviceInput>(iInstance, iBackend, iEndpoint.ID, displayName,
                                     FormatText(QStringLiteral("BASS_RecordInit(%d)"), {fDevice}),
                                     [this](const QString& iMessageType, const QVariantList& iData) {
                                       SendMessageWithData(iMessageType, iData);
                                     });
  // Has to follow the reading of the settings: the channel count and the summary passed here come
  // from them.
  iInstance->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(MakeRef<TBassRecordDevice>(
      iInstance, Ref<IRecordDeviceAccess>(this), 0, 0, fChannels, 1, true, QStringLiteral("BASS"),
      FormatText(QStringLiteral("BASS:%d"), {fDevice}), displayName, GetSummary()))));
}

TBassNativeRecordDevice::~TBassNativeRecordDevice() {
  MarkDeleting();
  fInput->Close();
}

QString TBassNativeRecordDevice::GetSummary() const {
  return FormatText(QStringLiteral("%s, Options=%s"),
                    {fDeviceName, TBassNativeRecordDeviceOptions::ToString(fOptions)});
}

TAudioHandle TBassNativeRecordDevice::AcquireRecordDevice(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  // The format is read through the locked getters at each acquire, so a rate or channel count set
  // since construction is the one asked for.
  return fInput->AcquireInput(TAudioFormat{GetSampleRate(), GetChannels()});
}

void TBassNativeRecordDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  fInput->ReleaseInput();
}

Ref<ILevelInfo> TBassNativeRecordDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckNativeRecordSubDevice(iSubDevice);
  return fInput->LevelInfo();
}
