#include "Playlist/TMultiPlaylist.h"

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TMultiPlaylistItemMetadata.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void RaiseItemNotCueable(const Ref<IPlaylistItem>& iItem) {
  throw EMessage(FormatText(Translate("Item '%s' is not cueable."), {iItem->GetSummary()}));
}

// The start of an item's audio that a multi-playlist lines up: its effective cue-in.
TTimeValue MultiPlaylistCueIn(IPlaylistItem& iItem) {
  return iItem.IsCueable() ? iItem.GetEffectiveCuePosition(ptCueIn) : 0;
}

// The rules of the add operations, for any taker of the entries they lay out: iTake(item, offset,
// region, level) gets each entry in order.
template <class TTake>
class TLayout {
public:
  explicit TLayout(const TTake& iTake) : fTake(iTake) {}

  // One entry, or with iExpand the content of an aggregated item one level deeper.
  void Entry(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion, int iLevel) {
    if (iExpand)
      if (const Ref<IAggregatedPlaylistItem> aggregated = Supports<IAggregatedPlaylistItem>(iItem)) {
        // Its cached flattening: laying it out anew would lay out everything inside it again, for
        // every level above it.
        Multi(*aggregated->GetCachedMultiPlaylist(), iOffset, true, iRegion, iLevel + 1);
        return;
      }
    fTake(iItem, iOffset, iRegion, iLevel);
  }

  void Playlist(IPlaylist& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion, int iLevel,
                TTimeValue iExtraOffset, const Ref<IPlaylist>& iBlacklist) {
    TReadGuard sourceGuard(iList);
    TTimeValue offset = iOffset;
    for (int i = 0, count = iList.GetCount(); i < count; ++i) {
      const Ref<IPlaylistItem> item = iList.GetItem(i);
      if (Supports<IErrorPlaylistItem>(item) || (iBlacklist && iBlacklist->Contains(item))) continue;
      if (!item->IsCueable()) RaiseItemNotCueable(item);
      const TTimeValue padding = item->GetPadding();
      const TTimeValue cueIn = MultiPlaylistCueIn(*item);
      if (padding <= 0) {
        Entry(item, offset - cueIn, iExpand, iRegion, iLevel);
        offset += item->GetEffectivePlaybackDuration() + iExtraOffset;
      } else {
        Entry(item, offset + padding - cueIn, iExpand, iRegion, iLevel);
      }
    }
  }

  void Multi(IMultiPlaylist& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion, int iLevel) {
    TReadGuard sourceGuard(iList);
    for (int i = 0, count = iList.GetCount(); i < count; ++i) {
      const Ref<IPlaylistItem> item = iList.GetItem(i);
      if (!item->IsCueable()) RaiseItemNotCueable(item);
      Entry(item, iOffset + iList.GetMultiMetadata(i)->GetOffset(), iExpand, iRegion, iLevel);
    }
  }

private:
  const TTake& fTake;
};

// The duration and effective duration of a layout, taken in entry by entry: the latest fade end
// (for an item that is not cueable, the end of its audible duration) and the latest effective
// playback end, each from the entry's offset.
struct TLayoutEnds {
  TTimeValue Duration = 0;
  TTimeValue EffectiveDuration = 0;

  void Take(IPlaylistItem& iItem, TTimeValue iOffset) {
    // Any item may be added by AddItem; only cueable ones have a fade end.
    const TTimeValue end = iItem.IsCueable() ? iItem.GetFadeEnd() : iItem.GetAudibleDuration();
    Duration = std::max(Duration, iOffset + end);
    EffectiveDuration = std::max(EffectiveDuration, iOffset + iItem.GetEffectivePlaybackEnd());
  }
};

}  // namespace

const TInstanceObjectClass& TMultiPlaylist::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMultiPlaylist, TPlaylist>(
      QStringLiteral("TMultiPlaylist"), {PersistentXMLNodeNameAttribute(QStringLiteral("MultiPlaylist"))});
  return info;
}

TMultiPlaylist::TMultiPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TPlaylist(iInstance, iOwnsObjects) {}

Ref<IInterface> TMultiPlaylist::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TMultiPlaylistItemMetadata>(Instance(), this);
}

TMultiPlaylistItemMetadata& TMultiPlaylist::MultiMetadata(int iIndex) const {
  return static_cast<TMultiPlaylistItemMetadata&>(*Entries()[iIndex].Metadata);
}

Ref<IMultiPlaylistItemMetadata> TMultiPlaylist::GetMultiMetadata(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Ref<IMultiPlaylistItemMetadata>(&MultiMetadata(iIndex));
}

TByteSet TMultiPlaylist::GetRegions() {
  TReadGuard guard(*this);
  TByteSet regions;
  for (int i = 0, count = static_cast<int>(Entries().size()); i < count; ++i) {
    const int region = MultiMetadata(i).fRegion;
    if (region >= 0 && region < static_cast<int>(regions.size())) regions.set(static_cast<std::size_t>(region));
  }
  return regions;
}

