/*
 * Flattens the content of a container into one multi-playlist, keeps that with its durations, and
 * builds the audio sources that play it. A content change ends in IncUpdateState, which lays out
 * again only when the layout inputs differ from those last used; GetCachedMultiPlaylist makes a
 * dropped flattening again on demand. BuildSource leaves the cache aside: it opens the files
 * first, then flattens once in full for the durations and once without the failed files for
 * playing.
 */
#include "Playlist/TAggregatedPlaylistItem.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Logging/ILogger.h"

#include <atomic>

const TInstanceObjectClass& TAggregatedPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAggregatedPlaylistItem, TCueablePlaylistItem>(
      QStringLiteral("TAggregatedPlaylistItem"), {});
  return info;
}

TAggregatedPlaylistItem::TAggregatedPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TCueablePlaylistItem(iInstance) {}

TAggregatedPlaylistItem::~TAggregatedPlaylistItem() = default;

namespace {

// One count for all containers of the process, atomic because they may be flattened on different
// threads.
std::atomic<std::int64_t> gContentFlattenings{0};

}  // namespace

std::int64_t TAggregatedPlaylistItem::FlatteningCount() { return gContentFlattenings.load(); }

Ref<IMultiPlaylist> TAggregatedPlaylistItem::Flatten(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) {
  // Relaxed order is enough, as no other data depends on the counter.
  gContentFlattenings.fetch_add(1, std::memory_order_relaxed);
  return DoGetMultiPlaylist(iBlacklist, oErrorCount);
}

Ref<IMultiPlaylist> TAggregatedPlaylistItem::GetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) {
  TReadGuard guard(*this);
  oErrorCount = 0;
  return Flatten(iBlacklist, oErrorCount);
}

Ref<IMultiPlaylist> TAggregatedPlaylistItem::GetCachedMultiPlaylist() {
  TReadGuard guard(*this);
  // If flattening throws, the cache stays null and the next reader tries again. The error count is
  // not kept.
  if (!fCachedMultiplaylist) {
    int errorCount = 0;
    fCachedMultiplaylist = Flatten(nullptr, errorCount);
  }
  return fCachedMultiplaylist;
}

bool TAggregatedPlaylistItem::IsContentEmpty() {
  TReadGuard guard(*this);
  return GetCachedMultiPlaylist()->GetCount() == 0;
}

// Only marks the content as changed; IncUpdateState looks for that mark and does the layout.
void TAggregatedPlaylistItem::TakeContentChange() {
  TUpdateGuard guard(*this);
  AddChanged(cdPIContent);
}

void TAggregatedPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TCueablePlaylistItem::AssignFields(iSource, iCopy);
  auto* source = dynamic_cast<TAggregatedPlaylistItem*>(iSource->GetImplementor());
  // Another container class may lay out the same items differently, so durations are taken over
  // only between objects of exactly the same class.
  if (!source || &source->ClassType() != &ClassType()) return;
  TReadGuard guard(*source);
  // Durations of a source whose layout failed may be stale: the copy lays out on its own.
  if (!source->fDurationsCurrent) return;
  fEffectiveDuration = source->fEffectiveDuration;
  // Held apart from the cache until IncUpdateState sees the content change. Where copies do not
  // share layouts this is null: the durations are still taken over, and the flattening is made
  // when first read.
  fCopiedLayout = LaysOutCopies() ? source->fCachedMultiplaylist : nullptr;
  fDurationsCopied = true;
}

