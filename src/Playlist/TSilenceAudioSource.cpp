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
    TUpdateGuard guard(*this);
    MarkDeleting();
  }
  WakeTimer();
  fThread.reset();
}

void TSilenceAudioSource::TakeItemValues() {
  TCuePositions positions{};
  const bool cueable = fItem && fItem->IsCueable();
  if (cueable)
    for (int type = 0; type < static_cast<int>(positions.size()); ++type)
      positions[type] = fItem->GetEffectiveCuePosition(static_cast<TCuePositionType>(type));
  const TPlaylistItemOptions options = fItem ? fItem->GetOptions() : TPlaylistItemOptions{};
  const TPlaylistItemType itemType = fItem ? fItem->GetItemType() : pitUnknown;
  TUpdateGuard guard(*this);
  fCuePositions = positions;
  fItemCueable = cueable;
  fItemOptions = options;
  fItemType = itemType;
}

void TSilenceAudioSource::Start(const TAudioStartTarget& iAt) {
  TakeItemValues();
  TBaseAudioSource::Start(iAt);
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
  fLastPosition = iValue;
  if (fIsPlaying) fVirtualStartTime = Clock().Ticks() - Milliseconds(iValue);
}

void TSilenceAudioSource::WakeTimer() {
  std::lock_guard lock(fWakeMutex);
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
    // Idle until started (Start wakes the thread); while playing, passes keep their 5 ms beat on
    // the clock, whatever a pass took.
    WaitForTimer(RunPass() ? passTicks + kPassInterval : std::numeric_limits<std::int64_t>::max());
  }
}

bool TSilenceAudioSource::RunPass() {
  TUpdateGuard guard(*this);
  if (IsDeleting() || !fIsPlaying) return false;
  const std::int64_t now = Clock().Ticks();
  fPosition = static_cast<TTimeValue>(now - fVirtualStartTime) / 1000;
  if (fLastPosition >= 0) {
    for (int type = 0; type < static_cast<int>(fCuePositions.size()); ++type) {
      const TTimeValue position = fCuePositions[type];
      if (fLastPosition < position && position <= fPosition) QueueMessage(kAudioSourceMarker, {type});
    }
    for (int i = 0, count = fCueData->GetCount(); i < count; ++i) {
      const Ref<ICueDataItem> marker = fCueData->GetItem(i);
      const TTimeValue position = marker->GetPosition();
      if (fLastPosition < position && position <= fPosition) HandleCuePoint(marker);
    }
  }
  if (fFadeEnd >= 0 && fPosition > fFadeEnd) DoEndOfFade();
  if (fVirtualStartTime + Milliseconds(fDuration) < now) {
    fPosition = fDuration;
    DoEOF();
  }
  fLastPosition = fPosition;
  fLastPassTicks.store(now, std::memory_order_release);
  return true;
}
