/*
 * Turns the raw material of one recording (captured envelopes, ticks and fired carts) into the
 * playlist items of a take. A, B and the carts are cloned first and only the clones are changed,
 * while the voice item is new and goes into the insert item as it is. Captured envelopes should
 * pass through CleanVTEnvelope before they are merged. No state is kept between calls; times are
 * tick differences from the recording's start.
 */
#include "GUI/Editors/VTTakes.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TMultiTrackContainerPlaylistItem.h"

#include "Classes/Base/GUIDText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <algorithm>

namespace {

// Below this a cart that ended is taken as having played to its own end.
constexpr double kCartEndTolerance = 0.1;
// A cue position of 0 means none, so a recording started at the very beginning of A still needs a
// Start Next above it.
constexpr double kMinimumStartNext = 0.001;

Ref<IPlaylistItem> CloneItem(const Ref<IPlaylistItem>& iItem) {
  return Supports<IPlaylistItem>(iItem->Clone());
}

void MergeEnvelope(IPlaylistItem& ioItem, const Ref<IEnvelope>& iCaptured) {
  const Ref<IEnvelope> envelope = ioItem.GetVolumeEnvelope();
  envelope->Assign(envelope->Merge(iCaptured, ioItem.GetDuration()));
}

double Seconds(std::int64_t iTicks) {
  return double(iTicks) / 1000.0;
}

}  // namespace

// After a deletion the index stays, as the next point has moved into its place and is compared
// with the last one kept. Four points at -6 dB shrink to the first and the last, whose outer
// neighbours count as 0 dB.
void CleanVTEnvelope(IEnvelope& ioEnvelope) {
  TUpdateGuard guard(ioEnvelope);
  int index = 0;
  while (index < ioEnvelope.GetCount()) {
    const float value = ioEnvelope.GetItem(index)->GetValue();
    const float before = index > 0 ? ioEnvelope.GetItem(index - 1)->GetValue() : 0.0f;
    const float after = index + 1 < ioEnvelope.GetCount() ? ioEnvelope.GetItem(index + 1)->GetValue() : 0.0f;
    if (value == before && value == after)
      ioEnvelope.Delete(index);
    else
      ++index;
  }
}

Ref<IPlaylistItem> BuildVTItemA(const Ref<IPlaylistItem>& iClonedItem, const Ref<IEnvelope>& iCaptured,
                                const TVTRecordingTimes& iTimes, bool iKeepFadeOut) {
  const Ref<IPlaylistItem> item = CloneItem(iClonedItem);
  if (iTimes.RecordStartPos < 0) return item;
  TUpdateGuard guard(*item);
  MergeEnvelope(*item, iCaptured);
  item->SetCuePosition(ptStartNext, std::max(iTimes.RecordStartPos, kMinimumStartNext));
  // Holds as long as A plays on from RecordStartPos in real time: with A at 180 s, a start at tick
  // 50000 and a fade at 54000, Fade Out is 184 s.
  if (iTimes.FadeOutTime > 0)
    item->SetCuePosition(ptFadeOut, iTimes.RecordStartPos + Seconds(iTimes.FadeOutTime - iTimes.RecordStartTime));
  else if (!iKeepFadeOut)
    item->SetCuePosition(ptFadeOut, 0);
  item->SetCuePosition(ptFadeEnd, 0);
  if (iTimes.StopTime > 0)
    item->SetCuePosition(ptCueOut, iTimes.RecordStartPos + Seconds(iTimes.StopTime - iTimes.RecordStartTime));
  return item;
}

Ref<IPlaylistItem> BuildVTItemB(const Ref<IPlaylistItem>& iClonedItem, const Ref<IEnvelope>& iCaptured) {
  const Ref<IPlaylistItem> item = CloneItem(iClonedItem);
  TUpdateGuard guard(*item);
  MergeEnvelope(*item, iCaptured);
  return item;
}

Ref<IFilePlaylistItem> CreateVTVoiceItem(const Ref<IInstanceData>& iInstance, const Ref<IFileData>& iData) {
  const auto item = MakeRef<TFilePlaylistItem>(iInstance);
  TUpdateGuard guard(*item);
  item->SetTitle(Translate("Voice Track"));
  item->SetItemType(pitVoice);
  item->SetFilename(QStringLiteral("ram:VoiceTrack-") + CreateGUIDString() + QStringLiteral(".wav"));
  // Must come before ReadDurationEx, which takes the duration from this data.
  item->SetRAMFileData(iData);
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes markers = TCuePositionTypes::AllValues();
  CreateMetadataHandler(iInstance, item)->ReadDurationEx(parts, markers);
  return item;
}

Ref<IPlaylistItem> BuildVTCartItem(const TVTCartInfo& iCart) {
  const Ref<IPlaylistItem> item = CloneItem(iCart.Item);
  if (iCart.StopTS == 0) return item;
  TUpdateGuard guard(*item);
  item->SetCuePosition(ptStartNext, 0);
  const double played = Seconds(iCart.StopTS - iCart.StartTS);
  // With 8 s audible, a cart stopped after 3 s gets Cue Out 3 and no Fade Out; one stopped after
  // 7.95 s keeps both cue points.
  if (played + kCartEndTolerance < item->GetAudibleDuration()) {
    item->SetCuePosition(ptFadeOut, iCart.FadeOut ? played : 0);
    item->SetCuePosition(ptCueOut, iCart.FadeOut ? 0 : played);
  }
  return item;
}

Ref<IPlaylistItem> BuildVTInsertItem(const Ref<IInstanceData>& iInstance, const Ref<IFilePlaylistItem>& iVoice,
                                     const std::vector<TVTCartInfo>& iCarts, const TVTRecordingTimes& iTimes) {
  Ref<IPlaylistItem> result = iVoice;
  if (!iCarts.empty()) {
    const auto container = MakeRef<TMultiTrackContainerPlaylistItem>(iInstance);
    container->SetTitle(iVoice->GetTitle());
    const Ref<IMultiPlaylist> tracks = container->GetPlaylist();
    tracks->AddItem(iVoice, 0, false, 0, 0, {});
    for (const TVTCartInfo& cart : iCarts) {
      const Ref<IPlaylistItem> item = BuildVTCartItem(cart);
      // The offset places the file start, so Cue In is subtracted to make the cart sound when it
      // was fired: started 2.5 s into the recording with Cue In 0.5, it lies at 2.0.
      tracks->AddItem(item, Seconds(cart.StartTS - iTimes.RecordStartTime) - item->GetCuePosition(ptCueIn), false, 0, 0,
                      {});
    }
    result = container;
  }
  if (iTimes.PlayerBStartTime > 0)
    result->SetCuePosition(ptStartNext, Seconds(iTimes.PlayerBStartTime - iTimes.RecordStartTime));
  return result;
}
