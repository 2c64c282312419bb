// The error check of a playlist's items. Checking an item opens its audio, which takes long (a file
// on a slow share, a stream); the playing playlist shares its lock with the playback, so each item
// is checked as a copy outside the lock, and only the results are written back under it.
#include "Playlist/TPlaylist.h"

#include "Playlist/TPlaylistItemMetadata.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QHash>

struct TPlaylist::TItemErrorCheck {
  Ref<IPlaylistItem> Item;
  Ref<IPlaylistItem> Copy;
  QString Summary;
  TTimeValue DurationBefore = 0;
  QString Error;
};

std::vector<TPlaylist::TItemErrorCheck> TPlaylist::CopiesToCheck(int iFirst, int iCount) {
  TReadGuard guard(*this);
  if (iCount < 0) iCount = static_cast<int>(fEntries.size()) - iFirst;
  std::vector<TItemErrorCheck> checks;
  checks.reserve(static_cast<std::size_t>(iCount));
  for (int i = iFirst; i < iFirst + iCount; ++i) {
    const Ref<IPlaylistItem>& item = fEntries[i].Item;
    const Ref<IPlaylistItem> copy = Supports<IPlaylistItem>(item->Clone());
    checks.push_back({item, copy, item->GetSummary(), copy->GetDuration(), {}});
  }
  return checks;
}

void TPlaylist::ApplyErrorChecks(const std::vector<TItemErrorCheck>& iChecks, std::size_t iCount) {
  // One update: the flags end in one timing pass and one change message.
  TUpdateGuard guard(*this);
  QHash<const IPlaylistItem*, int> entries;
  for (int i = 0, count = int(fEntries.size()); i < count; ++i) entries.insert(fEntries[i].Item.Get(), i);
  for (std::size_t i = 0; i < iCount; ++i) {
    const TItemErrorCheck& check = iChecks[i];
    // An entry removed meanwhile has nothing to flag; a duration measured by the check goes to the
    // item only when the check measured it (an edit made meanwhile is kept otherwise).
    const int index = entries.value(check.Item.Get(), -1);
    if (index < 0) continue;
    // Deferred metadata have no error flag to clear.
    if (!fEntries[index].Metadata && check.Error.isEmpty()) continue;
    SetErrorFlag(EntryMetadata(index), !check.Error.isEmpty());
    if (check.Copy->GetDuration() != check.DurationBefore) check.Item->SetDuration(check.Copy->GetDuration());
  }
}

QString TPlaylist::ErrorCheckItem(int iIndex) {
  std::vector<TItemErrorCheck> checks;
  {
    TReadGuard guard(*this);
    CheckIndex(iIndex, false);
    checks = CopiesToCheck(iIndex, 1);
  }
  checks[0].Error = checks[0].Copy->ErrorCheck();
  ApplyErrorChecks(checks, 1);
  return checks[0].Error;
}

int TPlaylist::ErrorCheck(const Ref<IStrings>& iMessages, const Ref<IProgressIndicator>& iProgressIndicator) {
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgressIndicator);
  std::vector<TItemErrorCheck> checks = CopiesToCheck(0, -1);
  progress->SetMax(static_cast<std::int64_t>(checks.size()));
  progress->StartProgress();
  struct TStopProgress {
    IProgressIndicator& Progress;
    ~TStopProgress() { Progress.StopProgress(); }
  } stop{*progress};
  int count = 0;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (progress->WasCanceled()) {
      // The entries checked before the cancellation keep their flags.
      ApplyErrorChecks(checks, i);
      throw EAbort(Translate("Aborted"));
    }
    TItemErrorCheck& check = checks[i];
    progress->SetCurrentItem(check.Summary);
    check.Error = check.Copy->ErrorCheck();
    if (!check.Error.isEmpty()) {
      const QString line = check.Summary + QStringLiteral(": ") + check.Error;
      progress->AddMessage(line);
      if (iMessages) iMessages->Add(line);
      ++count;
    }
    progress->StepIt();
  }
  ApplyErrorChecks(checks, checks.size());
  return count;
}
