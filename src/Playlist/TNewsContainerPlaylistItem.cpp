/*
 * Builds a news bulletin from a playlist of stories and up to four role items: opener, music bed,
 * bumper and closer. The stories live in a playlist that shares the container's lock and is
 * observed through its message queue; the role items sit in an array indexed by role, where an
 * empty slot means that part is left out. For playback these sources are cloned, the clones' cue
 * points are adjusted, and everything is placed on one time line in a new multi-playlist.
 */
#include "Playlist/TNewsContainerPlaylistItem.h"

#include "Playlist/ContainerContent.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// Layouts change cue points, so they work on clones and the stored items keep theirs.
Ref<IPlaylistItem> CloneItem(const Ref<IPlaylistItem>& iItem) {
  return Supports<IPlaylistItem>(iItem->Clone());
}

}  // namespace

const TInstanceObjectClass& TNewsContainerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNewsContainerPlaylistItem, TAggregatedPlaylistItem>(
      QStringLiteral("TNewsContainerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("NewsContainer")),
       ClassDescriptionAttribute(QStringLiteral("News Container")),
       PersistentFieldsAttribute({
           PersistentSerializable(&TNewsContainerPlaylistItem::fContent, QStringLiteral("Content"), pidOther,
                                  cdPIContent),
       })});
  return info;
}

TNewsContainerPlaylistItem::TNewsContainerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TAggregatedPlaylistItem(iInstance), fContent(CreatePlaylist(iInstance)) {
  fAutoStartNext = true;
  SetItemType(pitNews);
  SetTitle(Translate("News"));
  fContent->SetSharedLock(Mutex());
}

TNewsContainerPlaylistItem::~TNewsContainerPlaylistItem() {
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TNewsContainerPlaylistItem::CreateMessageQueue() {
  std::unique_ptr<TMessageQueue> queue = TAggregatedPlaylistItem::CreateMessageQueue();
  // Only the stories are observed here; replacing a role item reports its change through SetField
  // in SetItem.
  queue->BeginObserve(fContent.Get());
  return queue;
}

void TNewsContainerPlaylistItem::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TAggregatedPlaylistItem::DoProcessMessage(iMessage);
  if (IsContentChange(iMessage)) AddChanged(cdPIContent);
}

Ref<IPlaylistItem> TNewsContainerPlaylistItem::GetItem(TNewsContainerItemRole iRole) {
  return ReadLocked(fItems[iRole]);
}

void TNewsContainerPlaylistItem::SetItem(TNewsContainerItemRole iRole, const Ref<IPlaylistItem>& iValue) {
  SetField(fItems[iRole], cdPIContent, iValue);
}

void TNewsContainerPlaylistItem::DoClear() {
  TAggregatedPlaylistItem::DoClear();
  fItems.fill(nullptr);
}

void TNewsContainerPlaylistItem::DoTraverse(const TItemCallback& iCallback) {
  TAggregatedPlaylistItem::DoTraverse(iCallback);
  fContent->Traverse(iCallback);
  for (const Ref<IPlaylistItem>& item : fItems)
    if (item) item->Traverse(iCallback);
}

// First collects the playable stories, then joins them with bumpers into a sequence whose length
// is needed before the bed can be placed, and last lays everything out along a running time.
Ref<IMultiPlaylist> TNewsContainerPlaylistItem::DoGetMultiPlaylist(const Ref<IPlaylist>& iBlacklist,
                                                                   int& oErrorCount) {
  // Gives null for an empty slot as well as for a blacklisted item, so the code below needs only
  // one test for both.
  const auto taken = [&iBlacklist](const Ref<IPlaylistItem>& iItem) {
    return iItem && !(iBlacklist && iBlacklist->Contains(iItem)) ? iItem : nullptr;
  };
  const Ref<IPlaylistItem> opener = taken(fItems[ncirOpener]);
  const Ref<IPlaylistItem> bed = taken(fItems[ncirMusicBed]);
  const Ref<IPlaylistItem> bumper = taken(fItems[ncirBumper]);
  const Ref<IPlaylistItem> closer = taken(fItems[ncirCloser]);

  // The stories end where the next begins: their own ends are cleared on copies. A story that has
  // no cue points to clear (an error item, a break) cannot play: it is left out and counted, as a
  // hook container does, so the rest of the bulletin still goes on air with its source marked.
  int skipped = 0;
  const Ref<IPlaylist> stories = CreatePlaylist(Instance());
  for (int i = 0, count = fContent->GetCount(); i < count; ++i) {
    const Ref<IPlaylistItem> story = taken(fContent->GetItem(i));
    if (!story) continue;
    if (!story->IsCueable()) {
      ++skipped;
      continue;
    }
    const Ref<IPlaylistItem> copy = CloneItem(story);
    for (const TCuePositionType type : {ptStartNext, ptFadeOut, ptCueOut}) copy->SetCuePosition(type, 0);
    stories->Add(copy);
  }
  // A second list, because only the filtered one tells which story is last: three playable stories
  // A, B, C with a bumper become A, bumper, B, bumper, C. Each bumper is a clone of its own.
  const Ref<IPlaylist> sequence = CreatePlaylist(Instance());
  for (int i = 0, count = stories->GetCount(); i < count; ++i) {
    sequence->Add(stories->GetItem(i));
    if (bumper && i + 1 < count) sequence->Add(CloneItem(bumper));
  }
  oErrorCount = skipped + sequence->GetErrorCount();
  const TTimeValue storiesLength = sequence->GetEffectiveDuration();

  const Ref<IMultiPlaylist> result = CreateMultiPlaylist(Instance());
  // Each add call opens an update of its own; this guard encloses them all.
  TUpdateGuard guard(*result);
  TTimeValue time = 0;
  if (opener) {
    const Ref<IPlaylistItem> copy = CloneItem(opener);
    result->AddItem(copy, time, true, 0, 0, nullptr);
    time += copy->GetEffectivePlaybackDuration();
  }
  if (bed) {
    // The bed's cue-in plays with the first story (or its StartNext does), and its fade-out falls
    // on the end of the stories.
    const Ref<IPlaylistItem> copy = CloneItem(bed);
    // The new fade-out can lie beyond the bed's old end, so that end is cleared first.
    copy->SetCuePosition(ptCueOut, 0);
    const TTimeValue cueIn = copy->GetCuePosition(ptCueIn);
    const TTimeValue startNext = copy->GetCuePosition(ptStartNext);
    // Cue positions count from the start of the bed's audio, hence the added start point. With
    // stories of 60, cue-in 2 and no StartNext, the fade-out is set to 62; placed at time 5 the
    // bed gets offset 3, and 3 + 62 = 65 is where the stories end. With StartNext 10 it is set to
    // 70, which falls at 73: the stories then start at 13.
    copy->SetCuePosition(ptFadeOut, (startNext == 0 ? cueIn : startNext) + storiesLength);
    result->AddItem(copy, time - cueIn, true, 0, 0, nullptr);
    // Without a StartNext the time stays put, so bed and first story begin together.
    if (startNext != 0) time += copy->GetEffectivePlaybackDuration();
  }
  // The time goes in uncorrected because AddPlaylist subtracts each item's cue-in itself.
  result->AddPlaylist(sequence, time, true, 0, 0, 0, nullptr);
  time += storiesLength;
  if (closer) result->AddItem(CloneItem(closer), time, true, 0, 0, nullptr);
  return result;
}
