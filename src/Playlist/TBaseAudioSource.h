#pragma once

#include "Playlist/IAudioSource.h"
#include "Playlist/TCueData.h"
#include "Classes/Objects/TUpdateObject.h"

#include <vector>

class ICueDataItem;
class ILoggingTicket;

// The base of every audio source: the playing flag, options, volume, amplification, tempo, pitch,
// region, a marker list of its own (sharing the source's lock), the log entries of the item and of
// the track markers passed, the item's start and stop actions, and the events it reports. Events
// raised while the source is locked are queued and go to the observers, oldest first, when the
// outermost update ends (after the change message, if any). Subclasses fill the hooks with audio.
class TBaseAudioSource : public TUpdateObject, public virtual IAudioSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iCueData: the source's own marker list (a plain one when none is given); it takes the source's
  // lock.
  TBaseAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                   const QString& iPlaybackDeviceID, Ref<TCueData> iCueData = nullptr);
  ~TBaseAudioSource() override;

  Ref<IPlaylistItem> GetItem() override;
  std::uint8_t GetRegion() override;
  void SetRegion(std::uint8_t iValue) override;
  TAudioSourceCapabilities GetCapabilities() override { return {}; }
  TAudioSourceOptions GetOptions() override { return fOptions; }
  void SetOptions(const TAudioSourceOptions& iValue) override;
  float GetAmplification() override { return ReadLocked(fAmplification); }
  void SetAmplification(float iValue) override;
  float GetVolume() override { return ReadLocked(fVolume); }
  void SetVolume(float iValue) override;
  bool GetIsPlaying() override { return ReadLocked(fIsPlaying); }
  using IAudioSource::Start;
  void Start(const TAudioStartTarget& iAt) override;
  // Only sources that play through a mixer schedule their starts.
  bool CanStartAt(const TAudioStartTarget&) override { return false; }
  bool IsStartScheduled() override { return ReadLocked(fStartScheduled); }
  void Pause() override;
  void Stop() override;
  void FadeOut(TTimeValue iDuration) override;
  void Reset() override;
  bool CanChangeDevices(const TPlaybackDeviceArray&) override { return false; }
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  void SetCueData(const Ref<ICueData>& iValue) override;
  TTimeValue GetDuration() override;
  TTimeValue GetPosition() override;
  void SetPosition(TTimeValue iValue) override;
  float GetPitch() override { return ReadLocked(fPitch); }
  void SetPitch(float iValue) override;
  float GetTempo() override { return ReadLocked(fTempo); }
  void SetTempo(float iValue) override;
  void SetVolumeEnvelope(const Ref<IEnvelope>& iValue) override;
  QString GetDynamicTitle() override;
  bool IsCueable() override { return GetCapabilities().Contains(ascCueable); }
  bool IsGrowing() override { return fIsGrowing; }
  void CueModeOn(TTimeValue) override {}
  void CueModeOff() override {}

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SendChangeMessage() override;

  // Starts playback; with IsStartScheduled still set it takes over the scheduled start.
  virtual void DoStart() {}
  // Schedules a start that CanStartAt allows; false when it cannot after all.
  virtual bool DoScheduleStart(const TAudioStartTarget&) { return false; }
  virtual void DoCancelScheduledStart() {}
  // Cancels a scheduled start (and stops what of it has begun).
  void CancelScheduledStart();
  virtual void DoPause() {}
  virtual void DoStop() {}
  virtual void DoFadeOut(TTimeValue) {}
  // Seeks to the item's Cue In when the item is cueable.
  virtual void DoReset();
  virtual void DoProcessItemMessage(const Ref<IBaseMessage>&) {}
  virtual void DoSetVolume(float) {}
  virtual void DoSetAmplification(float) {}
  virtual void DoSetTempo(float) {}
  virtual void DoSetPitch(float) {}
  // Stores the options.
  virtual void WithOptions(const TAudioSourceOptions& iValue) { fOptions = iValue; }
  virtual TTimeValue DoGetDuration();
  virtual TTimeValue DoGetPosition();
  virtual void DoSetPosition(TTimeValue iValue);
  virtual QString DoGetDynamicTitle();
  virtual void DoSetVolumeEnvelope(const Ref<IEnvelope>&) {}

  // The end of the audio and the end of a fade-out, called with the source locked: a playing
  // source stops; the event is queued in any case.
  virtual void DoEOF();
  virtual void DoEndOfFade();
  // A marker of the source's own list that playback passed.
  void HandleCuePoint(const Ref<ICueDataItem>& iItem);
  // The item's options and type as logging uses them (the item must exist); read from the item.
  virtual TPlaylistItemOptions ItemOptions();
  virtual TPlaylistItemType ItemType();
  // Queues an event for the observers (sent when the outermost update ends).
  void QueueMessage(const QString& iMessageType, const QVariantList& iData = {});
  // Ends the logs and runs the stop actions.
  void FinishPlayback();
  void EndTrackMarkerLog();

  const Ref<IPlaylistItem> fItem;
  QString fPlaybackDeviceID;
  TAudioSourceOptions fOptions;
  std::int64_t fStartTime = 0;
  bool fIsGrowing = false;
  Ref<TCueData> fCueData;
  bool fIsPlaying = false;
  bool fStartScheduled = false;
  float fVolume = 0;
  float fAmplification = 0;
  float fTempo = 0;
  float fPitch = 0;
  std::uint8_t fRegion = 0;

private:
  bool ItemWantsLogging();
  void EndStopped();

  std::vector<Ref<IBaseMessage>> fPendingMessages;
  Ref<ILoggingTicket> fLoggingTicket;
  Ref<ILoggingTicket> fCurrentTrackMarkerLoggingTicket;
};
