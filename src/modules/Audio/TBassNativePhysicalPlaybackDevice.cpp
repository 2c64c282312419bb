/*
 * Owns one audio output and shares it among the logical devices that it registers for it.
 * Construction reads the settings, probes the channel count and adds those devices without opening
 * the output. The first use opens the output and its mixer, later uses are counted, and the last
 * release closes it unless the options keep it open. Uses come in through AcquireOutput, directly
 * or from lockers, and through AcquirePlaybackDevice, which also counts them as mixer uses. Guards
 * on the object protect the counts and the mixer.
 */
#include "modules/Audio/TBassNativePhysicalPlaybackDevice.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassNativeDirectPlaybackDevice.h"
#include "modules/Audio/TPlaybackDeviceAccessLocker.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Logging/ILogger.h"
#include "platform/audio/devices/EAudioDevice.h"

#include <algorithm>

namespace {

const QString kNativeDeviceCategory = QStringLiteral("bass");
constexpr int kNativeDefaultSampleRate = 44100;
constexpr int kNativeDefaultBufferSize = 500;
// The output's buffer, half of it in the PCM: with every core busy, ALSA's "default" PCM through a
// sound server dropped out for up to 0.7 s at 100 ms (bench_airchain), as a PulseAudio output does
// below its 1000 ms.
constexpr int kNativeDefaultMixerBufferSize = 1000;

QString NativeDeviceAssertion(int iLine) {
  return FormatText(
      Translate("Assertion failure") +
          QStringLiteral(" (modules\\BassAudio\\NativeAudio\\BassNativePhysicalPlaybackDevice, line %d)"),
      {iLine});
}

// The mixer's user: one use of the output for as long as it lives.
class TNativeDeviceLocker final : public TInterfacedObject, public virtual IDeviceLocker {
public:
  // One locker stands for one count of the output's use. If AcquireOutput raises, construction
  // fails and the destructor does not run, so a use that was never gained is not given back.
  TNativeDeviceLocker(Ref<IBassNativePhysicalPlaybackDevice> iDevice, std::uint32_t iExtraFlags)
      : fDevice(std::move(iDevice)) {
    fDevice->AcquireOutput(iExtraFlags);
    fSuccess = true;
  }
  ~TNativeDeviceLocker() override {
    if (fSuccess) fDevice->ReleaseOutput();
  }

private:
  Ref<IBassNativePhysicalPlaybackDevice> fDevice;
  bool fSuccess = false;
};

}  // namespace

const TInstanceObjectClass& TBassNativePhysicalPlaybackDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassNativePhysicalPlaybackDevice, TUpdateObject>(
      QStringLiteral("TBassNativePhysicalPlaybackDevice"), {});
  return info;
}

TBassNativePhysicalPlaybackDevice::TBassNativePhysicalPlaybackDevice(const Ref<IInstanceData>& iInstance,
                                                                     int iDeviceIndex,
                                                                     const Ref<IAudioBackend>& iBackend,
                                                                     const TAudioEndpoint& iEndpoint)
    : TUpdateObject(iInstance),
      fDeviceIndex(iDeviceIndex),
      fModule(GetBassAudioModule(iInstance)),
      fBackend(iBackend),
      fEndpointID(iEndpoint.ID),
      fDeviceName(iEndpoint.Name.isEmpty() ? iEndpoint.ID : iEndpoint.Name) {
  // Comes before the probe, which asks for the channels at the configured sample rate.
  ReadSettings();
  fOutput = MakeRef<TBassDeviceOutput>(iInstance, iBackend, fEndpointID,
                                       QStringLiteral("BASS:%1").arg(fDeviceIndex));
  // A missing endpoint goes on to the caller. Other failures are only logged and the object lives
  // on; when the probe itself failed, the speaker count stays 0, no logical devices exist and
  // AcquireOutput refuses to open.
  try {
    fSpeakerCount = fBackend->Probe(fEndpointID, adOutput, fSampleRate).Channels;
    AddLogicalDevices();
  } catch (const EAudioDeviceMissing&) {
    throw;
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError,
        FormatText(Translate("Initializing audio device %d failed: %s"), {fDeviceIndex, error.Message()}),
        false);
  }
}

TBassNativePhysicalPlaybackDevice::~TBassNativePhysicalPlaybackDevice() {
  MarkDeleting();
  Close();
}

