#pragma once

#include "modules/Audio/IBassMixer.h"
#include "modules/Audio/TBassCallbackInfo.h"
#include "Classes/Base/TEvent.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Objects/TUpdateObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IMultiPlaylist;
class IPlaylistItem;

// Plays the entries of a multi-playlist as one stream: every entry's decoded channel goes into the
// given mixer with a start delay, a length, a volume envelope and a matrix, so that the whole
// playlist plays, seeks and pauses as the mixer. It reports each entry's real start and stop
// (OnItemStarted, OnItemStopped, on its message handling under its lock) and the end of the mix
// ("STREAMMULTIPLEXER_EOF"). The lock is shared with the owner's.
class TBassStreamMultiplexer : public TUpdateObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // One entry, in playlist order; times in seconds. It sounds from Offset + CueIn to
  // Offset + PlayUntil on the time line.
  struct TItemInfo {
    Ref<IPlaylistItem> Item;
    double Offset = 0;
    // The channel's length (the item's duration for an entry without a channel).
    double Duration = 0;
    double CueIn = 0;
    double FadeIn = 0;  // not filled
    double FadeOut = 0;
    double CueOut = 0;
    double PlayUntil = 0;
    // 0 for an entry outside the wanted regions.
    TAudioHandle Channel = 0;
    std::uint8_t Region = 0;
    int ChannelCount = 0;
    bool HasEnvelope = false;
    TAudioHandle StartSync = 0;
    TAudioHandle StopSync = 0;
    bool Playing = false;
    bool PlayingWhenPaused = false;
  };

  using TItemStartedEvent =
      std::function<void(TBassStreamMultiplexer& iSender, const Ref<IPlaylistItem>& iItem, std::uint8_t iRegion)>;
  using TItemStoppedEvent = std::function<void(TBassStreamMultiplexer& iSender, const Ref<IPlaylistItem>& iItem)>;

  // Opens every entry whose region is in iRegions and plugs them in at position 0. Raises
  // "Playlist must not be empty." and "Cannot handle item "%s": %s"; with iFailsafe an entry whose
  // file cannot be opened plays as silence of its duration (and a warning is logged).
  TBassStreamMultiplexer(const Ref<IInstanceData>& iInstance, const Ref<IBassMixer>& iMixer,
                         const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions, bool iFailsafe,
                         const Ref<IMutex>& iSharedLock);
  ~TBassStreamMultiplexer() override;

  // Takes offsets and cue points of the entries from iPlaylist (entries are never added or
  // removed here) and the duration: the latest entry end on the time line.
  void SyncInfo(const Ref<IMultiPlaylist>& iPlaylist);
  // Plugs every entry in anew so that mixer position 0 stands for time-line position iNewStartPos.
  void ResetAllChannels(double iNewStartPos);
  // Reports the entries that played at the pause as stopped, and at the resume as started again.
  void PlaybackPaused();
  void PlaybackStarted();
  // Reports every playing entry as stopped (the owner does so before it takes the mixer away).
  void StopAll();

  TItemInfo GetItemInfo(int iIndex);
  int GetItemCount();
  double GetDuration();
  double GetStartPosition();
  std::int64_t GetStartChannelPos();
  bool GetEnded();
  // Waits until the mix's end was handled (as GetEnded) or iMilliseconds passed on the clock; true
  // when it ended. Never under the shared lock: the end is handled under it.
  bool WaitForEnd(std::uint32_t iMilliseconds);
  void SetOnItemStarted(TItemStartedEvent iEvent) { fOnItemStarted = std::move(iEvent); }
  void SetOnItemStopped(TItemStoppedEvent iEvent) { fOnItemStopped = std::move(iEvent); }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  // Opens the entries and plugs them in at 0.
  void Build(const Ref<IMultiPlaylist>& iItems, bool iFailsafe);
  void FreeChannels();
  void OpenEntry(TItemInfo& ioInfo, bool iFailsafe);
  void PlugIn(TItemInfo& ioInfo);
  void ApplyEnvelope(TItemInfo& ioInfo);
  void EntryStarted(TItemInfo& ioInfo);
  void EntryStopped(TItemInfo& ioInfo);
  TItemInfo* FindChannel(TAudioHandle iChannel);

  const Ref<IBassMixer> fMixer;
  const TAudioHandle fMixerChannel;
  const TByteSet fRegions;
  const bool fSplitRegions;
  std::vector<TItemInfo> fInfo;
  double fDuration = 0;
  double fStartPosTV = 0;
  std::int64_t fStartChannelPos = 0;
  TAudioHandle fEndSync = 0;
  // Set on the message handling when the mix ended, reset when the entries are plugged in anew.
  TEvent fEnded{true};
  bool fPaused = false;
  const std::unique_ptr<TBassCallbackInfo> fCallbackInfo;
  TItemStartedEvent fOnItemStarted;
  TItemStoppedEvent fOnItemStopped;
};

inline const QString kStreamMultiplexerEOF = QStringLiteral("STREAMMULTIPLEXER_EOF");
