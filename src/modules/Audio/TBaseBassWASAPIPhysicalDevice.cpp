/*
 * Holds the identity, settings and expected format of one endpoint of an audio back end.
 * Construction runs in a fixed order: the probe gives the shared format, the settings take their
 * default rate from it, and the mode then picks the effective format. CheckReportedFormat later
 * compares what the device really uses with that result, and a difference leads to a warning, not
 * a failure.
 */
#include "modules/Audio/TBaseBassWASAPIPhysicalDevice.h"

#include "modules/Audio/EBassAudio.h"
#include "platform/audio/devices/EAudioDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"

namespace {
const QString kWASAPICategory = QStringLiteral("bass");
}

const TInstanceObjectClass& TBaseBassWASAPIPhysicalDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseBassWASAPIPhysicalDevice, TUpdateObject>(
      QStringLiteral("TBaseBassWASAPIPhysicalDevice"), {});
  return info;
}

TBaseBassWASAPIPhysicalDevice::TBaseBassWASAPIPhysicalDevice(const Ref<IInstanceData>& iInstance,
                                                             int iDeviceIndex, bool iIsDefault,
                                                             const Ref<IAudioBackend>& iBackend,
                                                             const TAudioEndpoint& iEndpoint)
    : TUpdateObject(iInstance),
      fBackend(iBackend),
      fDirection(iEndpoint.Direction),
      fDeviceIndex(iDeviceIndex),
      fDeviceID(iEndpoint.ID),
      fIsDefault(iIsDefault),
      fDeviceName(iEndpoint.Name.isEmpty() ? iEndpoint.ID : iEndpoint.Name) {
  try {
    // Handlers are tried in order: a missing endpoint makes the construction fail as EBassAudio,
    // while another device error still yields a usable object.
    fSharedFormat = fBackend->Probe(fDeviceID, fDirection, 48000);
  } catch (const EAudioDeviceMissing& error) {
    throw EBassAudio(
        FormatText(QStringLiteral("%s: %s"), {QStringLiteral("BASS_WASAPI_GetDeviceInfo"), error.Message()}));
  } catch (const EAudioDevice&) {
    // There but busy (a card another program holds): the format it was listed with, as the
    // endpoint's description needs no opening.
    fSharedFormat = iEndpoint.Format;
  }
  // Only the display name gets the suffix; fDeviceID, which names the configuration section, stays
  // as it is.
  if (iEndpoint.IsMonitor) fDeviceName += QStringLiteral(" (loopback)");
  ReadSettings();
  // Exclusive mode takes the configured values, for example 44100 and 2. Shared mode keeps the
  // endpoint's own format, whatever rate and channel count are configured.
  fEffectiveFormat = fMode == wmExclusive ? TAudioFormat{fSampleRate, fChannels} : fSharedFormat;
}

// The section goes by ID and not by name, so a renamed device keeps its settings. The direction is
// part of it, so an output and an input with equal IDs do not share a section: an output with the
// ID hw:0 reads "WASAPI Playback Device hw:0".
QString TBaseBassWASAPIPhysicalDevice::GetConfigSectionName() {
  return FormatText(fDirection == adOutput ? QStringLiteral("WASAPI Playback Device %s")
                                           : QStringLiteral("WASAPI Record Device %s"),
                    {fDeviceID});
}

namespace {
// An output's buffer when none is configured, chosen by measurement (bench_airchain): with every
// core busy and a build beside, the sound server's half of 200 to 700 ms ran dry several times a
// minute (the machine held even real-time threads for 100 ms at times), 1000 ms did not.
constexpr int kWASAPIDefaultOutputBufferSize = 1000;
}  // namespace

void TBaseBassWASAPIPhysicalDevice::ReadSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = GetConfigSectionName();
  // Without a usable configured mode the device falls back to shared mode.
  fMode = TEnum<TWASAPIMode>::FromKey(
      config->ReadString(kWASAPICategory, section, QStringLiteral("Mode"), QString()), wmShared);
  fSampleRate =
      config->ReadInteger(kWASAPICategory, section, QStringLiteral("SampleRate"), fSharedFormat.SampleRate);
  fChannels = config->ReadInteger(kWASAPICategory, section, QStringLiteral("Channels"), 0);
  // Both directions currently default to 1000, but only outputs follow the measured constant;
  // changing that leaves inputs as they are.
  fBufferSize = config->ReadInteger(kWASAPICategory, section, QStringLiteral("BufferSize"),
                                    fDirection == adOutput ? kWASAPIDefaultOutputBufferSize : 1000);
  fUpdatePeriod = config->ReadInteger(kWASAPICategory, section, QStringLiteral("UpdatePeriod"), 0);
  fOptions = TWASAPIOptions::FromConfig(*config, kWASAPICategory, section, {});
}

// Shows the configured values, so in shared mode the rate and channels printed can differ from the
// effective format.
QString TBaseBassWASAPIPhysicalDevice::GetSummary() {
  TReadGuard guard(*this);
  return FormatText(QStringLiteral("%s, Mode=%s, SampleRate=%d, Channels=%d, BufferSize=%d, Options=%s"),
                    {fDeviceName, TEnum<TWASAPIMode>::ToKey(fMode), fSampleRate, fChannels, fBufferSize,
                     TWASAPIOptions::ToString(fOptions)});
}

// A back end named ALSA and a device named Line give "ALSA: Line". The suffix is added after
// formatting, so a percent sign in it stays plain text.
QString TBaseBassWASAPIPhysicalDevice::LogicalDisplayName(const QString& iSuffix) const {
  return FormatText(QStringLiteral("%s: %s"), {fBackend->Name(), fDeviceName}) + iSuffix;
}

// Expecting 48000/2 and getting 44100/2 logs "(44100/2) than expected (48000/2)". The arguments
// must keep this order, reported before expected, in both texts.
void TBaseBassWASAPIPhysicalDevice::CheckReportedFormat(const TAudioFormat& iReported) {
  if (iReported == fEffectiveFormat) return;
  const QString text =
      fDirection == adOutput
          ? Translate("WASAPI device %s using different parameters (%d/%d) than expected (%d/%d)")
          : Translate("WASAPI record device %s using different parameters (%d/%d) than expected (%d/%d)");
  Instance()->GetLogger()->SystemLog(
      lcWarning,
      FormatText(text, {fDeviceName, iReported.SampleRate, iReported.Channels, fEffectiveFormat.SampleRate,
                        fEffectiveFormat.Channels}),
      false);
}