void TBassNativePhysicalPlaybackDevice::ReadSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = FormatText(QStringLiteral("Device %d"), {fDeviceIndex});
  // A stored 0 counts as not set, just like a missing key.
  const auto positive = [](int iValue, int iDefault) { return iValue == 0 ? iDefault : iValue; };
  fSampleRate = positive(config->ReadInteger(kNativeDeviceCategory, section, QStringLiteral("Samplerate"),
                                             kNativeDefaultSampleRate),
                         kNativeDefaultSampleRate);
  fBufferSize = positive(config->ReadInteger(kNativeDeviceCategory, section, QStringLiteral("BufferSize"),
                                             kNativeDefaultBufferSize),
                         kNativeDefaultBufferSize);
  fMixerBufferSize =
      config->ReadInteger(kNativeDeviceCategory, section, QStringLiteral("MixerBufferSize"),
                                         kNativeDefaultMixerBufferSize);
  // The size handed to the output at opening; UseBufferSize sets it again then.
  fNextBufferSize = fMixerBufferSize;
  // Software mixing unless direct access is asked for by name: every output mixes in software here.
  fMode = TEnum<TBassNativePlaybackDeviceMode>::FromKey(
      config->ReadString(kNativeDeviceCategory, section, QStringLiteral("Mode"), QString()),
      bndmSoftwareMixing);
  fOptions = TBassNativePlaybackDeviceOptions::FromConfig(*config, kNativeDeviceCategory, section,
                                                          {bnpdoSampleFloat});
}

void TBassNativePhysicalPlaybackDevice::AddPlaybackDevice(const Ref<IPlaybackDevice>& iDevice) {
  Instance()->GetPlaybackDevices()->Add(Ref<IInterface>(iDevice));
}

// Direct access and software mixing register different sets of devices. The mode is read once at
// construction, so the set is fixed for the life of this object.
void TBassNativePhysicalPlaybackDevice::AddLogicalDevices() {
  const Ref<IBassMixerProvider> self(this);
  const int speakers = fSpeakerCount;
  if (fMode == bndmHardwareMixing) {
    // Assignment 0 always exists, and outputs of more than two speakers add one for each pair: 6
    // speakers give assignments 0 to 3, while 2 speakers give only 0.
    for (int assignment = 0; assignment <= (speakers > 2 ? speakers / 2 : 0); ++assignment)
      AddPlaybackDevice(MakeRef<TBassNativeDirectPlaybackDevice>(
          Instance(), speakers, assignment, Ref<IBassNativePhysicalPlaybackDevice>(this)));
    return;
  }
  const QString summary = GetSummary();
  const QString id = FormatText(QStringLiteral("BASS:%d"), {fDeviceIndex});
  // Mono and stereo outputs need a single device that covers all their channels.
  if (speakers <= 2) {
    AddPlaybackDevice(MakeRef<TBassMixerPlaybackDevice>(
        Instance(), self, 0, 0, speakers, 1, QStringLiteral("BASS"), id,
        FormatText(QStringLiteral("%s: %s"), {kNativeAudioSystem, fDeviceName}), summary));
    return;
  }
  AddPlaybackDevice(MakeRef<TBassMixerPlaybackDevice>(
      Instance(), self, 0, 0, speakers, 1, QStringLiteral("BASS"), id,
      FormatText(Translate("%s: %s (multichannel)"), {kNativeAudioSystem, fDeviceName}), summary));
  // Each pair gets a device beside the multichannel one. On output 1 with 6 speakers, pair 1
  // starts at channel offset 2 and is called "BASS:1:3/4", counting from 1. With an odd number of
  // speakers the last channel belongs to no pair and is reached only through the multichannel
  // device.
  for (int pair = 0; pair < speakers / 2; ++pair)
    AddPlaybackDevice(MakeRef<TBassMixerPlaybackDevice>(
        Instance(), self, 0, 2 * pair, 2, 1, QStringLiteral("BASS"),
        FormatText(QStringLiteral("BASS:%d:%d/%d"), {fDeviceIndex, 2 * pair + 1, 2 * pair + 2}),
        FormatText(QStringLiteral("%s: %s (%d/%d)"),
                   {kNativeAudioSystem, fDeviceName, 2 * pair + 1, 2 * pair + 2}),
        summary));
}

QString TBassNativePhysicalPlaybackDevice::GetSummary() {
  TReadGuard guard(*this);
  return FormatText(
      QStringLiteral("%s, SampleRate=%d, BufferSize=%d, MixerBufferSize=%d, Mode=%s, Options=%s"),
      {fDeviceName, fSampleRate, fBufferSize, fMixerBufferSize,
       TEnum<TBassNativePlaybackDeviceMode>::ToKey(fMode),
       TBassNativePlaybackDeviceOptions::ToString(fOptions)});
}

void TBassNativePhysicalPlaybackDevice::Open() {
  // Comes first because it may shorten the module's update period, which the opening below reads.
  UseBufferSize(fMixerBufferSize);
  const QString context = FormatText(QStringLiteral("BASS_Init(%d,%d)"), {fDeviceIndex, fSampleRate});
  fOutput->Open(context, TAudioFormat{fSampleRate, fSpeakerCount}, fModule->GetUpdatePeriod(),
                fNextBufferSize);
  const TAudioHandle mixer = fOutput->Start(context);
  // Set only once the output has started, so a failed opening leaves no mixer and the next
  // AcquireOutput tries again.
  fMixerInterface = MakeRef<TBassMixer>(Instance(), mixer, 1);
}

