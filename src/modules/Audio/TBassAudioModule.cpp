/*
 * Registers the audio engine's services and DSP plug-ins, and sets up and tears down its devices.
 * Initialize starts the audio layer, reads the configuration, registers file extensions, creates
 * the no-audio devices and, where the instance is configured for audio, discovers the hardware;
 * Finalize undoes the device part. The device accessors then serve from fDevices, each under a
 * read guard, so they can be called while another thread updates the module under its lock. The
 * no-audio mixer is shared by the silent playback and record devices and is driven by the wall
 * clock or by a virtual one.
 */
#include "modules/Audio/TBassAudioModule.h"

#include "modules/Audio/BassConfigKeys.h"
#include "modules/Audio/BassDeviceInterfaces.h"
#include "modules/Audio/BassErrors.h"
#include "modules/Audio/BassTools.h"
#include "modules/Audio/TAdvancedCompressorDSPPlugin.h"
#include "modules/Audio/TAmplificationDSPPlugin.h"
#include "modules/Audio/TBassAutoCueEngine.h"
#include "modules/Audio/TBassFileAnalyzer.h"
#include "modules/Audio/TBassFileEncoder.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "modules/Audio/TCompressorDSPPlugin.h"
#include "modules/Audio/TCustomDownmixDSPPlugin.h"
#include "modules/Audio/TDynamicAmplificationDSPPlugin.h"
#include "modules/Audio/TEchoDelayDSPPlugin.h"
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"
#include "modules/Audio/TNormalizeDSPPlugin.h"
#include "modules/Audio/TRightChannelOnlyDSPPlugin.h"
#include "modules/Audio/TStereoToMonoDSPPlugin.h"
#include "modules/Audio/TBassLoudnessAnalyzer.h"
#include "modules/Audio/TBassMetadataHandler.h"
#include "modules/Audio/TBassPeakAnalyzer.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassNetworkStream.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Audio/TBassNoRecordDeviceAccess.h"
#include "modules/Audio/TBassAudioScriptPlugin.h"
#include "modules/Audio/TBassRecordDevice.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Config/DebugLog.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/TLoggerErrorRouting.h"
#include "Classes/Scripting/IScriptPlugin.h"
#include "platform/audio/TAudioFileFormats.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/TAlsaBackend.h"
#include "platform/audio/devices/TPulseBackend.h"

#include <QDir>

namespace {

// The audio layer's messages, FFmpeg's among them: errors (with the file's name) to the system log,
// warnings and details to the debug trace. Without this the layer writes to Qt's logging, which
// prints warnings on the standard error output of a headless run. On a decoder or control thread.
void BassAudioLayerLog(TAudioLogLevel iLevel, const char* iText, void*) {
  if (iLevel == allError)
    TLoggerErrorRouting::Route(QString::fromUtf8(iText));
  else
    DebugLog(QString::fromUtf8(iText));
}

const QString kNoAudioSection = QStringLiteral("NoAudio");

// The extensions the engine plays besides those its decoders announce.
constexpr const char* kAudioFileExtensions[] = {"mp3", "mp2", "mus", "00",   "01",  "02",  "03",  "mpa",
                                                "ogg", "wav", "aif", "aiff", "m4a", "m4b", "aac", "3gp"};

}  // namespace

Ref<IBassAudioModule> GetBassAudioModule(const Ref<IInstanceData>& iInstance) {
  return GetModule<IBassAudioModule>(iInstance, true);
}

