/*
 * Presents one multichannel driver as a set of logical playback and record devices that share a
 * single running stream. The constructor reads the settings, probes the driver, checks the channel
 * groups and registers a device for each group. Later those devices come back through the Acquire
 * and Release methods, which meet in AcquireStream and ReleaseStream. Two counters govern the
 * lifetime: fUseCount counts users of the stream, fInitCount counts holders of the driver, and the
 * first stream user also takes one driver hold. Mixer and level info exist only between
 * StartStream and CloseStream.
 */
#include "modules/Audio/TBassASIOPhysicalDevice.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassDeviceInput.h"
#include "modules/Audio/TBassDeviceOutput.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "modules/Audio/TPlaybackDeviceAccessLocker.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"
#include "platform/audio/devices/AudioAsioLibrary.h"

#include <algorithm>

namespace {

const QString kASIOCategory = QStringLiteral("bass");
const QString kASIODeviceClass = QStringLiteral("ASIO");

void CheckASIOAssertion(bool iCondition) {
  if (!iCondition)
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\ASIO\\BassASIOPhysicalDevice)"));
}

// Consecutive pairs over iCount channels; an odd last channel belongs to none.
TChannelGroups DefaultASIOChannelPairs(int iCount) {
  // Five channels give {0, 1} and {2, 3}; channel 4 is left out. With fewer than two channels
  // there are no groups at all.
  TChannelGroups groups;
  for (int channel = 0; channel + 1 < iCount; channel += 2) groups.push_back({channel, channel + 1});
  return groups;
}

// The endpoint of the enabled channels: their names in order.
QString ASIOChannelsEndpoint(const std::vector<int>& iChannels, const QStringList& iNames) {
  // The indexes are used unchecked, so iChannels must come from CheckedGroups with the same name
  // list.
  QStringList ports;
  for (const int channel : iChannels) ports.append(iNames[channel]);
  return AudioAsioEndpoint(ports);
}

Ref<IStrings> ASIONameList(const Ref<IInstanceData>& iInstance, const QStringList& iNames) {
  const Ref<IStrings> list = iInstance->GetFactory()->CreateStrings();
  for (const QString& name : iNames) list->Add(name);
  return list;
}

}  // namespace

const TInstanceObjectClass& TBassASIOPhysicalDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassASIOPhysicalDevice, TUpdateObject>(
      QStringLiteral("TBassASIOPhysicalDevice"), {});
  return info;
}

TBassASIOPhysicalDevice::TBassASIOPhysicalDevice(const Ref<IInstanceData>& iInstance, int iDeviceIndex)
    : TUpdateObject(iInstance), fDeviceIndex(iDeviceIndex), fModule(GetBassAudioModule(iInstance)) {
  // Must come first: the options decide whether the driver is probed at all, and Probe needs the
  // group texts.
  ReadSettings();
  if (fOptions.Contains(badoIgnoreDevice)) {
    // An ignored device is only asked for its name. It registers no logical devices and leaves
    // fOutput and fInput null, which CloseStream and GetRecordLevelInfo allow for.
    TAudioAsioDeviceInfo info;
    fDeviceName = (AudioAsioGetDeviceInfo(iDeviceIndex, info) ? info.Name : QStringLiteral("?")) +
                  QLatin1Char(' ') + Translate("(ignored)");
    fIsIgnored = true;
    return;
  }
  // A failed probe does not fail the construction. Whatever Probe had set up by then stays, so
  // wrong input groups still leave the playback devices usable.
  try {
    Probe();
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError,
        FormatText(Translate("Error initializing ASIO device %d: %s"), {iDeviceIndex, error.Message()}),
        false);
  }
}

TBassASIOPhysicalDevice::~TBassASIOPhysicalDevice() {
  MarkDeleting();
  // Closes the stream whatever the two counters say.
  CloseStream();
}

void TBassASIOPhysicalDevice::ReadSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  const QString section = FormatText(QStringLiteral("ASIO Device %d"), {fDeviceIndex});
  fSampleRate = config->ReadInteger(kASIOCategory, section, QStringLiteral("Samplerate"), 44100);
  fBufferSize = config->ReadInteger(kASIOCategory, section, QStringLiteral("BufferSize"), 0);
  fOptions = TBassASIODeviceOptions::FromConfig(*config, kASIOCategory, section,
                                                {badoIgnoreDevice, badoSampleFloat});
  fOutputChannelGroups =
      config->ReadString(kASIOCategory, section, QStringLiteral("OutputChannelGroups"), QString());
  fInputChannelGroups =
      config->ReadString(kASIOCategory, section, QStringLiteral("InputChannelGroups"), QString());
}

