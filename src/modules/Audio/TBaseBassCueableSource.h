#pragma once

#include "modules/Audio/BassTools.h"
#include "modules/Audio/TBaseBassSource.h"
#include "Playlist/CuePositions.h"

#include <QString>

#include <array>
#include <atomic>
#include <vector>

class ICueDataItem;

// The sync of one cue marker type: its user value is this record.
struct TMarkerSyncInfo {
  TCuePositionType Kind = ptCueIn;
  // The sync that reports the marker, and the mixing-time sync that closes a loop there (Loop Out
  // and Cue Out only); 0 when none.
  TAudioHandle Sync = 0;
  TAudioHandle LoopSync = 0;
  // The item position (seconds) the syncs were placed for.
  double Position = 0;
  TBassCallbackInfo* CallbackInfo = nullptr;
};

// A source of a seekable file that follows the cue points of its item while it plays: one sync
// per cue marker ("AUDIOSOURCE_MARKER"), gapless loops between Loop In (or Cue In) and Loop Out (or
// Cue Out, or the end) with asoLoop, the fade-in from Cue In to Fade In, the item's volume envelope,
// tempo and pitch, cue mode, growing files, and a sync per marker of its own marker list.
//
// Syncs that report a position (markers, marker list, end) lie on the source's time line
// (PlaceTimelineSync): the channel's own here, the mixer's for sources that a mixer plays, so that
// they fire on the frame the mixer takes them. Loop and cue-mode syncs always act on the channel at
// mixing time.
class TBaseBassCueableSource : public TBaseBassSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBaseBassCueableSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                         const QString& iPlaybackDeviceID);
  ~TBaseBassCueableSource() override;

  TAudioSourceCapabilities GetCapabilities() override { return {ascCueable, ascCueMode, ascLoop}; }
  void SetCueData(const Ref<ICueData>& iValue) override;
  void CueModeOn(TTimeValue iPosition) override;
  void CueModeOff() override;
  // Seconds by which channel positions lag item positions; the markers are placed anew.
  void SetCueOffset(double iValue);

  // The byte position of the source's time line where a marker is reported; -1 while that marker
  // has no sync (none set, or the time line is not there).
  std::int64_t MarkerTimelinePosition(TCuePositionType iKind);

  // The byte position the cue-mode loop returns to. [audio thread]
  std::int64_t CueModePosition() const { return fCueModePosition.load(std::memory_order_relaxed); }

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoProcessItemMessage(const Ref<IBaseMessage>& iMessage) override;
  void WithOptions(const TAudioSourceOptions& iValue) override;
  TTimeValue DoGetDuration() override;
  TTimeValue DoGetPosition() override;
  void DoSetPosition(TTimeValue iValue) override;
  void DoSetVolumeEnvelope(const Ref<IEnvelope>& iValue) override;
  void PrepareChannel() override;
  void CueSyncPassed(TAudioHandle iSync) override;

  // A sync on the source's time line: iType astPos (iParam: a byte position of the channel) or
  // astEnd. The channel's own here; 0 when it cannot be placed now.
  virtual TAudioHandle PlaceTimelineSync(std::uint32_t iType, std::int64_t iParam, TAudioSyncProc iProc,
                                         void* iUser);
  virtual void RemoveTimelineSync(TAudioHandle iSync);
  // Places every time-line sync anew (after the time line changed: a mixer took the channel).
  void PlaceTimelineSyncs();
  // Forgets the time-line syncs that the layer dropped with the time line (the channel left its
  // mixer).
  void ForgetTimelineSyncs();
  // The channel's position in seconds, as the time line sees it.
  virtual TTimeValue ChannelPosition();
  // A marker's sync was placed anew (MarkerTimelinePosition tells where, if at all).
  virtual void MarkerSyncPlaced(TCuePositionType) {}

  // The file whose size is watched for growth; empty for URLs and file data.
  QString fFileSizeFilename;

private:
  void PlaceMarkerSyncs(const TCuePositions& iPositions, bool iForce);
  void PlaceMarkerSync(TMarkerSyncInfo& ioMarker, double iPosition);
  // The channel's byte position of a marker at iPosition seconds of the item.
  std::int64_t MarkerBytes(double iPosition);
  void PlaceCueDataSyncs();
  void RemoveCueDataSyncs();
  void UpdateFadeIn(const TCuePositions& iPositions);
  void CheckFileSize();

  struct TCueSync {
    Ref<ICueDataItem> Item;
    TAudioHandle Sync = 0;
  };

  bool fCueMode = false;
  std::atomic<std::int64_t> fCueModePosition{0};
  TAudioHandle fCueModeSync = 0;
  TAudioHandle fVolumeEnvelopeFX = 0;
  TAudioHandle fFadeInEnvelopeFX = 0;
  TCuePositions fLastCuePositions{};
  bool fLastCuePositionsValid = false;
  double fCueOffset = 0;
  double fLastCueOffset = 0;
  std::array<TMarkerSyncInfo, std::tuple_size_v<TCuePositions>> fMarkerSyncInfo;
  TAudioHandle fEOFSync = 0;
  TAudioHandle fEOFSyncMixtime = 0;
  std::vector<TCueSync> fCueSyncs;
  bool fFileSizeChecked = false;
  std::int64_t fFileSize = 0;
};
