#pragma once

#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Objects/TUpdateObject.h"

class IEOFWarningCueDataItem;
class IMultiPlaylist;
class IPlaybackDeviceList;

// The source control every kind shares: it builds the item's source on the devices it is given,
// keeps it in line with the item (markers with the EOF warning, amplification, tempo, pitch,
// volume envelope) and runs it. The kinds differ in their default options and in what they do when
// playback starts and stops (DoStarted and DoStopped come in pairs: every start of playback is
// matched by one stop, at the latest when the control is released). Messages are handled on the
// shared dispatch worker.
class TBaseSourceControl : public TUpdateObject, public virtual ILevelInfo, public virtual ISourceControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Builds the item's source on the devices; a failure to build raises and leaves no control.
  // iEOFWarning: as SetEOFWarning, given here so that the item's settings are applied once.
  TBaseSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                     const TPlaybackDeviceArray& iDevices, TTimeValue iEOFWarning = 0);
  // Plays the entries of a multi-playlist in iRegions as one source built by iDevice, for a silence
  // item of its own that takes the source's duration (the mix editor's pre-listening). The region
  // devices are accepted for the callers' sake and not used.
  TBaseSourceControl(const Ref<IInstanceData>& iInstance, const Ref<IMultiPlaylist>& iItems,
                     const TByteSet& iRegions, const Ref<IPlaybackDevice>& iDevice,
                     const Ref<IPlaybackDeviceList>& iRegionDevices);
  ~TBaseSourceControl() override;

  Ref<IPlaylistItem> GetItem() override { return ReadLocked(fItem); }
  Ref<IAudioSource> GetSource() override { return ReadLocked(fSource); }
  bool IsCueable() override { return ReadLocked(fIsCueable); }
  bool IsPlaying() override;
  TTimeValue GetDuration() override { return ReadLocked(fDuration); }
  TTimeValue GetPosition() override;
  void SetPosition(TTimeValue iValue) override;
  TSourceControlState GetState() override { return ReadLocked(fState); }
  TSourceControlOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TSourceControlOptions& iValue) override;
  TDateTime GetStartTime() override { return ReadLocked(fStartTime); }
  TTimeValue GetStartPosition() override { return ReadLocked(fStartPosition); }
  std::int64_t GetStartTickCount() override { return ReadLocked(fStartTickCount); }
  float GetVolume() override { return ReadLocked(fVolume); }
  void SetVolume(float iValue) override;
  TTimeValue GetEOFWarning() override { return ReadLocked(fEOFWarning); }
  void SetEOFWarning(TTimeValue iValue) override;
  TTimeValue GetFadeDuration() override { return ReadLocked(fFadeDuration); }
  void SetFadeDuration(TTimeValue iValue) override { SetFieldDefault(fFadeDuration, iValue); }
  TTimeValue GetPlaybackDuration() override;
  bool IsAfterStartNext() override { return ReadLocked(fAfterStartNext); }
  bool IsAfterEOFWarning() override;
  using ISourceControl::Play;
  void Play(const TAudioStartTarget& iAt) override;
  bool CanPlayAt(const TAudioStartTarget& iAt) override;
  bool IsStartScheduled() override { return fSource->IsStartScheduled(); }
  void Pause() override;
  void Stop() override;
  void FadeOut() override;
  void EndMon(TTimeValue iDuration) override;

  void GetLevels(TLevelArray& oLevels) override;

protected:
  // The kinds' default options, set once the source is built (mirrored to the source).
  void InitOptions(const TSourceControlOptions& iOptions);
  // Run when playback starts and when it stops, inside the control's update.
  virtual void DoStarted() {}
  virtual void DoStopped() {}
  virtual void DoCueMarker(TCuePositionType iType);
  // Destructors of the kinds call it first, while their DoStopped is still theirs: a control
  // released while it plays ends its playback there, once.
  void EndPlaybackOnRelease();
  // Seconds since the last Play.
  double GetElapsedSeconds() const;

  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

  Ref<IPlaylistItem> fItem;
  Ref<IAudioSource> fSource;

private:
  // The rest of the creation once the item is known: takes the source and brings it in line.
  void TakeSource(const Ref<IAudioSource>& iSource);
  void SetState(TSourceControlState iValue);
  // The steps of Play without its state test.
  void StartPlayback();
  void ApplyItemSettings();
  void HandleSourceEOF();
  void HandleEndOfFade();
  // Reports the end, then rewinds (scoAutoRewind) or rests in scsEOF with the source paused.
  void EndReached();
  void InternalFadeOut(bool iManual);
  void RestartLoop();
  bool LoopsByItself();

  Ref<ILevelInfo> fSourceLevelInfo;
  bool fIsCueable = false;
  TSourceControlState fState = scsStopped;
  TSourceControlOptions fOptions;
  TTimeValue fEOFWarning = 0;
  TTimeValue fEOFWarningPosition = 0;
  Ref<IEOFWarningCueDataItem> fEOFWarningCueDataItem;
  TTimeValue fDuration = 0;
  TDateTime fStartTime = 0;
  TTimeValue fStartPosition = 0;
  // Where the source stood when its start was scheduled.
  TTimeValue fScheduledStartPosition = 0;
  std::int64_t fStartTickCount = 0;
  float fVolume = 0;
  bool fAfterStartNext = false;
  TTimeValue fFadeDuration = 0;
  bool fReleased = false;
};