void TBassASIOPhysicalDevice::Probe() {
  TAudioAsioDeviceInfo device;
  BassASIOCheck(QStringLiteral("BASS_ASIO_GetDeviceInfo()"), AudioAsioGetDeviceInfo(fDeviceIndex, device));
  // Stored before the driver is opened, so a device that fails in the next check still has its
  // name.
  fDeviceName = device.Name;
  fDriverName = device.Driver;
  DebugLogFmt(QStringLiteral("Trying physical ASIO device: %1, %2"), fDeviceName, fDriverName);
  TAudioAsioInfo info;
  BassASIOCheck(QStringLiteral("BASS_ASIO_Init"), AudioAsioGetInfo(fDeviceIndex, info));
  fOutputChannelNames = info.OutputNames;
  fInputChannelNames = info.InputNames;
  // Counts all outputs of the driver, not just the enabled ones. It has to be set before the
  // devices are added, because they are given the text of GetSummary, which includes it.
  fOutputCount = static_cast<int>(info.OutputNames.size());
  DebugLogFmt(QStringLiteral("Found physical ASIO device: %1, %2 outputs, %3 inputs"), fDeviceName,
              info.OutputNames.size(), info.InputNames.size());
  const Ref<IAudioBackend> backend = AudioAsioBackend(fDeviceIndex);
  const QString name = FormatText(QStringLiteral("ASIO:%d"), {fDeviceIndex});
  // Every output group is checked before the first device is added; the inputs come after them.
  const TChannelGroups outputs =
      CheckedGroups(fOutputChannelGroups, fOutputChannelNames, true, fEnabledOutputChannels);
  // Created before the playback devices are registered, since acquiring one of them leads to
  // StartStream, which opens fOutput.
  fOutput = MakeRef<TBassDeviceOutput>(Instance(), backend,
                                       ASIOChannelsEndpoint(fEnabledOutputChannels, fOutputChannelNames), name);
  AddPlaybackDevices(outputs);
  const TChannelGroups inputs =
      CheckedGroups(fInputChannelGroups, fInputChannelNames, false, fEnabledInputChannels);
  // The callback captures a bare this rather than a Ref, which would make the device and its own
  // input keep each other alive. The destructor closes fInput before the members go.
  fInput = MakeRef<TBassDeviceInput>(
      Instance(), backend, ASIOChannelsEndpoint(fEnabledInputChannels, fInputChannelNames),
      FormatText(QStringLiteral("JACK: %s"), {fDeviceName}), QStringLiteral("BASS_ASIO_Start"),
      [this](const QString& iMessageType, const QVariantList& iData) {
        SendMessageWithData(iMessageType, iData);
      });
  AddRecordDevices(inputs);
}

TChannelGroups TBassASIOPhysicalDevice::CheckedGroups(const QString& iText, const QStringList& iNames,
                                                      bool iOutputs, std::vector<int>& oEnabled) {
  // An empty text means default pairs over all channels of the direction. Otherwise the text alone
  // decides, and channels it leaves out stay disabled.
  TChannelGroups groups;
  if (iText.isEmpty())
    groups = DefaultASIOChannelPairs(static_cast<int>(iNames.size()));
  else
    ParseChannelGroups(iText, groups);
  // Filled only when every group holds: a driver whose groups are wrong opens none of them.
  std::vector<int> enabled;
  for (const std::vector<int>& group : groups)
    for (const int channel : group) {
      // Checked across all groups, because a channel has just one place in the stream. Groups {0,
      // 1} and {1, 2} raise for channel 1, which the message calls 2, as users count from 1.
      if (std::find(enabled.begin(), enabled.end(), channel) != enabled.end())
        throw Exception(FormatText(iOutputs ? Translate("Channel %d is used twice in output configuration")
                                            : Translate("Channel %d is used twice in input configuration"),
                                   {channel + 1}));
      // With four names the valid channels are 0 to 3, so 4 raises as "Invalid channel 5".
      // GroupDisplayName and ASIOChannelsEndpoint index the names without a check and depend on
      // this one.
      if (channel < 0 || channel >= iNames.size())
        throw Exception(FormatText(iOutputs ? Translate("Invalid channel %d in output configuration")
                                            : Translate("Invalid channel %d in input configuration"),
                                   {channel + 1}));
      enabled.push_back(channel);
    }
  // After an exception the caller's list is still empty, and StartStream skips a direction without
  // enabled channels. That matters for inputs, whose fInput does not exist then.
  oEnabled = std::move(enabled);
  return groups;
}

// Group {2, 3} of device 1 becomes "ASIO:1:3/4". The ID is built from channel numbers alone, so
// renamed channels do not alter it.
QString TBassASIOPhysicalDevice::GroupID(const std::vector<int>& iGroup) const {
  QStringList channels;
  for (const int channel : iGroup) channels.append(QString::number(channel + 1));
  return FormatText(QStringLiteral("ASIO:%d:%s"), {fDeviceIndex, channels.join(QLatin1Char('/'))});
}