void TMultiPlaylist::CalculateTimes(TDateTime) {
  TLayoutEnds ends;
  for (int i = 0, count = static_cast<int>(Entries().size()); i < count; ++i)
    ends.Take(*Entries()[i].Item, MultiMetadata(i).fOffset);
  fDuration = ends.Duration;
  fEffectiveDuration = ends.EffectiveDuration;
}

std::pair<TTimeValue, TTimeValue> TMultiPlaylist::LaidOutDurations(IPlaylist& iList) {
  TLayoutEnds ends;
  const auto take = [&ends](const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, std::uint8_t, int) {
    ends.Take(*iItem, iOffset);
  };
  TLayout(take).Playlist(iList, 0, true, 0, 0, 0, nullptr);
  return {ends.Duration, ends.EffectiveDuration};
}

void TMultiPlaylist::AppendEntry(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, std::uint8_t iRegion,
                                 int iLevel) {
  // The entry's own metadata takes the place in the layout: one made to be copied into it cost a
  // second object and an update of the entry's with its change message.
  TMultiPlaylistItemMetadata& metadata = MultiMetadata(Add(iItem));
  metadata.fOffset = iOffset;
  metadata.fRegion = iRegion;
  metadata.fLevel = iLevel;
}

void TMultiPlaylist::AddItem(const Ref<IPlaylistItem>& iItem, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion,
                             int iLevel, const Ref<IPlaylist>& iBlacklist) {
  TUpdateGuard guard(*this);
  if (iBlacklist && iBlacklist->Contains(iItem)) return;
  TLayout(Appender()).Entry(iItem, iOffset, iExpand, iRegion, iLevel);
}

void TMultiPlaylist::AddPlaylist(const Ref<IPlaylist>& iList, TTimeValue iOffset, bool iExpand, std::uint8_t iRegion,
                                 int iLevel, TTimeValue iExtraOffset, const Ref<IPlaylist>& iBlacklist) {
  TUpdateGuard guard(*this);
  TLayout(Appender()).Playlist(*iList, iOffset, iExpand, iRegion, iLevel, iExtraOffset, iBlacklist);
}

void TMultiPlaylist::AddMultiPlaylist(const Ref<IMultiPlaylist>& iList, TTimeValue iOffset, bool iExpand,
                                      std::uint8_t iRegion, int iLevel, const Ref<IPlaylist>&) {
  TUpdateGuard guard(*this);
  TLayout(Appender()).Multi(*iList, iOffset, iExpand, iRegion, iLevel);
}

Ref<IStrings> TMultiPlaylist::CreateCueSheet(const QString& iFilename, TTimeValue iMinCueIn, const TByteSet& iRegions,
                                             const TPlaylistItemTypes& iItemTypes) {
  TReadGuard guard(*this);
  const Ref<IStrings> sheet = MakeRef<TStringsAdapter>();
  const QFileInfo file(iFilename);
  QString type = file.suffix().toUpper();
  if (type == QStringLiteral("WAV")) type = QStringLiteral("WAVE");
  sheet->Add(QStringLiteral("FILE \"%1\" %2").arg(file.fileName(), type));
  int track = 0;
  for (int i = 0, count = static_cast<int>(Entries().size()); i < count; ++i) {
    IPlaylistItem& item = *Entries()[i].Item;
    const TMultiPlaylistItemMetadata& metadata = MultiMetadata(i);
    if (!iItemTypes.Contains(item.GetItemType())) continue;
    if (metadata.fRegion < 0 || metadata.fRegion > 255 || !iRegions.test(static_cast<std::size_t>(metadata.fRegion)))
      continue;
    const TTimeValue position = std::max(0.0, MultiPlaylistCueIn(item) + metadata.fOffset - iMinCueIn);
    // Minutes, seconds and frames from one rounded count of milliseconds, so that they agree.
    const auto milliseconds = static_cast<long long>(std::llround(position * 1000));
    const auto frame = (milliseconds % 1000) * 75 / 1000;
    sheet->Add(QStringLiteral("  TRACK %1 AUDIO").arg(++track, 2, 10, QLatin1Char('0')));
    sheet->Add(QStringLiteral("    TITLE \"%1\"").arg(item.GetTitle()));
    sheet->Add(QStringLiteral("    PERFORMER \"%1\"").arg(item.GetArtist()));
    sheet->Add(QStringLiteral("    INDEX 01 %1:%2:%3")
                   .arg(milliseconds / 60000, 2, 10, QLatin1Char('0'))
                   .arg(milliseconds / 1000 % 60, 2, 10, QLatin1Char('0'))
                   .arg(frame, 2, 10, QLatin1Char('0')));
  }
  return sheet;
}
