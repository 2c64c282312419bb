// The second pass: the fills whose length is known only once the rest of the hour is in place.
#include "DB/TDBPlaylistGenerator.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/TDBGeneratorPlaceholders.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/InstanceTools.h"

#include <cmath>
#include <vector>

namespace {

// A fill never takes more picks than this, whatever its target.
constexpr int kFillPickLimit = 240;

// A dummy item hard-timed at the time of day of iTime: it holds the start or the end of the hour
// while the fills are measured.
Ref<IPlaylistItem> HourMarker(const Ref<IInstanceData>& iInstance, TDateTime iTime) {
  const Ref<IPlaylistItem> result = CreateDummyPlaylistItem(iInstance);
  result->SetTiming(timHard);
  result->SetFixTime(iTime - std::trunc(iTime));
  return result;
}

}  // namespace

bool TDBPlaylistGenerator::FillGoesOn(const Ref<IPlaylist>& iSelection, double iTarget) {
  return iSelection->GetEffectiveDuration() < iTarget && iSelection->GetEndTime() != -1.0;
}

void TDBPlaylistGenerator::MakeFills(const Ref<IPlaylist>& iResult, const Ref<IPlaylist>& iSelection) {
  bool startMarker = false;
  if (iResult->GetCount() > 0) {
    const TTiming first = iResult->GetItem(0)->GetTiming();
    if (first != timHard && first != timSoft) {
      iResult->Insert(0, HourMarker(fInstance, fCurrentSlot));
      startMarker = true;
    }
  }
  bool endMarker = false;
  for (int i = 0; i < iResult->GetCount();) {
    const Ref<IHandleLaterPlaylistItem> placeholder = Supports<IHandleLaterPlaylistItem>(iResult->GetItem(i));
    if (!placeholder) {
      ++i;
      continue;
    }
    endMarker = i == iResult->GetCount() - 1;
    if (endMarker) iResult->Add(HourMarker(fInstance, fCurrentSlot + kOneHour));
    iResult->Delete(i);
    const Ref<IDBTemplateItem> item = placeholder->GetTemplateItem();
    iSelection->Clear();
    // The target is read here too: a fill that cannot learn its length fails alone.
    try {
      const double target =
          item->GetInfinite()
              ? iResult->GetMetadata(i)->GetCalculatedDuration(cdtUnderrun) + item->GetExtraDuration()
              : item->GetDuration();
      if (Supports<IMusicFillDBTemplateItem>(item))
        FillMusic(item, target, iSelection);
      else
        FillRandom(item, target, iSelection);
    } catch (const std::exception& error) {
      AddToSelection(iSelection, fContext.CreateErrorItem(QString::fromUtf8(error.what()), {}));
      SaveExceptionBugReport(fInstance, error);
    }
    if (iSelection->GetCount() > 0) FinishSelection(iSelection, item);
    iResult->InsertList(i, iSelection, true);
  }
  if (startMarker) iResult->Delete(0);
  if (endMarker) iResult->Delete(iResult->GetCount() - 1);
}

void TDBPlaylistGenerator::FillRandom(const Ref<IDBTemplateItem>& iItem, double iTarget,
                                      const Ref<IPlaylist>& iSelection) {
  const Ref<IRandomFillDBTemplateItem> fill = Supports<IRandomFillDBTemplateItem>(iItem);
  for (int picks = 0; FillGoesOn(iSelection, iTarget);) {
    Ref<IPlaylistItem> opener, item, closer;
    PickFromFolder(fill->GetFolder(), fill->GetRecursive(), fill->GetItemType(), fill->GetAttributes(), fCurrentSlot,
                   item, opener, closer);
    AddWithOpenerAndCloser(iSelection, opener, item, closer);
    if (++picks == kFillPickLimit) {
      AddToSelection(iSelection, fContext.CreateErrorItem(QStringLiteral("Fill limit reached, giving up"), {}));
      break;
    }
  }
}

void TDBPlaylistGenerator::FillMusic(const Ref<IDBTemplateItem>& iItem, double iTarget,
                                     const Ref<IPlaylist>& iSelection) {
  EnsureMusicTemplate(fCurrentMusicTemplateID);
  const int block = Supports<IMusicFillDBTemplateItem>(iItem)->GetBlock();
  // The entry index of each pick of the current cycle, in the order the picks stand in the fill.
  std::vector<int> positions;
  int cycleStart = 0;
  for (int picks = 0; FillGoesOn(iSelection, iTarget);) {
    TMusicPick pick;
    if (!PickFromMusicBlock(block, true, false, true, pick)) break;
    if (pick.NewCycle) {
      cycleStart = iSelection->GetCount();
      positions.clear();
    }
    std::size_t place = positions.size();
    if (pick.RandomPlace) {
      place = static_cast<std::size_t>(fRandom.Random(static_cast<int>(positions.size()) + 1));
    } else {
      for (std::size_t k = 0; k < positions.size(); ++k)
        if (positions[k] > pick.ConfigIndex) {
          place = k;
          break;
        }
    }
    positions.insert(positions.begin() + static_cast<std::ptrdiff_t>(place), pick.ConfigIndex);
    // Every pick takes three places; a missing opener or closer holds its place until the end.
    const int index = cycleStart + 3 * static_cast<int>(place);
    if (pick.Opener)
      InsertIntoSelection(iSelection, index, pick.Opener);
    else
      iSelection->Insert(index, MakeRef<TAutoRemovePlaylistItem>(fInstance));
    InsertIntoSelection(iSelection, index + 1, pick.Item);
    if (pick.Closer)
      InsertIntoSelection(iSelection, index + 2, pick.Closer);
    else
      iSelection->Insert(index + 2, MakeRef<TAutoRemovePlaylistItem>(fInstance));
    if (++picks == kFillPickLimit) {
      AddToSelection(iSelection, fContext.CreateErrorItem(QStringLiteral("Fill limit reached, giving up"), {}));
      break;
    }
  }
  for (int i = iSelection->GetCount() - 1; i >= 0; --i)
    if (Supports<IAutoRemovePlaylistItem>(iSelection->GetItem(i))) iSelection->Delete(i);
  InsertTransitions(iSelection, MusicTransitionRules());
}