const TInstanceObjectClass& TBassAudioModule::ClassInfo() {
  // Built on the first call and shared afterwards. An interface may be listed with several
  // classes, and a class under several interfaces: most DSP plug-ins serve both live channels and
  // files, while dynamic amplification is offered for live channels only and normalizing for files
  // only. Moving an entry changes the order in which the plug-ins are offered.
  static const auto info = TInstanceObjectClass::Declare<TBassAudioModule, TModule>(
      QStringLiteral("TBassAudioModule"),
      {ClassIDAttribute(QStringLiteral("BassAudio")),
       ClassDescriptionAttribute(QStringLiteral("Audio engine")),
       ProvidesClassAttribute(IMetadataHandler::IID, TBassMetadataHandler::ClassInfo(), 0),
       ProvidesClassAttribute(IAutoCueEngine::IID, TBassAutoCueEngine::ClassInfo(), 0),
       ProvidesClassAttribute(ILoudnessAnalyzer::IID, TBassLoudnessAnalyzer::ClassInfo(), 0),
       ProvidesClassAttribute(IFileAnalyzer::IID, TBassFileAnalyzer::ClassInfo(), 0),
       ProvidesClassAttribute(IPeakAnalyzer::IID, TBassPeakAnalyzer::ClassInfo(), 0),
       ProvidesClassAttribute(IFileEncoder::IID, TBassFileEncoder::ClassInfo(), 0),
       ProvidesClassAttribute(IFileEncoderSettings::IID, TBassFileEncoderSettings::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TBassAudioScriptPlugin::ClassInfo(), 0),
       // DSP plug-ins of live channels, then those of file processing, each in the order offered.
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TAmplificationDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TDynamicAmplificationDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TCompressorDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TAdvancedCompressorDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TEchoDelayDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TLeftChannelOnlyDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TRightChannelOnlyDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TStereoToMonoDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassStreamDSPPlugin::IID, TCustomDownmixDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TAmplificationDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TCompressorDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TAdvancedCompressorDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TEchoDelayDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TLeftChannelOnlyDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TRightChannelOnlyDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TStereoToMonoDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TCustomDownmixDSPPlugin::ClassInfo(), 0),
       ProvidesClassAttribute(IBassFileDSPPlugin::IID, TNormalizeDSPPlugin::ClassInfo(), 0)});
  return info;
}

// The default encoder settings object exists from construction on, so
// GetDefaultFileEncoderSettings has something to return even before Initialize has loaded the
// configured values into it.
TBassAudioModule::TBassAudioModule(const Ref<IInstanceData>& iInstance)
    : TModule(iInstance), fDefaultFileEncoderSettings(MakeRef<TBassFileEncoderSettings>(iInstance)) {}

TBassAudioModule::~TBassAudioModule() {
  MarkDeleting();
}

void TBassAudioModule::Initialize() {
  TModule::Initialize();
  // Set before AudioInit, so that messages from the start of the layer itself already reach the
  // logs.
  AudioSetLogProc(BassAudioLayerLog, nullptr);
  AudioInit();
  const Ref<IConfiguration> config = Instance()->GetConfig();
  {
    // The guard covers only these two fields. It ends with the block, so the registrations and the
    // device discovery below do not run under the module's lock.
    TUpdateGuard guard(*this);
    fOptions = TBassOptions::FromConfig(*config, kBassConfigCategory, kBassOptionsSection, {});
    fDefaultRecordingPrebufferLength = config->ReadInteger(
        kBassConfigCategory, kBassGeneralSection, QStringLiteral("DefaultRecordingPrebufferLength"), 0);
  }
  // Fills the existing object rather than replacing it, so holders of the default settings see the
  // configured values.
  fDefaultFileEncoderSettings->SetConfig(config->ReadSectionValues(kBassConfigCategory, kBassDefaultFileFormatSection));
  const Ref<IFactory> factory = Instance()->GetFactory();
  QStringList extensions;
  for (const char* extension : kAudioFileExtensions) extensions.append(QString::fromLatin1(extension));
  // Everything the decoders play (FLAC, Opus, …) is an audio file to the file pane and the dialogs.
  for (const TAudioFileFormat& format : AudioFileFormats()) extensions += format.Extensions;
  // The fixed list and the decoders' lists may overlap; each extension is registered once. The
  // comparison is case-sensitive.
  extensions.removeDuplicates();
  for (const QString& extension : extensions) factory->RegisterAudioFileExtension(extension);
  // A negative period raises from here and ends Initialize before any device has been created.
  ReadUpdatePeriod();
  ReadNetworkSettings();
  ReportKeysWithoutEffect();
  RegisterBassDeviceInterfaces();
  // The silent devices are created in every configuration, unlike the hardware below, so an
  // instance without audio hardware still has an output and an input.
  CreateNoAudioDevices();
  ScanFormatPlugins();
  if (Instance()->GetConfigParts().Contains(icpAudio))
    fDevices = DiscoverBassDevices(Instance(), {MakeRef<TAlsaBackend>(), MakeRef<TPulseBackend>()});
  // Nodes declared before (the live feed inputs of the core module) resolve to these devices now.
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig()) config->UpdateDevices();
}

