#pragma once

#include "Playlist/CuePositions.h"
#include "Playlist/TBaseAudioSource.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TSimpleThread;

// A source that plays nothing for a fixed duration: a clock with the whole behaviour of a cueable
// source. Its thread "SilenceAudioThread" computes the position from the tick counter every 5 ms
// while the source plays, reports the item's cue positions (AUDIOSOURCE_MARKER) and the markers of
// the source's own list as they are passed, ends fades and reports the end of the duration.
//
// The item's cue positions, options and type are read when the source starts, seeks or resets, on
// the caller's thread and before the source's lock is taken, so the timer never takes the item's
// (playlist's) lock while it holds the source's: a player that holds the playlist's lock may call
// the source at any time. A change of the item while it plays is read by the timer before its next
// pass, when it gets the item's lock without waiting (else at a later pass).
class TSilenceAudioSource : public TBaseAudioSource, public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TSilenceAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                      const QString& iPlaybackDeviceID, TTimeValue iDuration);
  ~TSilenceAudioSource() override;

  TAudioSourceCapabilities GetCapabilities() override { return {ascCueable}; }
  using IAudioSource::Start;
  void Start(const TAudioStartTarget& iAt) override;
  void Reset() override;
  void SetPosition(TTimeValue iValue) override;
  bool CanChangeDevices(const TPlaybackDeviceArray&) override { return true; }
  // The first device's ID; an empty array raises a range error.
  void ChangeDevices(const TPlaybackDeviceArray& iDevices) override;
  // One level of 0.
  void GetLevels(TLevelArray& oLevels) override;

  // The tick count of the timer's latest pass (a caller that moves a test clock waits for it).
  std::int64_t GetLastPassTicks() const { return fLastPassTicks.load(std::memory_order_acquire); }

protected:
  void DoStart() override;
  void DoFadeOut(TTimeValue iDuration) override;
  void DoReset() override;
  TPlaylistItemOptions ItemOptions() override { return fItemOptions; }
  TPlaylistItemType ItemType() override { return fItemType; }
  TTimeValue DoGetDuration() override { return fDuration; }
  TTimeValue DoGetPosition() override { return fPosition; }
  void DoSetPosition(TTimeValue iValue) override;

  // Ends the timer thread (after its running pass); subclasses call it first in their destructor,
  // so that no pass runs into a half-destroyed source.
  void StopTimer();

  void DoProcessItemMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // What the timer needs of the item.
  struct TItemValues {
    TCuePositions CuePositions{};
    bool Cueable = false;
    TPlaylistItemOptions Options;
    TPlaylistItemType ItemType = pitUnknown;
  };
  TItemValues ReadItemValues() const;
  void KeepItemValues(const TItemValues& iValues);
  // Reads what the timer needs of the item (without the source's lock) and keeps it.
  void TakeItemValues();
  // The same on the timer's thread: false when the item's lock is not free at once.
  bool TryTakeItemValues();
  void Execute();
  // One pass of the timer; false when the source does not play.
  bool RunPass();
  // Wakes the timer thread, or lets it wait until the tick count iDeadline (on the clock) or a wake.
  void WakeTimer();
  void WaitForTimer(std::int64_t iDeadline);

  const TTimeValue fDuration;
  TTimeValue fPosition = 0;
  TTimeValue fLastPosition = -1;
  std::int64_t fVirtualStartTime = 0;
  TTimeValue fFadeEnd = -1;
  TCuePositions fCuePositions{};
  bool fItemCueable = false;
  TPlaylistItemOptions fItemOptions;
  TPlaylistItemType fItemType = pitUnknown;
  std::atomic<std::int64_t> fLastPassTicks{0};
  std::atomic<bool> fItemChanged{false};
  std::mutex fWakeMutex;
  std::condition_variable fWakeCondition;
  bool fWoken = false;
  std::unique_ptr<TSimpleThread> fThread;
};
