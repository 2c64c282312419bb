#include "modules/Audio/TBassMixCueableSource.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Playlist/TFileDataStream.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Tools/FileTools.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

const TInstanceObjectClass& TBassMixCueableSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMixCueableSource, TBaseBassCueableSource>(
      QStringLiteral("TBassMixCueableSource"), {});
  return info;
}

TBassMixCueableSource::TBassMixCueableSource(const Ref<IInstanceData>& iInstance,
                                             const Ref<IPlaylistItem>& iItem,
                                             const QString& iPlaybackDeviceID, const Ref<IBassMixer>& iMixer)
    : TBaseBassCueableSource(iInstance, iItem, iPlaybackDeviceID), fMixer(iMixer) {
  fFlags = fModule->GetCreateFlags(iItem);
  fMixed = true;
}

TBassMixCueableSource::~TBassMixCueableSource() {
  MarkDeleting();
  if (fPluggedIn) Unplug();
}

void TBassMixCueableSource::OpenURL(const QString& iURL) {
  TUpdateGuard guard(*this);
  switch (GetFilenameType(iURL)) {
    case ftLocal:
      fChannel = AudioStreamCreateFile(iURL, fFlags | asfDecode | asfFloat);
      fFileSizeFilename = iURL;
      break;
    case ftURL:
      throw Exception(Translate("Network streams are not available in this version"));
    default:
      throw Exception(Translate("Invalid file location type"));
  }
  if (fChannel != 0) ChannelCreated();
  PrepareChannel();
}

void TBassMixCueableSource::OpenFileData(const Ref<IFileData>& iData) {
  TUpdateGuard guard(*this);
  const bool downloading = iData->GetDownloadPosition() != iData->GetSize();
  const TAudioFileSystem system =
      downloading && fModule->GetOptions().Contains(boCacheRemoteFiles) ? afsBuffer : afsNoBuffer;
  fStream = MakeRef<TFileDataStream>(iData);
  fStream->AddRef();  // the channel's, released by its close callback
  fChannel = AudioStreamCreateFileUser(system, fFlags | asfDecode | asfFloat, BassFileProcs, fStream.Get());
  if (fChannel != 0) ChannelCreated();
  PrepareChannel();
}

void TBassMixCueableSource::PrepareChannel() {
  TBaseBassCueableSource::PrepareChannel();
  fMatrix.clear();
  GetRegionMatrix(*fMixer, fChannel, 0, fMatrix, fMatrixFlags);
}

void TBassMixCueableSource::PlugIn() {
  const TAudioHandle mixer = fMixer->GetChannel();
  if (fMatrixFlags == mifMatrix) {
    // Added paused, so that no frame is mixed before the matrix is set.
    AudioMixerStreamAddChannel(mixer, fChannel, mifMatrix | mifPause | mifBuffer);
    AudioMixerChannelSetMatrix(fChannel, fMatrix.data());
    PlaceTimelineSyncs();
    AudioMixerChannelFlags(fChannel, 0, mifPause);
  } else {
    AudioMixerStreamAddChannel(mixer, fChannel, fMatrixFlags | mifPause | mifBuffer);
    PlaceTimelineSyncs();
    AudioMixerChannelFlags(fChannel, 0, mifPause);
  }
  fPluggedIn = true;
  fMixer->SourceAdded(fChannel);
}

void TBassMixCueableSource::Unplug() {
  // The channel decodes ahead of the mixer: it stays where the mixer took it last, so that a start
  // (in this mixer or another) goes on from there.
  const std::int64_t position = RewindsWhenUnplugged() ? AudioMixerChannelGetPosition(fChannel, apmByte) : -1;
  AudioMixerChannelRemove(fChannel);
  if (position >= 0) AudioChannelSetPosition(fChannel, position, apmByte);
  // The mixer's syncs went with the channel.
  ForgetTimelineSyncs();
  fPluggedIn = false;
  fMixer->SourceRemoved(fChannel);
}

TAudioHandle TBassMixCueableSource::PlaceTimelineSync(std::uint32_t iType, std::int64_t iParam,
                                                      TAudioSyncProc iProc, void* iUser) {
  // Placed when the channel goes into its mixer.
  if (!fPluggedIn && AudioMixerChannelGetMixer(fChannel) == 0) return 0;
  return AudioMixerChannelSetSync(fChannel, iType, iParam, iProc, iUser);
}

void TBassMixCueableSource::RemoveTimelineSync(TAudioHandle iSync) {
  AudioMixerChannelRemoveSync(fChannel, iSync);
}

void TBassMixCueableSource::DoStart() {
  if (fPluggedIn) return;
  AudioChannelSetAttribute(fChannel, aaVolume, LinearVolume());
  PlugIn();
}

void TBassMixCueableSource::DoPause() {
  if (fPluggedIn) Unplug();
}

void TBassMixCueableSource::DoStop() {
  DoPause();
  AudioChannelSetPosition(fChannel, 0, apmByte);
  AudioChannelUpdate(fChannel, 0);
}

void TBassMixCueableSource::ChannelEnded() {
  // The end came through the mixer: the channel leaves it before the source reports the end.
  DoEOF();
  if (fPluggedIn) Unplug();
}

TTimeValue TBassMixCueableSource::ChannelPosition() {
  const std::int64_t bytes = fPluggedIn ? AudioMixerChannelGetPosition(fChannel, apmByte)
                                        : AudioChannelGetPosition(fChannel, apmByte);
  return AudioChannelBytes2Seconds(fChannel, bytes);
}

void TBassMixCueableSource::DoSetPosition(TTimeValue iValue) {
  if (!fPluggedIn) {
    TBaseBassCueableSource::DoSetPosition(iValue);
    return;
  }
  AudioMixerChannelSetPosition(fChannel, AudioChannelSeconds2Bytes(fChannel, iValue), apmByte);
}

bool TBassMixCueableSource::CanChangeDevices(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  return Supports<IBassMixerPlaybackDevice>(iDevices.front()) != nullptr;
}

void TBassMixCueableSource::ChangeDevices(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  const Ref<IBassMixerPlaybackDevice> device = InterfaceCast<IBassMixerPlaybackDevice>(iDevices.front());
  TUpdateGuard guard(*this);
  const Ref<IBassMixer> mixer = device->GetMixer(0);
  const bool playing = fPluggedIn;
  if (playing) Unplug();
  fPlaybackDeviceID = device->GetID();
  fMixer = mixer;
  fMatrix.clear();
  GetRegionMatrix(*fMixer, fChannel, 0, fMatrix, fMatrixFlags);
  if (playing) PlugIn();
}
