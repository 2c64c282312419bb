/*
 * Builds and tears down the audio path between an encoder's mixer and one connection, and runs the
 * connection's state changes. Setting the encoder stream creates a splitter on it, feeds that
 * through a region matrix into a private downmix, and hands the downmix to a playback mixer that
 * pulls it. Activation and deactivation move the state around the subclass hooks, which do the
 * real connecting. Regions, captions and plug-in settings can change at any time; a region change
 * rewrites the matrix of a running tap.
 */
#include "modules/Encoder/TBaseEncoderConnection.h"

#include "modules/Encoder/EncoderFeed.h"
#include "modules/Audio/BassErrors.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Serialization/TPersistentField.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

namespace {

const QString kRegionsKey = QStringLiteral("Regions");
const QString kDSPPluginKey = QStringLiteral("DSPPlugin");

// Bit 0 alone: the set a new connection starts with, and the one that saving leaves out.
TByteSet MainRegionOnly() {
  return TByteSet().set(0);
}

}  // namespace

const TInstanceObjectClass& TBaseEncoderConnection::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseEncoderConnection, TConfigObject>(
      QStringLiteral("TBaseEncoderConnection"),
      {ClassDescriptionAttribute(QStringLiteral("Encoder connection")),
       PersistentXMLNodeNameAttribute(QStringLiteral("EncoderConnection")),
       PersistentFieldsAttribute(
           {PersistentString(&TBaseEncoderConnection::fCustomCaption, QStringLiteral("CustomCaption"))})});
  return info;
}

// The region set is not among the declared persistent fields, so ApplyFieldDefaults does not cover
// it and the initializer list sets it. The playback mixer is filled in here because
// SetEncoderStream uses it without a null check.
TBaseEncoderConnection::TBaseEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fRegions(MainRegionOnly()) {
  ApplyFieldDefaults(ClassInfo());
  fDSPPlugins = MakeRef<TBassStreamDSPPluginList>(iInstance, true);
  fDSPPlugins->SetActive(static_cast<bool>(Supports<IPlayoutInstance>(iInstance)));
  fPlaybackMixer = NoPlaybackMixer();
}

Ref<IBassMixer> TBaseEncoderConnection::NoPlaybackMixer() {
  return GetBassAudioModule(Instance())->GetNoPlaybackDevice()->GetMixer(0);
}

// Without a tap only the target is recorded, and SetEncoderStream plugs the downmix in later. With
// one, the downmix leaves its old mixer before it joins the new one, since a mixer source can be
// plugged into only one mixer at a time. Splitter, matrix and plug-ins stay as they are.
void TBaseEncoderConnection::MoveToMixer(const Ref<IBassMixer>& iMixer) {
  TUpdateGuard guard(*this);
  const Ref<IBassMixer> mixer = iMixer ? iMixer : NoPlaybackMixer();
  if (fDownmix != 0) AudioMixerChannelRemove(fDownmix);
  fPlaybackMixer = mixer;
  if (fDownmix != 0)
    BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
              AudioMixerStreamAddChannel(fPlaybackMixer->GetChannel(), fDownmix, 0));
}

TBaseEncoderConnection::~TBaseEncoderConnection() {
  // Stops before the tap goes, because an encoder may still be reading the downmix. The subclass
  // part is already destroyed here, so virtual calls no longer reach its StopConnection; a
  // subclass with a transport has to stop in its own destructor.
  StopBeforeDestruction();
  RemoveTap();
}

Ref<IBassMixer> TBaseEncoderConnection::GetEncoderStream() {
  return ReadLocked(fEncoderStream);
}

// Takes the path apart from its consumer back to its source: plug-ins off the downmix while that
// still exists, downmix out of the playback mixer, then both streams freed. Zeroing the handles
// makes a second call do nothing and lets DownmixChannel report that there is no tap.
void TBaseEncoderConnection::RemoveTap() {
  if (fSplitter == 0) return;
  fDSPPlugins->Detach();
  AudioMixerChannelRemove(fDownmix);
  AudioStreamFree(fDownmix);
  AudioStreamFree(fSplitter);
  fDownmix = 0;
  fSplitter = 0;
}