void TAggregatedPlaylistItem::IncUpdateState() {
  TCueablePlaylistItem::IncUpdateState();
  if ((PendingChanges() & cdPIContent) == 0) return;
  // A change inside reaches every container above it; most leave their layouts as they were.
  std::vector<TLayoutInput> inputs;
  // When the inputs cannot be told, nothing can be compared and each content change lays out
  // again.
  const bool known = GetLayoutInputs(inputs);
  if (fDurationsCopied) {
    // The copied durations serve one content change only; later ones go through the comparison
    // below.
    fDurationsCopied = false;
    fCachedMultiplaylist = std::move(fCopiedLayout);
    // Records this container's own inputs, not the source's, so later comparisons are made against
    // its own items.
    fCachedLayoutInputs = known ? std::move(inputs) : std::vector<TLayoutInput>{};
    fDurationsCurrent = true;
    return;
  }
  // Durations laid out from the same inputs are current; a flattening not yet made again after a
  // copy is made when it is read.
  if (known && !fCachedLayoutInputs.empty() && inputs == fCachedLayoutInputs) return;
  // Cleared before the new layout, so that a failure leaves no inputs behind that would make the
  // next change look already laid out. Empty inputs never count as unchanged, so a container
  // without items also comes through here each time.
  fCachedLayoutInputs.clear();
  fCachedMultiplaylist = nullptr;
  // Content that cannot be laid out (an item the multi-playlist refuses) must not break the update
  // that reports it: the durations stay, and the next reader of the flattening gets the error.
  TTimeValue duration = 0;
  TTimeValue effectiveDuration = 0;
  try {
    // Where the durations can be had without flattening, the cache stays null until someone reads
    // it.
    if (!GetLaidOutDurations(duration, effectiveDuration)) {
      const Ref<IMultiPlaylist> multi = GetCachedMultiPlaylist();
      duration = multi->GetDuration();
      effectiveDuration = multi->GetEffectiveDuration();
    }
  } catch (const Exception&) {
    fCachedMultiplaylist = nullptr;
    // Also keeps AssignFields from handing the old durations to a copy.
    fDurationsCurrent = false;
    return;
  }
  // Stored only after the layout has succeeded, and before SetContentDurations opens an update of
  // its own.
  if (known) fCachedLayoutInputs = std::move(inputs);
  fDurationsCurrent = true;
  SetContentDurations(duration, effectiveDuration);
}

bool TAggregatedPlaylistItem::IsContentAsLaidOut() {
  // Without recorded inputs there is no layout to compare with, so the answer is no.
  if (!LaysOutCopies() || fCachedLayoutInputs.empty()) return false;
  std::vector<TLayoutInput> inputs;
  return GetLayoutInputs(inputs) && inputs == fCachedLayoutInputs;
}

void TAggregatedPlaylistItem::AddLayoutInputs(IPlaylist& iContent, std::vector<TLayoutInput>& ioInputs) {
  for (int i = 0, count = iContent.GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = iContent.GetItem(i);
    TLayoutInput input;
    input.Item = item;
    // Error items and items that are not cueable still get an entry, with the other fields left at
    // their defaults, so adding, removing or moving one changes the inputs too.
    input.Error = Supports<IErrorPlaylistItem>(item) != nullptr;
    if (!input.Error && item->IsCueable()) {
      input.Padding = item->GetPadding();
      input.CueIn = item->GetEffectiveCuePosition(ptCueIn);
      input.PlaybackDuration = item->GetEffectivePlaybackDuration();
      input.Duration = item->GetDuration();
      // For a nested container its flattening is part of the input; reading it here makes it if it
      // was dropped.
      if (const Ref<IAggregatedPlaylistItem> inner = Supports<IAggregatedPlaylistItem>(item))
        input.Layout = inner->GetCachedMultiPlaylist();
    }
    ioInputs.push_back(input);
  }
}

void TAggregatedPlaylistItem::SetContentDurations(TTimeValue iDuration, TTimeValue iEffectiveDuration) {
  TUpdateGuard guard(*this);
  SetDuration(iDuration);
  // SetDuration has already dealt with the plain duration; cdPIDuration is added here only for a
  // new effective one.
  if (fEffectiveDuration == iEffectiveDuration) return;
  fEffectiveDuration = iEffectiveDuration;
  AddChanged(cdPIDuration);
}

TCuePositions TAggregatedPlaylistItem::GetCuePositions() {
  TCuePositions positions = TCueablePlaylistItem::GetCuePositions();
  // A start-next position of 0 counts as not set. With an effective duration of 180 it becomes
  // 180, while a position of 170 set by hand stays. The filled-in value is only returned, not
  // stored.
  if (fAutoStartNext && positions[ptStartNext] == 0) positions[ptStartNext] = fEffectiveDuration;
  return positions;
}

std::vector<Ref<IAudioSource>> TAggregatedPlaylistItem::PreOpenFiles(const TPlaybackDeviceArray& iDevices,
                                                                      const Ref<IPlaylist>& iBlacklist) {
  // The files are collected first, so that the slow opening happens after the traversal has ended.
  std::vector<Ref<IPlaylistItem>> files;
  Traverse([&files](const Ref<IPlaylistItem>& iItem) {
    if (Supports<IFilePlaylistItem>(iItem)) files.push_back(iItem);
  });
  const bool failsafe = GetOptions().Contains(pioFailsafeContainerPlayback);
  std::vector<Ref<IAudioSource>> sources;
  for (const Ref<IPlaylistItem>& file : files) {
    try {
      const Ref<IAudioSource> source = file->BuildSource(iDevices);
      // The duration found on opening replaces the item's own before BuildSource flattens, so the
      // layout is made with it.
      file->SetDuration(source->GetDuration());
      sources.push_back(source);
    } catch (const Exception& error) {
      // Without the failsafe option the first file that does not open ends the whole build.
      if (!failsafe) throw;
      Instance()->GetLogger()->SystemLog(
          lcWarning, FormatText(Translate("Error opening %s: %s"), {file->GetSummary(), error.Message()}), false);
      // Files on this list are left out of the flattening that is played.
      iBlacklist->Add(file);
    }
  }
  return sources;
}

