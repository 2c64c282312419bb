/*
 * Moves a position along the clock from a thread of its own and plays no sound. Start, Reset and
 * SetPosition first copy the item's values, then hand over to the base class; Start also wakes the
 * thread, which sleeps without a deadline while the source does not play. Each pass reports what
 * lies between the last position and the new one, then checks the fade and the duration. Passes
 * and copied values share the source's lock, while waking has a separate mutex.
 */
#include "Playlist/TSilenceAudioSource.h"

#include "Playlist/ICueData.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t kPassInterval = 5;

std::int64_t Milliseconds(TTimeValue iSeconds) {
  // Rounding keeps a product just below a whole number from losing a millisecond.
  return std::llround(iSeconds * 1000);
}

}  // namespace

const TInstanceObjectClass& TSilenceAudioSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSilenceAudioSource, TBaseAudioSource>(
      QStringLiteral("TSilenceAudioSource"), {});
  return info;
}

TSilenceAudioSource::TSilenceAudioSource(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem,
                                         const QString& iPlaybackDeviceID, TTimeValue iDuration)
    : TBaseAudioSource(iInstance, iItem, iPlaybackDeviceID), fDuration(iDuration) {
  fThread = std::make_unique<TSimpleThread>(false, QStringLiteral("SilenceAudioThread"), [this] { Execute(); });
}

TSilenceAudioSource::~TSilenceAudioSource() {
  StopTimer();
}

void TSilenceAudioSource::StopTimer() {
  {
    // The lock lets a running pass finish, and a later one sees the mark. It is released before
    // the thread is ended, because a pass waiting for it could not return.
    TUpdateGuard guard(*this);
    MarkDeleting();
  }
  // An idle thread waits without a deadline and would not see the mark by itself.
  WakeTimer();
  fThread.reset();
}

TSilenceAudioSource::TItemValues TSilenceAudioSource::ReadItemValues() const {
  TItemValues values;
  values.Cueable = fItem && fItem->IsCueable();
  if (values.Cueable)
    for (int type = 0; type < static_cast<int>(values.CuePositions.size()); ++type)
      values.CuePositions[type] = fItem->GetEffectiveCuePosition(static_cast<TCuePositionType>(type));
  values.Options = fItem ? fItem->GetOptions() : TPlaylistItemOptions{};
  values.ItemType = fItem ? fItem->GetItemType() : pitUnknown;
  return values;
}

void TSilenceAudioSource::KeepItemValues(const TItemValues& iValues) {
  TUpdateGuard guard(*this);
  fCuePositions = iValues.CuePositions;
  fItemCueable = iValues.Cueable;
  fItemOptions = iValues.Options;
  fItemType = iValues.ItemType;
}

void TSilenceAudioSource::TakeItemValues() {
  KeepItemValues(ReadItemValues());
}

bool TSilenceAudioSource::TryTakeItemValues() {
  if (!fItem) return true;
  TItemValues values;
  {
    // Never waits: a player may hold the item's (playlist's) lock for long.
    TUpdateGuard itemGuard(*fItem, 0);
    if (!itemGuard.Owns()) return false;
    // The item's lock ends with this block, so it is not held while KeepItemValues takes the
    // source's.
    values = ReadItemValues();
  }
  KeepItemValues(values);
  return true;
}

void TSilenceAudioSource::DoProcessItemMessage(const Ref<IBaseMessage>&) {
  // The handler holds the source's lock, so it must not wait for the item's: the timer reads the
  // edited values at its next pass, before it takes the source's lock.
  fItemChanged.store(true, std::memory_order_release);
}

void TSilenceAudioSource::Start(const TAudioStartTarget& iAt) {
  TakeItemValues();
  TBaseAudioSource::Start(iAt);
  // Woken earlier, the thread could find fIsPlaying still unset and go back to sleep.
  WakeTimer();
}

void TSilenceAudioSource::Reset() {
  TakeItemValues();
  TBaseAudioSource::Reset();
}

void TSilenceAudioSource::SetPosition(TTimeValue iValue) {
  TakeItemValues();
  TBaseAudioSource::SetPosition(iValue);
}

