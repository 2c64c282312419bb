/*
 * Flattens the container's content into one sequence of hooks, framed by an opener and a closer
 * and divided by sweepers, and hands it over as a multi-playlist. The three framing items are set
 * on construction or taken over from a source in AssignFields, and each flattening plays clones of
 * them. GetLayoutInputs lists what the sequence is made from, so a new influence on
 * DoGetMultiPlaylist has to be reported there too.
 */
#include "Playlist/THookContainerPlaylistItem.h"

#include "Playlist/HookItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"

namespace {

Ref<IPlaylistItem> RepositoryItem(const Ref<IInstanceData>& iInstance, TRepositoryItem iItem) {
  return Supports<IPlaylistItem>(iInstance->GetRepositoryItem(iItem));
}

// Each place in a sequence needs its own item: with four songs the one sweeper is cloned three
// times.
Ref<IPlaylistItem> CloneItem(const Ref<IPlaylistItem>& iItem) {
  return Supports<IPlaylistItem>(iItem->Clone());
}

}  // namespace

const TInstanceObjectClass& THookContainerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THookContainerPlaylistItem, TBaseContainerPlaylistItem>(
      QStringLiteral("THookContainerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("HookContainer")),
       ClassDescriptionAttribute(QStringLiteral("Hook Container"))});
  return info;
}

THookContainerPlaylistItem::THookContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : THookContainerPlaylistItem(iInstance, RepositoryItem(iInstance, riHookOpener),
                                 RepositoryItem(iInstance, riHookSweeper), RepositoryItem(iInstance, riHookCloser)) {}

THookContainerPlaylistItem::THookContainerPlaylistItem(const Ref<IInstanceData>& iInstance, Ref<IPlaylistItem> iOpener,
                                                       Ref<IPlaylistItem> iSweeper, Ref<IPlaylistItem> iCloser)
    : TBaseContainerPlaylistItem(iInstance),
      fOpenerItem(std::move(iOpener)),
      fSweeperItem(std::move(iSweeper)),
      fCloserItem(std::move(iCloser)) {
  SetTitle(Translate("Hook Container"));
  fInnerFadeDuration = 1.0;
  // Added to the options already set, so the inherited defaults stay.
  SetOptions(GetOptions() + TPlaylistItemOptions{pioNoLogging});
}

void THookContainerPlaylistItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  // Only the references are taken over, which is enough because the framing items are cloned
  // before they are played. The guard ends with this block, so the source is not locked by it
  // during the inherited assignment.
  if (auto* source = dynamic_cast<THookContainerPlaylistItem*>(iSource->GetImplementor())) {
    TReadGuard guard(*source);
    fOpenerItem = source->fOpenerItem;
    fSweeperItem = source->fSweeperItem;
    fCloserItem = source->fCloserItem;
  }
  TBaseContainerPlaylistItem::AssignFields(iSource, iCopy);
}

Ref<IMultiPlaylist> THookContainerPlaylistItem::DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist,
                                                                   int& oErrorCount) {
  oErrorCount = 0;
  std::vector<Ref<IPlaylistItem>> songs;
  for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
    // Tested before the error check, so a blacklisted error item is left out without being
    // counted.
    if (iBlacklist && iBlacklist->Contains(item)) continue;
    // An error item has nothing to hook: it is left out and counted, as a plain container does.
    if (Supports<IErrorPlaylistItem>(item)) {
      ++oErrorCount;
      continue;
    }
    songs.push_back(item);
  }
  // Reversed before the titles are collected, so the comment lists the songs in playing order.
  // Opener and closer are added later and keep their places.
  if (Instance()->GetOptions().Contains(goReverseHookContainers)) std::reverse(songs.begin(), songs.end());
  const Ref<IStrings> titles = MakeRef<TStringsAdapter>();
  for (const Ref<IPlaylistItem>& song : songs) titles->Add(song->GetTitle());
  SetComment(titles->GetText());

  const Ref<IPlaylist> sequence = CreatePlaylist(Instance());
  if (fOpenerItem) sequence->Add(CloneItem(fOpenerItem));
  for (std::size_t i = 0; i < songs.size(); ++i) {
    // The sweeper goes before every song but the first. Songs A, B and C give opener, A, sweeper,
    // B, sweeper, C, closer; with no songs the closer directly follows the opener.
    if (i > 0 && fSweeperItem) sequence->Add(CloneItem(fSweeperItem));
    sequence->Add(CreateHookItem(Instance(), songs[i]));
  }
  if (fCloserItem) sequence->Add(CloneItem(fCloserItem));
  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  multi->AddPlaylist(sequence, 0, true, 0, 0, 0, nullptr);
  return multi;
}

bool THookContainerPlaylistItem::GetLayoutInputs(std::vector<TLayoutInput>& oInputs) {
  // The first entry has no item and carries only the order setting, so switching the option
  // changes the list even when the content stays the same.
  TLayoutInput order;
  order.Settings = Instance()->GetOptions().Contains(goReverseHookContainers) ? QStringLiteral("reverse") : QString();
  oInputs.push_back(order);
  // Entries follow the stored order, not the reversed one, and include error items, so moving an
  // item or a change of its error state shows up. Opener, sweeper and closer are not listed, which
  // is why AssignFields must give a copy the same ones.
  for (int i = 0, count = fPlaylist->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> item = fPlaylist->GetItem(i);
    TLayoutInput input;
    input.Item = item;
    input.Error = Supports<IErrorPlaylistItem>(item) != nullptr;
    input.UpdateState = item->GetUpdateState();
    oInputs.push_back(input);
  }
  return true;
}