// The meter and the mixer wrapper refer to the output's mixer channel, so they are dropped before
// the output closes. The next opening then builds both for the new channel.
void TBassNativePhysicalPlaybackDevice::Close() {
  fLevelInfo = nullptr;
  fMixerInterface = nullptr;
  fOutput->Close();
}

void TBassNativePhysicalPlaybackDevice::AcquireOutput(std::uint32_t) {
  TUpdateGuard guard(*this);
  // With bnpdoKeepOpen the count can be 0 while the mixer still exists; the open output is then
  // simply used again.
  if (fUseCount == 0 && !fMixerInterface) {
    if (fSpeakerCount == 0)
      throw Exception(FormatText(Translate("Initializing audio device %d failed: %s"),
                                 {fDeviceIndex, Translate("its channels are not known")}));
    Open();
  }
  // Counted only after a successful opening, so a call that raises needs no release.
  ++fUseCount;
}

void TBassNativePhysicalPlaybackDevice::ReleaseOutput() {
  TUpdateGuard guard(*this);
  // A release without a matching use is ignored, so the count cannot go below 0.
  if (fUseCount <= 0) return;
  // With two users, the first release leaves the output open (2 to 1) and the second one closes it
  // (1 to 0).
  if (--fUseCount == 0 && !fOptions.Contains(bnpdoKeepOpen)) Close();
}

Ref<IDeviceLocker> TBassNativePhysicalPlaybackDevice::CreateLocker(std::uint32_t iExtraFlags) {
  return MakeRef<TNativeDeviceLocker>(Ref<IBassNativePhysicalPlaybackDevice>(this), iExtraFlags);
}

// Does not open anything: the caller must hold a use of the output, otherwise this raises.
TAudioHandle TBassNativePhysicalPlaybackDevice::GetMixerChannel() {
  TReadGuard guard(*this);
  if (!fMixerInterface) throw Exception(NativeDeviceAssertion(397));
  return fMixerInterface->GetChannel();
}

// The update period has to be shorter than the buffer. With a period of 100, a size of 80 brings
// it down to 40, while a size of 1000 leaves it alone. The period belongs to the module, so
// lowering it is not confined to this device, and nothing here raises it again. Open calls this
// with the guard already held, so the guard must allow nesting on one thread.
void TBassNativePhysicalPlaybackDevice::UseBufferSize(int iSize) {
  TUpdateGuard guard(*this);
  const int period = fModule->GetUpdatePeriod();
  if (iSize <= period) {
    Instance()->GetLogger()->SystemLog(
        lcWarning,
        FormatText(
            Translate(
                "BASS update period (%d) is too large for buffer size (%d) for device (%d) - decreasing"),
            {period, iSize, fDeviceIndex}),
        false);
    // Never 0: outputs would be fed a frame at a time.
    fModule->SetUpdatePeriod(std::max(1, iSize / 2));
  }
  fNextBufferSize = iSize;
}

Ref<IBassMixer> TBassNativePhysicalPlaybackDevice::GetMixer(int iSubDevice) {
  if (iSubDevice != 0) throw Exception(NativeDeviceAssertion(341));
  TUpdateGuard guard(*this);
  // Made before fMixerInterface is read, because a closed device has no mixer until it is
  // acquired. The locker goes along with the slave mixer, which ties this use of the output to
  // that mixer.
  const Ref<IInterface> locker = MakeRef<TPlaybackDeviceAccessLocker>(Ref<IPlaybackDeviceAccess>(this), 0);
  return MakeRef<TBassSlaveMixer>(Instance(), fMixerInterface, locker);
}

TAudioHandle TBassNativePhysicalPlaybackDevice::AcquirePlaybackDevice(int iSubDevice) {
  if (iSubDevice != 0) throw Exception(NativeDeviceAssertion(363));
  TUpdateGuard guard(*this);
  // Raises before the mixer count changes when the output cannot be opened. Each mixer use is
  // therefore also one output use, and ReleasePlaybackDevice gives back both.
  AcquireOutput(0);
  ++fMixerUseCount;
  return fMixerInterface->GetChannel();
}

void TBassNativePhysicalPlaybackDevice::ReleasePlaybackDevice(int iSubDevice) {
  if (iSubDevice != 0) throw Exception(NativeDeviceAssertion(382));
  TUpdateGuard guard(*this);
  // Without a mixer use this returns early, so that a surplus call cannot take away an output use
  // held by a locker.
  if (fMixerUseCount <= 0) return;
  --fMixerUseCount;
  ReleaseOutput();
}

Ref<ILevelInfo> TBassNativePhysicalPlaybackDevice::GetPlaybackLevelInfo(int iSubDevice) {
  if (iSubDevice != 0) throw Exception(NativeDeviceAssertion(428));
  TUpdateGuard guard(*this);
  // The meter is made at the first request while the mixer exists and is shared until Close drops
  // it. On a closed device the result is null, and asking does not open the output.
  if (!fLevelInfo && fMixerInterface)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fMixerInterface->GetChannel(), -999);
  return fLevelInfo;
}