QString TBassASIOPhysicalDevice::GroupDisplayName(const std::vector<int>& iGroup,
                                                  const QStringList& iNames) const {
  QStringList names;
  for (const int channel : iGroup) names.append(iNames[channel]);
  return FormatText(QStringLiteral("JACK: %s (%s)"), {fDeviceName, names.join(QStringLiteral(", "))});
}

void TBassASIOPhysicalDevice::AddPlaybackDevices(const TChannelGroups& iGroups) {
  const Ref<IBassMixerProvider> self(this);
  const QString summary = GetSummary();
  // The offset is a position in the mixer, not a driver channel. Groups {0, 1} and {4, 5} get
  // offsets 0 and 2, matching the enabled list 0, 1, 4, 5 that the output is opened with.
  int offset = 0;
  for (const std::vector<int>& group : iGroups) {
    const int size = static_cast<int>(group.size());
    Instance()->GetPlaybackDevices()->Add(
        Ref<IInterface>(Ref<IPlaybackDevice>(MakeRef<TBassMixerPlaybackDevice>(
            Instance(), self, 0, offset, size, 1, kASIODeviceClass, GroupID(group),
            GroupDisplayName(group, fOutputChannelNames), summary))));
    offset += size;
  }
}

void TBassASIOPhysicalDevice::AddRecordDevices(const TChannelGroups& iGroups) {
  const Ref<IRecordDeviceAccess> self(this);
  const QString summary = GetSummary();
  // Starts at 0 again because the inputs fill a record channel of their own. The offsets follow
  // the order of fEnabledInputChannels, so both must be built from the same groups.
  int offset = 0;
  for (const std::vector<int>& group : iGroups) {
    const int size = static_cast<int>(group.size());
    Instance()->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(
        MakeRef<TBassRecordDevice>(Instance(), self, 1, offset, size, 1, true, kASIODeviceClass,
                                   GroupID(group), GroupDisplayName(group, fInputChannelNames), summary))));
    offset += size;
  }
}

QString TBassASIOPhysicalDevice::GetSummary() {
  TReadGuard guard(*this);
  // The sample rate shown is the configured one; the rate the stream runs at is asked from the
  // server in StartStream.
  return FormatText(
      QStringLiteral("%s, SampleRate=%d, Channels=%d, BufferSize=%d, Options=%s"),
      {fDeviceName, fSampleRate, fOutputCount, fBufferSize, TBassASIODeviceOptions::ToString(fOptions)});
}

void TBassASIOPhysicalDevice::SetOptions(const TBassASIODeviceOptions& iValue) {
  TUpdateGuard guard(*this);
  fOptions = iValue;
}

Ref<IStrings> TBassASIOPhysicalDevice::GetOutputChannelNames() {
  TReadGuard guard(*this);
  return ASIONameList(Instance(), fOutputChannelNames);
}

Ref<IStrings> TBassASIOPhysicalDevice::GetInputChannelNames() {
  TReadGuard guard(*this);
  return ASIONameList(Instance(), fInputChannelNames);
}

void TBassASIOPhysicalDevice::InitDevice() {
  TUpdateGuard guard(*this);
  // Only the first holder queries the driver. The count goes up after the check, so a failed call
  // leaves nothing to free.
  if (fInitCount == 0) {
    TAudioAsioInfo info;
    BassASIOCheck(QStringLiteral("BASS_ASIO_Init"), AudioAsioGetInfo(fDeviceIndex, info));
  }
  ++fInitCount;
}

void TBassASIOPhysicalDevice::FreeDevice() {
  TUpdateGuard guard(*this);
  CheckASIOAssertion(fInitCount > 0);
  // Giving back the last hold also closes the stream. Each call must match a successful
  // InitDevice, or the assertion above raises.
  if (--fInitCount == 0) CloseStream();
}

void TBassASIOPhysicalDevice::CloseStream() {
  // The level info and the mixer work on the channel of fOutput, so they are let go before it
  // closes. Clearing them also makes the next start build new ones rather than hand out objects of
  // a closed stream.
  fPlaybackLevelInfo = nullptr;
  fMixerInterface = nullptr;
  if (fOutput) fOutput->Close();
  if (fInput) fInput->Close();
}

