#include "modules/Audio/TBassMixCueableSource.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassFileDataTags.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/Translate.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/TFileDataStream.h"
#include "Classes/Files/IFileData.h"
#include "Classes/Tools/FileTools.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
  LeaveLeader();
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
  const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(fItem);
  // The data is shared by every source of its name (a cart's modes among them): the first channel
  // reads the tags at the file's head and tail, the others take them.
  const Ref<TBassFileDataTags> known = TBassFileDataTags::KnownFor(*iData);
  const std::int64_t sizeBefore = known ? -1 : TBassFileDataTags::CompleteSize(*iData);
  fChannel = BassStreamCreateFileData(system, fFlags, MakeRef<TFileDataStream>(iData),
                                      file ? file->GetFilename() : QString(), known ? &known->Tags() : nullptr);
  if (fChannel != 0 && !known) TBassFileDataTags::Keep(*iData, fChannel, sizeBefore);
  if (fChannel != 0) ChannelCreated();
  PrepareChannel();
}

void TBassMixCueableSource::PrepareChannel() {
  TBaseBassCueableSource::PrepareChannel();
  fMatrix.clear();
  GetRegionMatrix(*fMixer, fChannel, 0, fMatrix, fMatrixFlags);
}

void TBassMixCueableSource::PlugIn(bool iWaiting) {
  // Added paused, so that no frame is mixed before the matrix and the syncs are in place.
  AudioMixerStreamAddChannel(fMixer->GetChannel(), fChannel, fMatrixFlags | mifPause | mifBuffer);
  if (fMatrixFlags == mifMatrix) AudioMixerChannelSetMatrix(fChannel, fMatrix.data());
  PlaceTimelineSyncs();
  fPluggedIn = true;
  if (iWaiting) return;
  BeginNow();
  fCountedInMixer = true;
  fMixer->SourceAdded(fChannel);
}

bool TBassMixCueableSource::PlaysIn(TAudioHandle iMixerChannel) {
  TReadGuard guard(*this);
  return fPluggedIn && fMixer->GetChannel() == iMixerChannel;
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
  if (std::exchange(fCountedInMixer, false)) fMixer->SourceRemoved(fChannel);
}

bool TBassMixCueableSource::GetIsPlaying() {
  TReadGuard guard(*this);
  return fPluggedIn && !fStartScheduled;
}

bool TBassMixCueableSource::CanStartAt(const TAudioStartTarget& iAt) {
  TReadGuard guard(*this);
  if (fChannel == 0 || (fPluggedIn && !fStartScheduled)) return false;
  if (!iAt.Leader) return iAt.Moment > Instance()->FakeNow();
  const Ref<TBassMixCueableSource> leader = Supports<TBassMixCueableSource>(iAt.Leader);
  return leader && leader.Get() != this && leader->PlaysIn(fMixer->GetChannel()) && leader->GetIsPlaying() &&
         leader->IsBefore(iAt.LeaderPoint);
}

bool TBassMixCueableSource::IsBefore(TLeaderPoint iPoint) {
  TReadGuard guard(*this);
  const std::int64_t position = AudioMixerChannelGetPosition(fChannel, apmByte);
  if (iPoint == lptStartNext) {
    const std::int64_t startNext = MarkerTimelinePosition(ptStartNext);
    return startNext >= 0 && startNext > position;
  }
  // A playback that loops has no end; one without a Cue Out ahead ends with its audio (an end
  // that has been mixed already leaves the follower waiting until its owner starts it).
  if (fOptions.Contains(asoLoop)) return false;
  const std::int64_t cueOut = MarkerTimelinePosition(ptCueOut);
  return cueOut < 0 || cueOut > position;
}

