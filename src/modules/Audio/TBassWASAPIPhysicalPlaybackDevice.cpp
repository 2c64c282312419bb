/*
 * Offers one WASAPI output endpoint as one or more logical playback devices that share a single
 * mixer. The constructor creates the output object and registers the logical devices. The first
 * AcquirePlaybackDevice opens and starts the output and builds the mixer on it, later calls only
 * raise fMixerUseCount, and the release that brings the count back to 0 drops the mixer and closes
 * the output. Acquiring, releasing and the mixer and level getters work under TUpdateGuard,
 * because use count, mixer and level info have to change together.
 */
#include "modules/Audio/TBassWASAPIPhysicalPlaybackDevice.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassOutputMixer.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TPlaybackDeviceAccessLocker.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"

namespace {

const QString kWASAPIDeviceClass = QStringLiteral("WASAPI");

void CheckWASAPIPlaybackSubDevice(int iSubDevice) {
  if (iSubDevice != 0)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\WASAPI\\BassWASAPIPhysicalPlaybackDevice)"));
}

}  // namespace

const TInstanceObjectClass& TBassWASAPIPhysicalPlaybackDevice::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassWASAPIPhysicalPlaybackDevice, TBaseBassWASAPIPhysicalDevice>(
          QStringLiteral("TBassWASAPIPhysicalPlaybackDevice"), {});
  return info;
}

TBassWASAPIPhysicalPlaybackDevice::TBassWASAPIPhysicalPlaybackDevice(const Ref<IInstanceData>& iInstance,
                                                                     int iDeviceIndex, bool iIsDefault,
                                                                     const Ref<IAudioBackend>& iBackend,
                                                                     const TAudioEndpoint& iEndpoint)
    : TBaseBassWASAPIPhysicalDevice(iInstance, iDeviceIndex, iIsDefault, iBackend, iEndpoint),
      fModule(GetBassAudioModule(iInstance)),
      fOutput(MakeRef<TBassDeviceOutput>(iInstance, iBackend, iEndpoint.ID,
                                         QStringLiteral("WASAPI:") + iEndpoint.ID)) {
  // Runs in the constructor body, when fModule and fOutput are already set, because the devices it
  // registers hold references to this object.
  AddLogicalDevices();
}

TBassWASAPIPhysicalPlaybackDevice::~TBassWASAPIPhysicalPlaybackDevice() {
  MarkDeleting();
  // The level info was made on the mixer's channel and the mixer on the output, so they are let go
  // in that order before the output closes.
  fLevelInfo = nullptr;
  fMixerInterface = nullptr;
  fOutput->Close();
}

void TBassWASAPIPhysicalPlaybackDevice::AddLogicalDevices() {
  const int channels = EffectiveFormat().Channels;
  if (channels <= 0) return;
  const Ref<IPlaybackDeviceList> devices = Instance()->GetPlaybackDevices();
  const Ref<IBassMixerProvider> self(this);
  const QString summary = GetSummary();
  const QString id = QStringLiteral("WASAPI:") + GetDeviceID();
  const auto add = [&](int iOffset, int iChannels, const QString& iID, const QString& iName) {
    devices->Add(Ref<IInterface>(Ref<IPlaybackDevice>(MakeRef<TBassMixerPlaybackDevice>(
        Instance(), self, 0, iOffset, iChannels, 1, kWASAPIDeviceClass, iID, iName, summary))));
  };
  if (channels <= 2) {
    add(0, channels, id, LogicalDisplayName());
    return;
  }
  // With 6 channels the list gets one 6-channel device and the pairs 1/2, 3/4 and 5/6 at offsets
  // 0, 2 and 4. With 5 channels the integer division gives two pairs, and the fifth channel is
  // covered by the multichannel device alone.
  add(0, channels, id, LogicalDisplayName(Translate(" (multichannel)")));
  for (int pair = 0; pair < channels / 2; ++pair)
    add(2 * pair, 2, FormatText(QStringLiteral("%s:%d/%d"), {id, 2 * pair + 1, 2 * pair + 2}),
        LogicalDisplayName(FormatText(QStringLiteral(" (%d/%d)"), {2 * pair + 1, 2 * pair + 2})));
}

TAudioHandle TBassWASAPIPhysicalPlaybackDevice::AcquirePlaybackDevice(int iSubDevice) {
  CheckWASAPIPlaybackSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  if (fMixerUseCount == 0) {
    // A positive update period of the device itself wins; otherwise the module's general one
    // applies.
    const int period = GetUpdatePeriod() > 0 ? GetUpdatePeriod() : fModule->GetUpdatePeriod();
    const QString context = QStringLiteral("BASS_WASAPI_Init");
    const TAudioFormat reported = fOutput->Open(context, RequestedFormat(), period, GetBufferSize());
    CheckReportedFormat(reported);
    fMixerInterface = MakeRef<TBassOutputMixer>(Instance(), fOutput, fOutput->Start(context));
  }
  // Counted only after the opening steps, so an exception from one of them leaves the count at 0
  // and the next caller tries to open again.
  ++fMixerUseCount;
  return fMixerInterface->GetChannel();
}

void TBassWASAPIPhysicalPlaybackDevice::ReleasePlaybackDevice(int iSubDevice) {
  CheckWASAPIPlaybackSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // A release without a matching acquire is refused before the count could go negative.
  if (fMixerUseCount <= 0) throw Exception(Translate("Assertion failure"));
  if (--fMixerUseCount > 0) return;
  // The mixer goes before the output it plays through is closed. Clearing the level info makes the
  // next user get one for the new mixer's channel, not the old one.
  fMixerInterface = nullptr;
  fOutput->Close();
  fLevelInfo = nullptr;
}

Ref<ILevelInfo> TBassWASAPIPhysicalPlaybackDevice::GetPlaybackLevelInfo(int iSubDevice) {
  CheckWASAPIPlaybackSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // Made on first demand and then kept until the last release; null is returned while no mixer
  // exists.
  if (!fLevelInfo && fMixerInterface)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fMixerInterface->GetChannel(), -999);
  return fLevelInfo;
}

Ref<IBassMixer> TBassWASAPIPhysicalPlaybackDevice::GetMixer(int iSubDevice) {
  CheckWASAPIPlaybackSubDevice(iSubDevice);
  TUpdateGuard guard(*this);
  // Created before fMixerInterface is read, since that field stays null until
  // AcquirePlaybackDevice has run.
  const Ref<IInterface> locker = MakeRef<TPlaybackDeviceAccessLocker>(Ref<IPlaybackDeviceAccess>(this), 0);
  return MakeRef<TBassSlaveMixer>(Instance(), fMixerInterface, locker);
}