void TBassAudioModule::ReadUpdatePeriod() {
  // Only an integer counts; other text leaves the period as it is.
  bool isNumber = false;
  // Read as text and not with ReadInteger, so that a missing key, which gives an empty string, can
  // be told from a real 0: an empty value, "abc" and "12.5" all fail to convert, while "0" is
  // passed on.
  const int value =
      Instance()
          ->GetConfig()
          ->ReadString(kBassConfigCategory, kBassGeneralSection, QStringLiteral("UpdatePeriod"), QString())
          .toInt(&isNumber);
  if (!isNumber) return;
  // Text that is no number is ignored, but a negative number is reported as an error and not
  // skipped.
  if (value < 0) throw ERangeError(Translate("Range check error"));
  SetUpdatePeriod(value);
}

void TBassAudioModule::ReadNetworkSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // As "UpdatePeriod": only an integer counts; other text keeps the value as it is.
  const auto read = [&config](const QString& iKey, int& ioValue) {
    bool isNumber = false;
    const int value = config->ReadString(kBassConfigCategory, kBassGeneralSection, iKey, QString()).toInt(&isNumber);
    if (isNumber) ioValue = value;
  };
  // Starts from the defaults of the structure. Each key replaces its own field only when it holds
  // an integer, so one bad entry does not affect the other three.
  TNetworkStreamSettings settings;
  read(QStringLiteral("NetworkBuffer"), settings.BufferMilliseconds);
  read(QStringLiteral("NetworkPreBuffer"), settings.PreBufferPercent);
  read(QStringLiteral("NetworkConnectionTimeout"), settings.ConnectionTimeout);
  read(QStringLiteral("NetworkReadTimeout"), settings.ReadTimeout);
  // All four values are handed over in one call, after the last has been read. The call is static,
  // so the settings belong to the stream class and not to this module object.
  TBassNetworkStream::SetSettings(settings);
}

void TBassAudioModule::ReportKeysWithoutEffect() {
  // Keys that tune the threads of other engines: this one has a mixing thread per output and a
  // read-ahead thread per decoding channel already, so a station that set them learns why they
  // change nothing.
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // Each key is paired with the reason that its message gives, so a further key without effect
  // needs just one more entry here.
  const std::pair<QString, QString> keys[] = {
      {QStringLiteral("UpdateThreads"), Translate("every output mixes on a thread of its own")},
      {QStringLiteral("AsyncFileBuffer"), Translate("every file is decoded ahead on a thread of its own")}};
  for (const auto& [key, reason] : keys) {
    bool isNumber = false;
    config->ReadString(kBassConfigCategory, kBassGeneralSection, key, QString()).toInt(&isNumber);
    // A key that is missing or holds no integer stays unmentioned; a station that never set it
    // gets no message.
    if (isNumber)
      Instance()->GetLogger()->SystemLog(
          lcInfo, FormatText(Translate("The setting \"%s\" has no effect: %s"), {key, reason}), false);
  }
}