void TSilenceAudioSource::ChangeDevices(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  TUpdateGuard guard(*this);
  fPlaybackDeviceID = iDevices.front()->GetID();
}

void TSilenceAudioSource::GetLevels(TLevelArray& oLevels) {
  oLevels.assign(1, 0.0F);
}

void TSilenceAudioSource::DoStart() {
  // At tick 10000 and position 2.5 this gives 7500, so a pass at tick 10005 computes 2.505.
  fVirtualStartTime = Clock().Ticks() - Milliseconds(fPosition);
  fFadeEnd = -1;
}

void TSilenceAudioSource::DoFadeOut(TTimeValue iDuration) {
  fFadeEnd = fPosition + iDuration;
}

void TSilenceAudioSource::DoReset() {
  if (fItemCueable) DoSetPosition(fCuePositions[ptCueIn]);
}

void TSilenceAudioSource::DoSetPosition(TTimeValue iValue) {
  fPosition = iValue;
  // Moves the start of the next pass's window too, so markers that were jumped over are not
  // reported.
  fLastPosition = iValue;
  if (fIsPlaying) fVirtualStartTime = Clock().Ticks() - Milliseconds(iValue);
}

void TSilenceAudioSource::WakeTimer() {
  std::lock_guard lock(fWakeMutex);
  // The flag keeps a wake that comes before the thread waits; WaitForTimer clears it on taking it.
  fWoken = true;
  fWakeCondition.notify_all();
}

void TSilenceAudioSource::WaitForTimer(std::int64_t iDeadline) {
  std::unique_lock lock(fWakeMutex);
  Clock().WaitUntil(lock, fWakeCondition, iDeadline, [this] { return std::exchange(fWoken, false); });
}

void TSilenceAudioSource::Execute() {
  while (!IsDeleting()) {
    const std::int64_t passTicks = Clock().Ticks();
    // A cue point edited while the item plays counts from the next pass on, as for file sources.
    if (fItemChanged.exchange(false, std::memory_order_acq_rel) && !TryTakeItemValues())
      fItemChanged.store(true, std::memory_order_release);
    // Idle until started (Start wakes the thread); while playing, passes keep their 5 ms beat on
    // the clock, whatever a pass took.
    WaitForTimer(RunPass() ? passTicks + kPassInterval : std::numeric_limits<std::int64_t>::max());
  }
}

bool TSilenceAudioSource::RunPass() {
  TUpdateGuard guard(*this);
  // Asked again under the lock, since StopTimer may have marked the source after Execute looked.
  if (IsDeleting() || !fIsPlaying) return false;
  const std::int64_t now = Clock().Ticks();
  fPosition = static_cast<TTimeValue>(now - fVirtualStartTime) / 1000;
  if (fLastPosition >= 0) {
    for (int type = 0; type < static_cast<int>(fCuePositions.size()); ++type) {
      const TTimeValue position = fCuePositions[type];
      // The window excludes its start and includes its end: from 1.995 to 2.000, a cue at 2.000 is
      // reported now and not again in the next pass.
      if (fLastPosition < position && position <= fPosition) QueueMessage(kAudioSourceMarker, {type});
    }
    for (int i = 0, count = fCueData->GetCount(); i < count; ++i) {
      const Ref<ICueDataItem> marker = fCueData->GetItem(i);
      const TTimeValue position = marker->GetPosition();
      if (fLastPosition < position && position <= fPosition) HandleCuePoint(marker);
    }
  }
  if (fFadeEnd >= 0 && fPosition > fFadeEnd) DoEndOfFade();
  // With a start tick of 7000 and a duration of 3, tick 10000 goes on and tick 10005 ends, with
  // the position held at 3.
  if (fVirtualStartTime + Milliseconds(fDuration) < now) {
    fPosition = fDuration;
    DoEOF();
  }
  fLastPosition = fPosition;
  // A caller that reads this tick count also sees what the pass wrote before it.
  fLastPassTicks.store(now, std::memory_order_release);
  return true;
}
