/*
 * Works out where an item's audio starts, ends and finishes fading from its cue positions. The
 * effective ends are computed from the virtual GetCuePositions, so a subclass can substitute other
 * positions, whereas GetCuePosition and SetCuePosition deal with the stored ones. The marker list
 * is made on demand by MakeCueData, and its changes come back as messages to DoProcessMessage.
 */
#include "Playlist/TCueablePlaylistItem.h"

#include "Playlist/TCueData.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>
#include <cmath>

const TInstanceObjectClass& TCueablePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCueablePlaylistItem, TPlayablePlaylistItem>(
      QStringLiteral("TCueablePlaylistItem"),
      {PersistentFieldsAttribute({
          PersistentSingle(&TCueablePlaylistItem::fTempo, QStringLiteral("Tempo")),
          PersistentSingle(&TCueablePlaylistItem::fPitch, QStringLiteral("Pitch")),
          PersistentOnDemandSerializable(&TCueablePlaylistItem::fCueData, &TCueablePlaylistItem::MakeCueData,
                                         QStringLiteral("CueData"), pidCueData, cdPICueData),
      })});
  return info;
}

TCueablePlaylistItem::TCueablePlaylistItem(const Ref<IInstanceData>& iInstance)
    : TPlayablePlaylistItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TCueablePlaylistItem::~TCueablePlaylistItem() {
  MarkDeleting();
}

void TCueablePlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TPlayablePlaylistItem::DoProcessMessage(iMessage);
  // The sender is compared so that only this item's own marker list counts; before that list
  // exists there is nothing to compare with.
  if (iMessage->GetMessageType() == QStringLiteral("LIST_CHANGE") && fCueData &&
      iMessage->GetSender() == fCueData->GetObjectID())
    AddChanged(cdPICueData);
}

TTimeValue TCueablePlaylistItem::GetCuePosition(TCuePositionType iType) {
  return ReadLocked(fCuePosition[iType]);
}

void TCueablePlaylistItem::SetCuePosition(TCuePositionType iType, TTimeValue iValue) {
  TUpdateGuard guard(*this);
  TTimeValue& position = fCuePosition[iType];
  // The comparison is with the stored value: at 2.0, a new value of 2.0005 is dropped without a
  // change being reported.
  if (std::fabs(position - iValue) <= 0.001) return;
  // Rounded to milliseconds in the current rounding mode, which rounds halves to even.
  position = std::nearbyint(iValue * 1000) / 1000;
  AddChanged(cdPIPositionValue);
}

TTimeValue TCueablePlaylistItem::GetEffectiveCuePosition(TCuePositionType iType) {
  TReadGuard guard(*this);
  return GetCuePositions()[iType];
}

Ref<ICueData> TCueablePlaylistItem::GetCueData() {
  return MakeCueData();
}

Ref<TCueData> TCueablePlaylistItem::MakeCueData() {
  // Under the item's lock, so that two threads asking at once get the same list.
  TReadGuard guard(*this);
  if (!fCueData) {
    fCueData = MakeRef<TCueData>(Instance());
    fCueData->SetSharedLock(InitialLock());
    // Without this, edits to the markers would not be reported as changes of the item.
    ObservePart(fCueData.Get());
  }
  return fCueData;
}

TTimeValue TCueablePlaylistItem::GetEffectivePlaybackEnd() {
  TReadGuard guard(*this);
  const TCuePositions positions = GetCuePositions();
  const TTimeValue cueIn = positions[ptCueIn];
  // A position before the cue-in can't end playback and is treated as if it were not set.
  const auto endsAt = [&](TCuePositionType iType) {
    return IsCuePositionSet(positions[iType]) && positions[iType] >= cueIn;
  };
  TTimeValue end = GetDuration();
  if (endsAt(ptCueOut)) end = std::min(end, positions[ptCueOut]);
  // The fade-out counts only when there is no usable start of the next item. With duration 200,
  // cue-in 10, cue-out 190, start next 180 and fade-out 170 the end is 180; with start next at 5
  // it is 170.
  if (endsAt(ptStartNext))
    end = std::min(end, positions[ptStartNext]);
  else if (endsAt(ptFadeOut))
    end = std::min(end, positions[ptFadeOut]);
  return end;
}

TTimeValue TCueablePlaylistItem::GetEffectivePlaybackDuration() {
  // Held across both calls so that end and cue-in belong to the same state; the guards taken
  // inside them nest within this one.
  TReadGuard guard(*this);
  return std::max(0.0, GetEffectivePlaybackEnd() - GetCuePosition(ptCueIn));
}

// Here the options decide whether the start of the next item and the fade-out count. With duration
// 200, start next 180 and fade-out 170 the end is 180 with both options on, 170 with only the
// fade-out option and 200 with neither.
TTimeValue TCueablePlaylistItem::GetEffectiveDisplayEnd() {
  TReadGuard guard(*this);
  const TCuePositions positions = GetCuePositions();
  const TGlobalOptions options = Instance()->GetOptions();
  TTimeValue end = GetDuration();
  if (IsCuePositionSet(positions[ptCueOut])) end = std::min(end, positions[ptCueOut]);
  if (options.Contains(goStartNextEffectiveEnd) && IsCuePositionSet(positions[ptStartNext]))
    end = std::min(end, positions[ptStartNext]);
  else if (options.Contains(goFadeOutEffectiveEnd) && IsCuePositionSet(positions[ptFadeOut]))
    end = std::min(end, positions[ptFadeOut]);
  return end;
}

TTimeValue TCueablePlaylistItem::GetEffectiveDisplayDuration() {
  TReadGuard guard(*this);
  // The end is not compared with the cue-in, so the difference can be negative: a cue-out at 5
  // with a cue-in at 10 gives 0, not -5.
  return std::max(0.0, GetEffectiveDisplayEnd() - GetCuePositions()[ptCueIn]);
}

// Takes the positions from the caller, which already holds the read lock, so that one copy can
// serve a whole calculation.
TTimeValue TCueablePlaylistItem::FadeEnd(const TCuePositions& iPositions) {
  return CalculateFadeEnd(Instance(), iPositions, GetFadeDuration(), GetDuration());
}

TTimeValue TCueablePlaylistItem::GetFadeEnd() {
  TReadGuard guard(*this);
  return FadeEnd(GetCuePositions());
}

TTimeValue TCueablePlaylistItem::GetAudibleDuration() {
  TReadGuard guard(*this);
  // The same copy gives both the fade end and the cue-in subtracted from it.
  const TCuePositions positions = GetCuePositions();
  return std::max(0.0, FadeEnd(positions) - positions[ptCueIn]);
}
