// Lists that hold the same item objects: a playback control and a view's list, two owning
// playlists, an owning list and the recycle bin that takes what it deletes. Each list takes its own
// lock before the lock of an item it holds; were an item's lock another holder's, two lists working
// at once on two threads would each wait for the other. The cases hold one list's lock on a thread
// of their own, as that list's own work holds it while it reaches into the other list, and let the
// other list work beside it: it must finish without that lock.
#include "TPlaylistTest.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylist.h"
#include "Playlist/TRecycleBinPlaylist.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Holds an object's lock on a thread of its own from construction to destruction.
class TLockHolder {
public:
  explicit TLockHolder(IUpdateObject& iObject) {
    std::promise<void> held;
    std::future<void> isHeld = held.get_future();
    fThread = std::thread([&iObject, &held, release = fRelease.get_future()] {
      TReadGuard guard(iObject);
      held.set_value();
      release.wait();
    });
    isHeld.wait();
  }
  ~TLockHolder() {
    fRelease.set_value();
    fThread.join();
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

private:
  std::promise<void> fRelease;
  std::thread fThread;
};

// Whether iWork finishes on another thread while iHeld's lock is held. Work that waits for the lock
// finishes once it is let go, so a failing case ends too; the bound only says when to give up
// waiting for work that needs no lock.
bool FinishesWhileHeld(IUpdateObject& iHeld, const std::function<void()>& iWork) {
  auto holder = std::make_unique<TLockHolder>(iHeld);
  std::future<void> work = std::async(std::launch::async, iWork);
  const bool finished = work.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  holder.reset();
  work.get();
  return finished;
}

}  // namespace

class SharedItemsLocking : public TPlaylistTest {
protected:
  Ref<IPlaylist> OwningList(const QStringList& iTitles) {
    const Ref<IPlaylist> list = MakeRef<TPlaylist>(Instance(), true);
    for (const QString& title : iTitles) list->Add(Dummy(title, 10));
    return list;
  }
};

TEST_F(SharedItemsLocking, AnOwningListTimesItsEntriesWhileAnotherOwningListHoldingThemWorks) {
  // The second list appends the first one's entries, as a merge's versions share a day's items.
  const Ref<IPlaylist> first = OwningList({"A", "B", "C"});
  const Ref<IPlaylist> second = MakeRef<TPlaylist>(Instance(), true);
  second->Append(first, true);
  EXPECT_EQ(first->GetItem(0)->GetOwner(), first);

  // The first list's timing pass after an edit of its entry reads that entry. The pass runs as the
  // bracket closes only when the list itself changed (else its handler runs it when the entry's
  // change message comes): the list is invalidated, so that it runs here.
  EXPECT_TRUE(FinishesWhileHeld(*second, [&] {
    TUpdateGuard guard(*first);
    first->GetItem(0)->SetDuration(20);
    first->Invalidate();
  }));
  EXPECT_EQ(first->GetDuration(), 40);
  // The second list takes the first one's lock inside its own, so its pass sees the edit as well.
  second->Invalidate();
  EXPECT_EQ(second->GetDuration(), 40);
}

TEST_F(SharedItemsLocking, TheRecycleBinWorksOnWhatAnOwningListDeletedWhileThatListWorks) {
  const Ref<IPlaylist> owning = OwningList({"A", "B"});
  const Ref<IPlaylistItem> deleted = owning->GetItem(0);
  ASSERT_TRUE(owning->Delete(0));
  EXPECT_EQ(deleted->GetOwner(), nullptr);
  const Ref<IPlaylist> bin = MakeRef<TRecycleBinPlaylist>(Instance());

  // The owning list's pass holds its lock while it hands its deleted entries to the bin, whose lock
  // it takes then; the bin (emptied or cut to its size on another thread) reads and lets go of them.
  EXPECT_TRUE(FinishesWhileHeld(*owning, [&] {
    bin->Add(deleted);
    bin->Clear();
  }));
  EXPECT_EQ(bin->GetCount(), 0);

  // Taken back, the entry shares its owner's lock again.
  owning->Add(deleted);
  EXPECT_EQ(deleted->GetOwner(), owning);
  const TLockHolder holder(*owning);
  const bool taken = deleted->BeginUpdateWithTimeout(0);
  if (taken) deleted->EndUpdate();
  EXPECT_FALSE(taken);
}
