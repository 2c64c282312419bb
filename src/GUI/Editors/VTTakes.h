#pragma once

#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

class IEnvelope;
class IFileData;
class IInstanceData;
class IPlaylistItem;

// What the voice-track recorder makes of one recording: the take, the carts fired during it, and
// the routines that assemble a take. Ticks are milliseconds of the process clock.

// The envelope tag of the points the recorder writes into item A and item B.
inline const QString kVTEndTag = QStringLiteral("VT_END");
inline const QString kVTBeginTag = QStringLiteral("VT_BEGIN");

// A cart started during a recording; StopTS 0 while it still runs.
struct TVTCartInfo {
  Ref<IAudioCartwallItem> CartwallItem;
  Ref<IPlaylistItem> Item;
  std::int64_t StartTS = 0;
  std::int64_t StopTS = 0;
  bool FadeOut = false;
};

// One recording turned into a result: copies of A and B with the take's cue points and envelopes
// (absent where the recorder had no item), the voice item, and what goes between A and B (the voice
// itself, or a multi-track container of the voice and the carts).
struct TVTTake {
  int TakeNo = 0;
  Ref<IPlaylistItem> ItemA;
  Ref<IPlaylistItem> ItemB;
  Ref<IFilePlaylistItem> ItemMic;
  Ref<IPlaylistItem> ItemVT;
};

// The times of one recording: where player A stood at its start (-1 without player A), the ticks
// of its start, of A's fade and stop (-1: did not happen) and of B's start (0: not started).
struct TVTRecordingTimes {
  double RecordStartPos = -1;
  std::int64_t RecordStartTime = 0;
  std::int64_t FadeOutTime = -1;
  std::int64_t StopTime = -1;
  std::int64_t PlayerBStartTime = 0;
};

// Deletes every point whose value equals exactly those of both neighbours (a missing neighbour
// counts as 0 dB), walking the points in list order.
void CleanVTEnvelope(IEnvelope& ioEnvelope);

// A copy of item A for a take: its envelope merged with the captured one, Start Next at the
// recording's start (at least 0.001 s), Fade Out at A's fade (else removed unless A fades by
// itself at Fade Out, iKeepFadeOut), Fade End removed, Cue Out at A's stop. Without a start
// position (no player A) only the copy.
Ref<IPlaylistItem> BuildVTItemA(const Ref<IPlaylistItem>& iClonedItem, const Ref<IEnvelope>& iCaptured,
                                const TVTRecordingTimes& iTimes, bool iKeepFadeOut);
// A copy of item B with its envelope merged with the captured one; cue points untouched.
Ref<IPlaylistItem> BuildVTItemB(const Ref<IPlaylistItem>& iClonedItem, const Ref<IEnvelope>& iCaptured);
// The voice item of a take: "Voice Track", of type pitVoice, named "ram:VoiceTrack-{GUID}.wav",
// playing iData from memory, its duration read from the data.
Ref<IFilePlaylistItem> CreateVTVoiceItem(const Ref<IInstanceData>& iInstance, const Ref<IFileData>& iData);
// A cart's item as it played during the recording: a stopped or faded cart loses its Start Next,
// and, when it ended more than 0.1 s before its audible end, ends where it was stopped (Cue Out)
// or faded (Fade Out).
Ref<IPlaylistItem> BuildVTCartItem(const TVTCartInfo& iCart);
// What goes between A and B: the voice alone without carts, else a multi-track container of the
// voice at 0 and each cart where it was started; with B started during the recording, its Start
// Next where B was started.
Ref<IPlaylistItem> BuildVTInsertItem(const Ref<IInstanceData>& iInstance, const Ref<IFilePlaylistItem>& iVoice,
                                     const std::vector<TVTCartInfo>& iCarts, const TVTRecordingTimes& iTimes);