// Opens each direction that has enabled channels, both at the server's rate. "BufferSize" is in
// frames and is converted to milliseconds: 4800 at 48000 Hz gives 100. A size of 16 would round
// down to 0, which stands for mixing in the callback, so positive sizes are raised to at least 1.
// The caller holds the lock and cleans up if this raises halfway.
void TBassASIOPhysicalDevice::StartStream() {
  const QString context = QStringLiteral("BASS_ASIO_Start");
  // Rate and period are the server's, whatever "Samplerate" says.
  const int rate = AudioAsioBackend(fDeviceIndex)->Probe(QString(), adOutput, fSampleRate).SampleRate;
  // "BufferSize" 0: the process callback mixes each server period itself. JACK's own threads were
  // seen held for up to 110 ms on a busy machine, after which the server runs the missed cycles
  // back to back; a ring filled by a mixing thread ran dry then (at 100 ms), and one that carried
  // over it (250 ms) made every start wait for it. Mixed in the callback, each cycle mixes its own
  // period from what the decoders read ahead, and a start is heard after the server's latency and
  // a period (bench_airchain). A "BufferSize" above 0 mixes that far ahead on a mixing thread.
  const int bufferMilliseconds = fBufferSize > 0 ? std::max(1, fBufferSize * 1000 / rate) : 0;
  if (!fEnabledOutputChannels.empty()) {
    const TAudioFormat format{rate, static_cast<int>(fEnabledOutputChannels.size())};
    fOutput->Open(context, format, fModule->GetUpdatePeriod(), bufferMilliseconds, fBufferSize <= 0);
    // The mixer is built on what Start returns, so the output has to be open and started first.
    // With inputs only, fMixerInterface stays null.
    fMixerInterface = MakeRef<TBassMixer>(Instance(), fOutput->Start(context), 1);
  }
  if (!fEnabledInputChannels.empty())
    fInput->Open(TAudioFormat{rate, static_cast<int>(fEnabledInputChannels.size())});
}

void TBassASIOPhysicalDevice::AcquireStream() {
  TUpdateGuard guard(*this);
  if (fUseCount == 0) {
    // Outside the try block, since a failure here has not raised fInitCount and there is nothing
    // to give back.
    InitDevice();
    try {
      StartStream();
    } catch (...) {
      // Closed explicitly because FreeDevice closes only at a count of 0, and another InitDevice
      // holder may keep it above that. fUseCount is still 0 after a failure, so the next call
      // starts afresh.
      CloseStream();
      FreeDevice();
      throw;
    }
  }
  ++fUseCount;
}

void TBassASIOPhysicalDevice::ReleaseStream() {
  TUpdateGuard guard(*this);
  CheckASIOAssertion(fUseCount > 0);
  // With one playback and one record user the count goes 2, 1, 0, and only the last step gives
  // back the driver hold. The stream closes there if no other InitDevice holder remains.
  if (--fUseCount == 0) FreeDevice();
}

Ref<IBassMixer> TBassASIOPhysicalDevice::GetMixer(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 0);
  TUpdateGuard guard(*this);
  // The locker comes before fMixerInterface is read, because that field is null until a stream has
  // been started. It is passed on to the slave mixer, tying the access to the mixer's use.
  const Ref<IInterface> locker = MakeRef<TPlaybackDeviceAccessLocker>(Ref<IPlaybackDeviceAccess>(this), 0);
  return MakeRef<TBassSlaveMixer>(Instance(), fMixerInterface, locker);
}

TAudioHandle TBassASIOPhysicalDevice::AcquirePlaybackDevice(int iSubDevice) {
  // Tested before anything is acquired, so a wrong request starts no stream. Enabled outputs also
  // ensure that StartStream has made the mixer used below.
  CheckASIOAssertion(iSubDevice == 0 && !fEnabledOutputChannels.empty());
  TUpdateGuard guard(*this);
  AcquireStream();
  return fMixerInterface->GetChannel();
}

void TBassASIOPhysicalDevice::ReleasePlaybackDevice(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 0);
  ReleaseStream();
}

Ref<ILevelInfo> TBassASIOPhysicalDevice::GetPlaybackLevelInfo(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 0);
  TUpdateGuard guard(*this);
  // Made on first request and then shared by all callers until CloseStream drops it. Without a
  // running mixer the result is null.
  if (!fPlaybackLevelInfo && fMixerInterface)
    fPlaybackLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fMixerInterface->GetChannel(), -999);
  return fPlaybackLevelInfo;
}

TAudioHandle TBassASIOPhysicalDevice::AcquireRecordDevice(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 1 && !fEnabledInputChannels.empty());
  TUpdateGuard guard(*this);
  AcquireStream();
  // All record groups get this same channel; each finds its own part through the offset and size
  // given to it in AddRecordDevices.
  return fInput->RecordChannel();
}

void TBassASIOPhysicalDevice::ReleaseRecordDevice(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 1);
  ReleaseStream();
}

Ref<ILevelInfo> TBassASIOPhysicalDevice::GetRecordLevelInfo(int iSubDevice) {
  CheckASIOAssertion(iSubDevice == 1);
  // Null when the device is ignored or its probe ended before the input was created.
  return fInput ? fInput->LevelInfo() : Ref<ILevelInfo>();
}
