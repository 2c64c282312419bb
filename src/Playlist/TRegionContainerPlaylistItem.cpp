/*
 * Holds one content playlist per region and lays them out side by side as a multi playlist of
 * equal length. Contents are made on first request, share the container's lock and are observed
 * through its message queue. A content change arriving there marks cdPIContent, which makes the
 * next IncUpdateState take the container's durations anew from its regions. DoGetMultiPlaylist
 * works on separate lists, so blacklisting and filling leave the stored contents alone, and
 * GetLayoutInputs lists what that layout depends on.
 */
#include "Playlist/TRegionContainerPlaylistItem.h"

#include "Playlist/ContainerContent.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TRegionContentPlaylist.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QStringList>

#include <cmath>

namespace {

// Region numbers index fContent directly, so slot 0 stays unused and 255 is the last of its 256
// slots.
constexpr int kLastRegion = 255;

// Guards the array access. The public methods take a byte, which cannot exceed 255 but can still
// be 0.
void CheckRegion(int iRegion) {
  if (iRegion < 1 || iRegion > kLastRegion) throw ERangeError(Translate("Range check error"));
}

// Gives each gap its own filler item, so that cue positions set on the copy do not alter fFiller.
Ref<IPlaylistItem> CloneItem(const Ref<IPlaylistItem>& iItem) {
  return Supports<IPlaylistItem>(iItem->Clone());
}

}  // namespace

const TInstanceObjectClass& TRegionContainerPlaylistItem::ClassInfo() {
  // Only the auto-fill method is declared as a persistent field; the contents and the filler go
  // through the overridden read and write methods.
  static const auto info = TInstanceObjectClass::Declare<TRegionContainerPlaylistItem, TAggregatedPlaylistItem>(
      QStringLiteral("TRegionContainerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("RegionContainer")),
       ClassDescriptionAttribute(QStringLiteral("Region Container")),
       PersistentFieldsAttribute({
           PersistentEnum(&TRegionContainerPlaylistItem::fAutoFillMethod, QStringLiteral("AutoFill"),
                          QStringLiteral("Silence")),
       })});
  return info;
}

TRegionContainerPlaylistItem::TRegionContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TAggregatedPlaylistItem(iInstance) {
  SetItemType(pitContainer);
  fAutoStartNext = true;
}

TRegionContainerPlaylistItem::~TRegionContainerPlaylistItem() {
  MarkDeleting();
}

// Observes the contents that were made while there was no queue. GetOrCreateContent covers those
// made later, so both places are needed for every content to be observed.
std::unique_ptr<TMessageQueue> TRegionContainerPlaylistItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TAggregatedPlaylistItem::CreateMessageQueue();
  for (const Ref<IPlaylist>& content : fContent)
    if (content) queue->BeginObserve(content.Get());
  return queue;
}

// Marking cdPIContent is what makes IncUpdateState recompute the durations after a change inside a
// content playlist.
void TRegionContainerPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TAggregatedPlaylistItem::DoProcessMessage(iMessage);
  if (IsContentChange(iMessage)) AddChanged(cdPIContent);
}

Ref<IPlaylist> TRegionContainerPlaylistItem::GetOrCreateContent(int iRegion) {
  CheckRegion(iRegion);
  Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(iRegion)];
  if (!content) {
    content = MakeRef<TRegionContentPlaylist>(Instance());
    // Container and content lock the same mutex from here on.
    content->SetSharedLock(Mutex());
    if (TMessageQueue* queue = MessageQueue()) queue->BeginObserve(content.Get());
  }
  return content;
}

// An absent content returns early and marks no change. Otherwise observation ends while the
// reference still holds the playlist.
void TRegionContainerPlaylistItem::ClearContent(int iRegion) {
  CheckRegion(iRegion);
  Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(iRegion)];
  if (!content) return;
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(content.Get());
  content = nullptr;
  AddChanged(kAllChanged);
}

void TRegionContainerPlaylistItem::ClearAllContent() {
  for (int region = 1; region <= kLastRegion; ++region) ClearContent(region);
}

// A playlist that was made but is still empty counts as no content. The region is not checked
// here, so callers must stay within the array.
Ref<IPlaylist> TRegionContainerPlaylistItem::FilledContent(int iRegion) const {
  const Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(iRegion)];
  return content && content->GetCount() > 0 ? content : nullptr;
}