bool TBassMixCueableSource::DoScheduleStart(const TAudioStartTarget& iAt) {
  AudioChannelSetAttribute(fChannel, aaVolume, LinearVolume());
  PlugIn(true);
  bool scheduled = false;
  if (const Ref<TBassMixCueableSource> leader = Supports<TBassMixCueableSource>(iAt.Leader)) {
    scheduled = leader->AddFollower(fChannel, iAt.LeaderPoint);
    if (scheduled) fLeader = leader;
  } else {
    // The frame of the mixer's time line heard at the moment: what is heard now and the time to go.
    const TAudioHandle mixer = fMixer->GetChannel();
    const std::int64_t frameBytes = std::int64_t(fMixer->GetChannelCount()) * std::int64_t(sizeof(float));
    fScheduledMoment = iAt.Moment;
    const double seconds = (iAt.Moment - Instance()->FakeNow()) * kSecsPerDay;
    const std::int64_t frame = AudioMixerStreamGetHeardPosition(mixer) / frameBytes +
                               std::llround(seconds * fMixer->GetSamplerate());
    scheduled = AudioMixerChannelStartAt(fChannel, frame * frameBytes);
    // It plays into the mixer from now on as far as the mixer's time line goes: a device whose
    // output was idle runs, or the moment's frame would come only once something else played.
    if (scheduled) {
      fCountedInMixer = true;
      fMixer->SourceAdded(fChannel);
    }
  }
  if (!scheduled) Unplug();
  return scheduled;
}

void TBassMixCueableSource::DoCancelScheduledStart() {
  LeaveLeader();
  if (fPluggedIn) Unplug();
}

void TBassMixCueableSource::BeginNow() {
  // On the frame heard now: a frame already mixed begins at once, and an output whose clock runs
  // ahead of its pulls (the no-audio one) begins it where its clock stands, not where it pulled last.
  const std::int64_t heard = AudioMixerStreamGetHeardPosition(fMixer->GetChannel());
  AudioMixerChannelStartAt(fChannel, std::max<std::int64_t>(heard, 0));
}

void TBassMixCueableSource::LeaveLeader() {
  if (const Ref<TBassMixCueableSource> leader = std::exchange(fLeader, nullptr))
    leader->RemoveFollower(fChannel);
}

bool TBassMixCueableSource::AddFollower(TAudioHandle iFollower, TLeaderPoint iPoint) {
  TUpdateGuard guard(*this);
  // A former follower waits no more (its owner starts it when due).
  if (fFollower != 0 && fFollower != iFollower) AudioMixerChannelFlags(fFollower, mifPause, mifPause);
  fFollower = iFollower;
  fFollowerPoint = iPoint;
  if (ArmFollower()) return true;
  fFollower = 0;
  return false;
}

void TBassMixCueableSource::RemoveFollower(TAudioHandle iFollower) {
  TUpdateGuard guard(*this);
  if (fFollower == iFollower) fFollower = 0;
}

void TBassMixCueableSource::MarkerSyncPlaced(TCuePositionType iKind) {
  if (fFollower != 0 && iKind == (fFollowerPoint == lptStartNext ? ptStartNext : ptCueOut)) ArmFollower();
}

bool TBassMixCueableSource::ArmFollower() {
  bool armed = false;
  if (fFollowerPoint == lptStartNext) {
    const std::int64_t position = MarkerTimelinePosition(ptStartNext);
    armed = position >= 0 && AudioMixerChannelStartWith(fFollower, fChannel, position);
  } else if (!fOptions.Contains(asoLoop)) {
    // Cue Out ends the playback on its frame (the source control ends it there too, a message
    // later); without it the audio's end does.
    armed = AudioMixerChannelStartAfter(fFollower, fChannel, MarkerTimelinePosition(ptCueOut));
  }
  // Without the point here the follower waits paused, until its owner starts it.
  if (!armed) AudioMixerChannelFlags(fFollower, mifPause, mifPause);
  return armed;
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
  if (fStartScheduled && fPluggedIn) {
    // Takes the scheduled start over: one that waits for another source's Start Next, or for a
    // moment more than a millisecond away (a start forced early), begins now unless it has begun;
    // one taken over at its moment begins on its frame.
    const bool early = !fLeader && Instance()->FakeNow() + kOneMillisecond < fScheduledMoment;
    if (fLeader || early) {
      LeaveLeader();
      BeginNow();
    }
    if (!std::exchange(fCountedInMixer, true)) fMixer->SourceAdded(fChannel);
    return;
  }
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
  if (mixer->GetChannel() == fMixer->GetChannel()) {
    fPlaybackDeviceID = device->GetID();
    return;
  }
  CancelScheduledStart();
  const bool playing = fPluggedIn;
  if (playing) Unplug();
  fPlaybackDeviceID = device->GetID();
  fMixer = mixer;
  fMatrix.clear();
  GetRegionMatrix(*fMixer, fChannel, 0, fMatrix, fMatrixFlags);
  if (playing) PlugIn();
}