void TBaseEncoderConnection::SetEncoderStream(const Ref<IBassMixer>& iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fEncoderStream) return;
  // Goes first, as the handles of the old tap are overwritten below. A null stream ends with the
  // tap removed.
  RemoveTap();
  fEncoderStream = iValue;
  if (!iValue) return;
  fSplitter = AudioSplitStreamCreate(iValue->GetChannel(), asfDecode | asfSplitSlave, nullptr);
  BassCheck(QStringLiteral("BASS_Split_StreamCreate"), fSplitter != 0);
  // BuildRegionMatrix takes its input channel count from this, so it has to be filled before that
  // call.
  AudioChannelGetInfo(fSplitter, fChannelInfo);
  // Unless a subclass forces a count, the connection gets the channels of one region: 4 channels
  // in 2 regions give 2. The max keeps a region count of 0 from dividing by zero.
  fEffectiveChannelCount = fForcedChannelCount >= 1
                               ? fForcedChannelCount
                               : iValue->GetChannelCount() / std::max(iValue->GetRegionCount(), 1);
  // Non-stop: a block the slave tap has not got yet plays as silence instead of stalling.
  fDownmix = AudioMixerStreamCreate(iValue->GetSamplerate(), fEffectiveChannelCount,
                                    asfDecode | asfFloat | std::uint32_t(mxfNonStop));
  BassCheck(QStringLiteral("BASS_Mixer_StreamCreate"), fDownmix != 0);
  // The matrix flag is what lets BuildRegionMatrix set its own matrix on the splitter.
  BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
            AudioMixerStreamAddChannel(fDownmix, fSplitter, mifMatrix));
  BuildRegionMatrix();
  fDSPPlugins->Attach(fDownmix);
  if (fMuteChannel) AudioChannelSetAttribute(fDownmix, aaVolume, 0.0f);
  // Comes last, so that nothing pulls the downmix before its matrix, plug-ins and volume are in
  // place.
  BassCheck(QStringLiteral("BASS_Mixer_StreamAddChannel"),
            AudioMixerStreamAddChannel(fPlaybackMixer->GetChannel(), fDownmix, 0));
}

// Repeats one region's channel mapping for each selected region and leaves the others at zero, so
// selected regions add up and the rest are silent. Rows are outputs and columns are inputs, with
// the regions side by side. For 2 regions of 2 channels and stereo output there are 4 columns;
// output 1 from input 0 of region 1 is at 1 * 4 + 1 * 2 + 0 = 6. Needs a live splitter and its
// channel info.
void TBaseEncoderConnection::BuildRegionMatrix() {
  const int regionCount = std::max(fEncoderStream->GetRegionCount(), 1);
  const int inChannels = static_cast<int>(fChannelInfo.Channels) / regionCount;
  const int outChannels = fEffectiveChannelCount;
  TMixMatrix base(std::size_t(inChannels) * outChannels, 0.0f);
  FillMixingMatrix(inChannels, outChannels, 0, base);
  const int columns = inChannels * regionCount;
  TMixMatrix matrix(std::size_t(outChannels) * columns, 0.0f);
  for (int region = 0; region < regionCount && region < 256; ++region) {
    if (!fRegions.test(std::size_t(region))) continue;
    for (int output = 0; output < outChannels; ++output)
      for (int input = 0; input < inChannels; ++input)
        matrix[std::size_t(output) * columns + region * inChannels + input] =
            base[std::size_t(output) * inChannels + input];
  }
  AudioMixerChannelSetMatrix(fSplitter, matrix.data());
}

QString TBaseEncoderConnection::GetCustomCaption() {
  return ReadLocked(fCustomCaption);
}

void TBaseEncoderConnection::SetCustomCaption(const QString& iValue) {
  SetField(fCustomCaption, cdECGeneral, iValue);
}

TByteSet TBaseEncoderConnection::GetRegions() {
  return ReadLocked(fRegions);
}