bool TRegionContainerPlaylistItem::HasContent(std::uint8_t iRegion) {
  CheckRegion(iRegion);
  TReadGuard guard(*this);
  return static_cast<bool>(FilledContent(iRegion));
}

// Needs an update guard, not a read guard, because asking for a missing region creates its
// playlist. HasContent answers without creating one.
Ref<IPlaylist> TRegionContainerPlaylistItem::GetContent(std::uint8_t iRegion) {
  TUpdateGuard guard(*this);
  return GetOrCreateContent(iRegion);
}

TByteSet TRegionContainerPlaylistItem::GetRegions(std::uint8_t) {
  TReadGuard guard(*this);
  TByteSet regions;
  for (int region = 1; region <= kLastRegion; ++region)
    if (const Ref<IPlaylist> content = FilledContent(region))
      regions |= content->GetRegions(static_cast<std::uint8_t>(region));
  return regions;
}

void TRegionContainerPlaylistItem::IncUpdateState() {
  TAggregatedPlaylistItem::IncUpdateState();
  // Without a content change the durations set earlier still hold, and the walk over all regions
  // is spared.
  if ((PendingChanges() & cdPIContent) == 0) return;
  // Every region counts here, also those beyond the active ones.
  TTimeValue duration = 0;
  TTimeValue effectiveDuration = 0;
  for (int region = 1; region <= kLastRegion; ++region)
    if (const Ref<IPlaylist> content = FilledContent(region)) {
      // The two maxima are independent and may come from different regions: 30 with effective 20,
      // and 25 with effective 25, give 30 and 25.
      duration = std::max(duration, content->GetDuration());
      effectiveDuration = std::max(effectiveDuration, content->GetEffectiveDuration());
    }
  SetContentDurations(duration, effectiveDuration);
}

QString TRegionContainerPlaylistItem::DoErrorCheck() {
  QStringList errors;
  for (int region = 1; region <= kLastRegion; ++region) {
    const Ref<IPlaylist> content = fContent[static_cast<std::size_t>(region)];
    if (!content) continue;
    // Items without an error add nothing, so the result is empty when all of them pass.
    for (int i = 0, count = content->GetCount(); i < count; ++i) {
      const Ref<IPlaylistItem> item = content->GetItem(i);
      const QString error = item->ErrorCheck();
      if (!error.isEmpty()) errors.append(QStringLiteral("%1: %2").arg(item->GetSummary(), error));
    }
  }
  return errors.join(QStringLiteral(", "));
}

void TRegionContainerPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  TAggregatedPlaylistItem::DoTraverse(iCallback);
  for (int region = 1; region <= kLastRegion; ++region)
    if (const Ref<IPlaylist> content = FilledContent(region)) content->Traverse(iCallback);
}

bool TRegionContainerPlaylistItem::GetLayoutInputs(std::vector<TLayoutInput>& oInputs) {
  const TRegionMappingArray mapping = Instance()->GetRegionMapping();
  const int activeRegions = Instance()->GetActiveRegionCount();
  TLayoutInput settings;
  settings.Item = fFiller;
  // The filler's update state goes in as well, so that a change within the same filler item shows
  // in the inputs.
  settings.UpdateState = fFiller ? fFiller->GetUpdateState() : 0;
  // The mapping is written as two hex digits per output, so an output playing region 10
  // contributes "0a".
  settings.Settings = QString::number(int(fAutoFillMethod)) + QLatin1Char(' ') + QString::number(activeRegions) +
                      QLatin1Char(' ') +
                      QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mapping.data()),
                                                     qsizetype(mapping.size()))
                                              .toHex());
  oInputs.push_back(settings);
  for (int region = 1; region <= std::min(activeRegions, kLastRegion); ++region) {
    const Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(region)];
    // Every active region gets a start entry, even without content. It separates the regions, so
    // that moving an item from the end of region 1 to the start of region 2 alters the inputs.
    TLayoutInput start;
    start.Item = content;
    start.Settings = QString::number(region);
    oInputs.push_back(start);
    if (content) AddLayoutInputs(*content, oInputs);
  }
  return true;
}