Ref<IAudioSource> TAggregatedPlaylistItem::BuildSource(const TPlaybackDeviceArray& iDevices) {
  // Checked first because iDevices.front() is used further down.
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  const Ref<IPlaylist> blacklist = CreatePlaylist(Instance());
  // Opening files takes long: the item's lock (the lock of its playlist) is not held meanwhile.
  const std::vector<Ref<IAudioSource>> preOpened = PreOpenFiles(iDevices, blacklist);
  Ref<IMultiPlaylist> whole;
  Ref<IMultiPlaylist> playing;
  int errorCount = 0;
  {
    // One guard spans both flattenings, so they are made from the same content.
    TReadGuard guard(*this);
    whole = Flatten(nullptr, errorCount);
    // Errors of the full flattening are not counted; the warning depends on the one that plays.
    errorCount = 0;
    playing = Flatten(blacklist, errorCount);
  }
  // The durations count the files that did not open too.
  SetContentDurations(whole->GetDuration(), whole->GetEffectiveDuration());
  // Also reached when the container has items but none of them is left to play, for instance after
  // every file failed to open. The durations are already updated by then.
  if (playing->GetCount() == 0) throw EContainerIsEmpty(Translate("Container is empty."));
  Ref<IAudioSource> result;
  // A device that handles several regions gets one source for all of them; otherwise each region
  // needs a source of its own.
  if (PlaybackDeviceCapabilitiesOf(iDevices.front()).Contains(pdcMultiRegion))
    result = MultiSourceBuilderOf(iDevices.front())->BuildMultiRegionSource(Ref<IPlaylistItem>(this), playing, false);
  else
    result = BuildRegionSources(iDevices, playing);
  // The container plays but is marked with a warning because something was left out.
  if (blacklist->GetCount() > 0 || errorCount > 0) result->SetOptions(result->GetOptions() + TAudioSourceOptions{asoWarning});
  return result;
}

Ref<IAudioSource> TAggregatedPlaylistItem::BuildRegionSources(const TPlaybackDeviceArray& iDevices,
                                                              const Ref<IMultiPlaylist>& iItems) {
  const TByteSet regions = iItems->GetRegions();
  const int activeRegions = Instance()->GetActiveRegionCount();
  // This is the instance's option for the region sources, separate from the item's own option that
  // PreOpenFiles checks.
  const bool failsafe = Instance()->GetOptions().Contains(goFailsafeContainers);
  TAudioSourceArray sources;
  for (int region = 0; region < static_cast<int>(regions.size()); ++region) {
    if (!regions.test(static_cast<std::size_t>(region))) continue;
    // Regions beyond the active ones (or the devices given) play muted; without a device
    // configuration there is no muted device, and the builder's lookup names the fault.
    const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
    // Both conditions must hold for a real device. With 2 active regions and 2 devices, regions 0
    // and 1 get theirs, while region 2 passes the first test but has no device and plays muted.
    const Ref<IPlaybackDevice> device = region <= activeRegions && region < static_cast<int>(iDevices.size())
                                            ? iDevices[static_cast<std::size_t>(region)]
                                        : config ? config->GetNoAudioPlaybackDevice()
                                                 : Ref<IPlaybackDevice>();
    // Limits each source to one region, although all of them are built from the same flattened
    // items.
    TByteSet only;
    only.set(static_cast<std::size_t>(region));
    const Ref<IAudioSource> source =
        MultiSourceBuilderOf(device)->BuildMultiSource(Ref<IPlaylistItem>(this), iItems, only, failsafe);
    source->SetRegion(static_cast<std::uint8_t>(region));
    sources.push_back(source);
  }
  // A single region needs no grouping. Several sources are put under one TSlaveAudioSource, which
  // takes the first device's ID and the full duration of the items.
  if (sources.size() == 1) return sources.front();
  return MakeRef<TSlaveAudioSource>(Instance(), Ref<IPlaylistItem>(this), iDevices.front()->GetID(),
                                    iItems->GetDuration(), std::move(sources));
}