void TBaseEncoderConnection::SetRegions(const TByteSet& iValue) {
  TUpdateGuard guard(*this);
  if (iValue == fRegions) return;
  fRegions = iValue;
  // Without a stream there is no splitter to set; the new set is used when SetEncoderStream builds
  // the tap.
  if (fEncoderStream) BuildRegionMatrix();
  AddChanged(cdECGeneral);
}

Ref<IBassDSPPluginList> TBaseEncoderConnection::GetDSPPlugins() {
  return ReadLocked(fDSPPlugins);
}

TEncoderConnectionState TBaseEncoderConnection::GetState() {
  return ReadLocked(fState);
}

int TBaseEncoderConnection::GetListeners() {
  return ReadLocked(fListeners);
}

void TBaseEncoderConnection::SetListeners(int iValue) {
  SetField(fListeners, cdECListeners, iValue);
}

void TBaseEncoderConnection::SetState(TEncoderConnectionState iValue) {
  TUpdateGuard guard(*this);
  fState = iValue;
  AddChanged(cdECState);
}

// Passes an item on only if its region is part of this connection's signal. The range check comes
// before the bit test, so a negative region or one above 255 is ignored.
void TBaseEncoderConnection::ItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) {
  TUpdateGuard guard(*this);
  if (iRegion >= 0 && iRegion < 256 && fRegions.test(std::size_t(iRegion))) DoItemStarted(iItem, iRegion);
}

void TBaseEncoderConnection::DoActivate() {
  // A connection in ecsError is not restarted from here; it has to be deactivated first.
  if (fState != ecsDisconnected) return;
  SetState(ecsConnecting);
  StartConnection();
  // A connection its settings keep from starting has said why; what feeds it does not matter then.
  if (fState != ecsError) WarnWhenNothingFeedsTheEncoder(Instance(), DoGetCaption());
}

void TBaseEncoderConnection::DoDeactivate() {
  if (fState == ecsDisconnected) return;
  // Runs before the state changes, so the subclass hook still sees the state it is leaving.
  StopConnection();
  SetState(ecsDisconnected);
  fListeners = 0;
}

// The default is worked out on each call, so a subclass caption built from its settings follows
// them.
QString TBaseEncoderConnection::DoGetCaption() {
  return fCustomCaption.isEmpty() ? GetDefaultCaption() : fCustomCaption;
}

QString TBaseEncoderConnection::GetDefaultCaption() {
  return GetObjectClassDescription();
}

// Throws when there is no tap instead of returning 0, so callers need a stream set first.
int TBaseEncoderConnection::GetStreamSamplerate() {
  TReadGuard guard(*this);
  TAudioChannelInfo info;
  if (fDownmix == 0 || !AudioChannelGetInfo(fDownmix, info))
    throw Exception(FormatText(Translate("Error determining stream samplerate for encoder %s: %s"),
                               {GetDefaultCaption(), BassErrorToText(AudioErrorGetCode())}));
  return static_cast<int>(info.Frequency);
}

void TBaseEncoderConnection::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TConfigObject::SaveToConfigValues(oValues);
  // The main region alone is left out of the configuration, which works because loading reads a
  // missing key as "0". The two defaults have to stay in step.
  if (fRegions != MainRegionOnly()) oValues->WriteString(kRegionsKey, ByteSetToText(fRegions));
  oValues->WriteSubSection(kDSPPluginKey, fDSPPlugins->GetConfig());
}

void TBaseEncoderConnection::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TConfigObject::LoadFromConfigValues(iValues);
  // Goes through the setter, so loading into a connection with a running tap also rebuilds its
  // matrix and reports the change.
  SetRegions(TextToByteSet(iValues->ReadString(kRegionsKey, QStringLiteral("0")), TByteSet().set()));
  fDSPPlugins->SetConfig(iValues->ReadSubSection(kDSPPluginKey));
}

QString TBaseEncoderConnection::EncoderDiedText(const QString& iProgramMessage) {
  const QString died = QStringLiteral("Encoder process died");
  return iProgramMessage.isEmpty() ? died : died + QStringLiteral(": ") + iProgramMessage;
}