Ref<IMultiPlaylist> TRegionContainerPlaylistItem::DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist,
                                                                     int& oErrorCount) {
  oErrorCount = 0;
  const TRegionMappingArray mapping = Instance()->GetRegionMapping();
  const bool usesFiller = fFiller && (fAutoFillMethod == afmFillerFadeOut || fAutoFillMethod == afmFillerFadeIn);
  const TTimeValue fillerLength = usesFiller ? fFiller->GetEffectivePlaybackDuration() : 0;
  const int activeRegions = Instance()->GetActiveRegionCount();
  if (activeRegions > kLastRegion) throw ERangeError(Translate("Range check error"));
  // The target lengths come from the full contents, before the blacklist removes anything, so a
  // region that loses items is filled up to the same length as the others.
  TTimeValue longest = 0;
  TTimeValue longestEffective = 0;
  for (int region = 1; region <= activeRegions; ++region)
    if (const Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(region)]) {
      longest = std::max(longest, content->GetDuration());
      longestEffective = std::max(longestEffective, content->GetEffectiveDuration());
    }

  const Ref<IMultiPlaylist> result = CreateMultiPlaylist(Instance());
  for (int region = 1; region <= activeRegions; ++region) {
    const Ref<IPlaylist> list = CreatePlaylist(Instance());
    if (const Ref<IPlaylist>& content = fContent[static_cast<std::size_t>(region)]) list->Assign(content);
    // Errors are counted before the blacklist is applied, so blacklisted items are still part of
    // the count.
    oErrorCount += list->GetErrorCount();
    if (iBlacklist)
      for (int i = 0, count = iBlacklist->GetCount(); i < count; ++i)
        for (int at; (at = list->IndexOf(iBlacklist->GetItem(i))) >= 0;) list->Delete(at);
    if (usesFiller)
      while (fillerLength > 0 && list->GetEffectiveDuration() + fillerLength < longestEffective)
        list->Add(CloneItem(fFiller));
    const TTimeValue gap = longestEffective - list->GetEffectiveDuration();
    // Sums of floating-point times can differ by a rounding error; up to 1e-12 counts as no gap.
    const bool hasGap = std::fabs(gap) > 1e-12;
    TTimeValue extraOffset = 0;
    if (hasGap) {
      if (fAutoFillMethod == afmSilence && list->GetCount() > 1) {
        // Spreads the missing time over the joins between items: 4 items lasting 70 against a
        // longest of 100 get 30 / 3 = 10 each. A single item has no join, which would mean
        // dividing by zero.
        extraOffset = (longest - list->GetDuration()) / (list->GetCount() - 1);
      } else if (fAutoFillMethod == afmFillerFadeOut && fFiller) {
        const Ref<IPlaylistItem> last = CloneItem(fFiller);
        // Plays the filler's beginning and fades out when the gap is used up: with cue in at 2 and
        // a gap of 5, fade out is at 7.
        last->SetCuePosition(ptFadeOut, last->GetCuePosition(ptCueIn) + gap);
        list->Add(last);
      } else if (fAutoFillMethod == afmFillerFadeIn && fFiller) {
        const Ref<IPlaylistItem> last = CloneItem(fFiller);
        const TTimeValue end = last->GetEffectivePlaybackEnd();
        // Plays the filler's end instead: an end of 180 and a gap of 5 put cue in at 175 and fade
        // in at 177. With a gap of 1, fade in is held at the end, 180, rather than 181. Cue in
        // never drops below 0.
        const TTimeValue cueIn = std::max(end - gap, 0.0);
        last->SetCuePosition(ptCueIn, cueIn);
        last->SetCuePosition(ptFadeIn, std::min(cueIn + 2.0, end));
        list->Add(last);
      }
    }
    // The mapping is indexed by output and holds the content region. One region can therefore feed
    // several outputs, each with its own AddPlaylist call, and an unmapped region is added to
    // none.
    for (int output = 0; output < static_cast<int>(mapping.size()); ++output)
      if (mapping[static_cast<std::size_t>(output)] == region)
        result->AddPlaylist(list, 0, true, static_cast<std::uint8_t>(output), 0, extraOffset, iBlacklist);
  }
  return result;
}