void TBassAudioModule::CreateNoAudioDevices() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // A pull's wake-up costs more than mixing 100 ms of audio; the clock, not the last pull, tells
  // what is heard, so rare pulls coarsen no start or position. A pull renders at most the buffer:
  // twice the interval lets it catch up after a stall.
  const int buffer = config->ReadInteger(kBassConfigCategory, kNoAudioSection, QStringLiteral("BufferSize"), 1000);
  // With the defaults a pull is due every 500 ms and may render up to 1000 ms, so a pull that
  // comes 300 ms late still covers the full 800 ms that have passed. Raising only the interval
  // uses up this reserve.
  const int interval =
      config->ReadInteger(kBassConfigCategory, kNoAudioSection, QStringLiteral("UpdateInterval"), 500);
  // Tests run the no-audio output on the injectable clock, rendered when they pump it.
  const bool virtualClock =
      config->ReadOnOff(kBassConfigCategory, kNoAudioSection, QStringLiteral("VirtualClock"), false);
  // Must exist before both devices: the playback device takes its mixer from it, and the record
  // access is built on its backend.
  fNoAudioMixer =
      MakeRef<TBassNoAudioMixer>(Instance(), interval, buffer, virtualClock ? napVirtualClock : napWallClock);
  // The device carries kNoAudioDeviceID, the same ID by which Finalize removes it from the list
  // again.
  fNoPlaybackDevice = MakeRef<TBassMixerPlaybackDevice>(Instance(), Ref<IBassMixerProvider>(fNoAudioMixer), 0,
                                                        0, 2, 1, kNoAudioDeviceID, kNoAudioDeviceID,
                                                        Translate("No audio output"), QString());
  Instance()->GetPlaybackDevices()->Add(Ref<IInterface>(Ref<IPlaybackDevice>(fNoPlaybackDevice)));
  // Uses the backend of the mixer above rather than one of its own, so the silent input and output
  // share the clock mode chosen there.
  fNoRecordPhysicalDevice = MakeRef<TBassNoRecordDeviceAccess>(Instance(), fNoAudioMixer->Backend());
  // Kept in a local variable only: the module holds on to the access object, and reaches the
  // device again only through the list, by its device class.
  const auto noRecordDevice = MakeRef<TBassRecordDevice>(
      Instance(), Ref<IRecordDeviceAccess>(fNoRecordPhysicalDevice), 0, 0, 2, 1, true, kNoAudioDeviceID,
      kNoAudioDeviceID, Translate("No audio input"), QString());
  Instance()->GetRecordDevices()->Add(Ref<IInterface>(Ref<IRecordDevice>(noRecordDevice)));
}

void TBassAudioModule::ScanFormatPlugins() {
  // Formats come from the decoders of the audio library layer; plug-in libraries of other
  // programs cannot be loaded, and each one found is reported.
  const QDir folder(QDir(Instance()->GetRootFolder()).filePath(QStringLiteral("plugins/bass")));
  // A missing folder is the normal case and is passed over without a message.
  if (!folder.exists()) return;
  // Only the folder itself is listed, sorted by name and with hidden files included; subfolders
  // are not entered. Each file found gives one error entry with the "file format" reason, and no
  // attempt is made to load it.
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    Instance()->GetLogger()->SystemLog(lcError,
                                       FormatText(Translate("Error loading BASS plugin %s: %s"),
                                                  {file.absoluteFilePath(), BassErrorToText(aeFileForm)}),
                                       false);
}

void TBassAudioModule::Finalize() {
  // Takes down in the reverse order of use: first the devices leave the lists, so that nobody can
  // pick them up there any more, then the module's own references go, the mixer last because the
  // other two were built on it. The base class is finalized at the end, while until then the
  // instance's lists are still used.
  RemoveBassDevices(Instance(), fDevices);
  Instance()->GetPlaybackDevices()->DeleteByDeviceClass(kNoAudioDeviceID);
  Instance()->GetRecordDevices()->DeleteByDeviceClass(kNoAudioDeviceID);
  fNoRecordPhysicalDevice = nullptr;
  fNoPlaybackDevice = nullptr;
  fNoAudioMixer = nullptr;
  TModule::Finalize();
}

Ref<IBassMixerPlaybackDevice> TBassAudioModule::GetNoPlaybackDevice() {
  TReadGuard guard(*this);
  // Null before Initialize and after Finalize.
  return fNoPlaybackDevice;
}

// Fetches the mixer through NoAudioMixer, so the read guard is already released when Pump runs,
// and the local reference keeps the mixer alive even if Finalize drops the module's own meanwhile.
// Without a mixer the call does nothing.
void TBassAudioModule::CatchUpNoAudio() {
  // On the virtual clock the test pumps, and exactly as far as it moved the clock.
  if (const Ref<TBassNoAudioMixer> mixer = NoAudioMixer(); mixer && !mixer->Backend()->IsVirtualClock())
    mixer->Pump();
}

Ref<IStrings> TBassAudioModule::GetPlugins() {
  // Always empty, in keeping with ScanFormatPlugins, which loads none. Each call makes a new list,
  // so what a caller adds to it is not seen by others.
  return MakeRef<TStringsAdapter>();
}

Ref<TBassNoAudioMixer> TBassAudioModule::NoAudioMixer() {
  TReadGuard guard(*this);
  return fNoAudioMixer;
}

std::uint32_t TBassAudioModule::GetCreateFlags(const Ref<IPlaylistItem>& iItem) {
  std::uint32_t flags = BassOptionsToFlags(GetOptions());
  // Items marked as VBR are prescanned in addition to whatever the options ask for. A null item is
  // allowed and gets the flags of the options alone.
  if (iItem && iItem->GetOptions().Contains(pioVBR)) flags |= asfPrescan;
  return flags;
}

Ref<IBassFileEncoderSettings> TBassAudioModule::GetDefaultFileEncoderSettings() {
  // Returns the shared object and not a copy: a change made through it applies to everyone who
  // uses the defaults.
  return Ref<IBassFileEncoderSettings>(fDefaultFileEncoderSettings);
}

namespace {

template <class TDevice>
Ref<TDevice> BassDeviceAt(const std::vector<Ref<TDevice>>& iDevices, int iIndex) {
  // The sign is tested before the conversion to size_t, which would turn -1 into a huge index. The
  // list comes in by reference, so the caller must hold its read guard until the element has been
  // copied into the returned reference.
  if (iIndex < 0 || iIndex >= static_cast<int>(iDevices.size()))
    throw ERangeError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  return iDevices[std::size_t(iIndex)];
}

}  // namespace

int TBassAudioModule::GetPlaybackDeviceCount() {
  TReadGuard guard(*this);
  // Counts the discovered devices only; the no-audio device is reached through
  // GetNoPlaybackDevice. The guard ends with the call, so a count can be outdated by the time a
  // device is asked for, and the getter then raises ERangeError.
  return static_cast<int>(fDevices.Playback.size());
}

Ref<IBassNativePhysicalPlaybackDevice> TBassAudioModule::GetPlaybackDevice(int iIndex) {
  TReadGuard guard(*this);
  // Playback devices are numbered from 1: with three devices 1 to 3 are valid, and 0 raises
  // ERangeError. The other device getters of this class count from 0.
  return BassDeviceAt(fDevices.Playback, iIndex - 1);
}

int TBassAudioModule::GetRecordDeviceCount() {
  TReadGuard guard(*this);
  return static_cast<int>(fDevices.Record.size());
}

Ref<IBassNativeRecordDevice> TBassAudioModule::GetRecordDevice(int iIndex) {
  TReadGuard guard(*this);
  // Counted from 0, so with two devices the valid indices are 0 and 1.
  return BassDeviceAt(fDevices.Record, iIndex);
}

int TBassAudioModule::GetWASAPIPhysicalPlaybackDeviceCount() {
  TReadGuard guard(*this);
  // Zero as long as no discovery has run, which is the lasting state of an instance configured
  // without the audio part; every index then raises ERangeError in the getter.
  return static_cast<int>(fDevices.WASAPIPlayback.size());
}

Ref<IBassWASAPIPhysicalPlaybackDevice> TBassAudioModule::GetWASAPIPhysicalPlaybackDevice(int iIndex) {
  TReadGuard guard(*this);
  return BassDeviceAt(fDevices.WASAPIPlayback, iIndex);
}

int TBassAudioModule::GetWASAPIPhysicalRecordDeviceCount() {
  TReadGuard guard(*this);
  return static_cast<int>(fDevices.WASAPIRecord.size());
}

Ref<IBassWASAPIPhysicalRecordDevice> TBassAudioModule::GetWASAPIPhysicalRecordDevice(int iIndex) {
  TReadGuard guard(*this);
  return BassDeviceAt(fDevices.WASAPIRecord, iIndex);
}

int TBassAudioModule::GetASIODeviceCount() {
  TReadGuard guard(*this);
  return static_cast<int>(fDevices.ASIO.size());
}

Ref<IBassASIOPhysicalDevice> TBassAudioModule::GetASIODevice(int iIndex) {
  TReadGuard guard(*this);
  // The reference is copied while the guard is held, so the caller can go on using the device
  // after the guard has ended.
  return BassDeviceAt(fDevices.ASIO, iIndex);
}
