#include "TCartwallTest.h"

#include "modules/Cartwall/CartLoaders.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartPlayerControl.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallTrigger.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// An item whose source is built only once the test opens the gate (as a file that blocks in its
// open), and then fails.
class TGatedPlaylistItem : public TDummyPlaylistItem {
public:
  TGatedPlaylistItem(const Ref<IInstanceData>& iInstance, std::shared_future<void> iGate, std::atomic<int>& ioWaiting)
      : TDummyPlaylistItem(iInstance), fGate(std::move(iGate)), fWaiting(ioWaiting) {}

  Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray&) override {
    ++fWaiting;
    fGate.wait();
    throw Exception(QStringLiteral("The gate closed"));
  }

private:
  std::shared_future<void> fGate;
  std::atomic<int>& fWaiting;
};

}  // namespace

class CartwallPage : public TCartwallTest {
protected:
  // Carts of one-second items at the cells, in that order, with those IDs; loaded.
  std::vector<Ref<ICartwallItem>> AddCarts(const std::vector<TPoint>& iCells, const QStringList& iIDs = {}) {
    std::vector<Ref<ICartwallItem>> carts;
    {
      TUpdateGuard guard(*fPage);
      for (std::size_t i = 0; i < iCells.size(); ++i) {
        const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(
            Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Cart %1").arg(i), 30));
        cart->SetRect({iCells[i].X, iCells[i].Y, iCells[i].X + 1, iCells[i].Y + 1});
        if (i < std::size_t(iIDs.size())) cart->SetID(iIDs[int(i)]);
        fPage->GetItems()->Add(cart);
        carts.push_back(cart);
      }
    }
    for (const Ref<ICartwallItem>& cart : carts) WaitLoaded(Player(cart));
    return carts;
  }
  Ref<ICartPlayerControl> Player(const Ref<ICartwallItem>& iCart) { return fPage->GetPlayerControlOfItem(iCart); }
  std::vector<int> Indexes(const std::vector<Ref<ICartwallItem>>& iCarts) {
    Idle();
    std::vector<int> result;
    for (const Ref<ICartwallItem>& cart : iCarts) result.push_back(cart->GetIndex());
    return result;
  }
  Ref<IPlaylist> Items(int iCount) {
    const Ref<IPlaylist> items = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    for (int i = 0; i < iCount; ++i) items->Add(IndexItem(QStringLiteral("New %1").arg(i), 30));
    return items;
  }
};

// Cart numbers on a 3 x 2 page by the engine's numbering; of two carts on one cell the second
// goes without.
TEST_F(CartwallPage, Numbering) {
  StartCartwall();
  const std::vector<Ref<ICartwallItem>> carts = AddCarts({{0, 0}, {2, 0}, {1, 1}});
  struct TCase {
    TCartwallNumbering Numbering;
    std::vector<int> Indexes;
  };
  const TCase cases[] = {{cnLeftToRight, {1, 3, 5}},         {cnLeftToRightOccupied, {1, 2, 3}},
                         {cnTopToBottom, {1, 5, 4}},         {cnTopToBottomOccupied, {1, 3, 2}},
                         {cnNone, {0, 0, 0}},                {cnLeftToRight, {1, 3, 5}}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(TEnum<TCartwallNumbering>::ToKey(test.Numbering).toStdString());
    fEngine->SetNumbering(test.Numbering);
    EXPECT_EQ(Indexes(carts), test.Indexes);
  }
  const std::vector<Ref<ICartwallItem>> twin = AddCarts({{2, 0}});
  EXPECT_EQ(Indexes({carts[1], twin[0]}), (std::vector<int>{3, 0}));
}

// The sequence's current cart is the last entry that plays, its next the first stopped entry
// after it; StartNext ends the one and starts the other.
TEST_F(CartwallPage, Sequence) {
  StartCartwall();
  const std::vector<Ref<ICartwallItem>> carts =
      AddCarts({{0, 0}, {1, 0}, {2, 0}}, {QStringLiteral("{A}"), QStringLiteral("{B}"), QStringLiteral("{C}")});
  fPage->SetSequence(MakeRef<TStringsAdapter>()
                         ->Add(QStringLiteral("{A}"))
                         ->Add(QStringLiteral("{X}"))
                         ->Add(QStringLiteral("{B}"))
                         ->Add(QStringLiteral("{C}")));
  Idle();
  EXPECT_EQ(fPage->GetCurrentInSequence(), nullptr);
  EXPECT_EQ(fPage->GetNextInSequence(), carts[0]);
  fPage->StartNext();
  Idle();
  EXPECT_EQ(Player(carts[0])->GetState(), psPlaying);
  Player(carts[1])->Play();
  Player(carts[1])->Pause();
  Idle();
  EXPECT_EQ(fPage->GetCurrentInSequence(), carts[0]);
  EXPECT_EQ(fPage->GetNextInSequence(), carts[2]);
  fPage->StartNext();
  Idle();
  EXPECT_EQ(Player(carts[0])->GetState(), psStopped);
  EXPECT_EQ(Player(carts[2])->GetState(), psPlaying);
  EXPECT_EQ(fPage->GetCurrentItem(), carts[2]);
  fPage->StartNext();
  Idle();
  EXPECT_EQ(Player(carts[2])->GetState(), psStopped);
  EXPECT_EQ(fPage->GetNextInSequence(), carts[0]);
}

// A start trigger that stops all other carts stops them, or fades those that fade on a stop, and
// leaves its own cart playing; a trigger names its target by ID.
TEST_F(CartwallPage, Triggers) {
  StartCartwall();
  const std::vector<Ref<ICartwallItem>> carts = AddCarts(
      {{0, 0}, {1, 0}, {2, 0}, {0, 1}},
      {QStringLiteral("{A}"), QStringLiteral("{B}"), QStringLiteral("{C}"), QStringLiteral("{D}")});
  carts[2]->SetOptions({cioFadeOnStopCommand});
  const Ref<TCartwallTrigger> stopAll = MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout));
  stopAll->SetAction(taStopAllOnThisPage);
  const Ref<TCartwallTrigger> startD = MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout));
  startD->SetOtherItem(QStringLiteral("{D}"));
  const Ref<TCartwallTrigger> missing = MakeRef<TCartwallTrigger>(Ref<IInstanceData>(fPlayout));
  missing->SetOtherItem(QStringLiteral("{gone}"));
  for (const Ref<TCartwallTrigger>& trigger : {stopAll, startD, missing}) carts[0]->GetTriggers()->Add(trigger);
  Player(carts[1])->Play();
  Player(carts[2])->Play();
  Idle();
  Player(carts[0])->Play();
  Idle();
  EXPECT_EQ(Player(carts[0])->GetState(), psPlaying);
  EXPECT_EQ(Player(carts[1])->GetState(), psStopped);
  EXPECT_EQ(Player(carts[2])->GetState(), psFading);
  EXPECT_EQ(Player(carts[3])->GetState(), psPlaying);
  // Fading carts do not count as active.
  EXPECT_EQ(fPage->GetActiveItemCount(), 2);
  fPage->FadeOutAll();
  EXPECT_EQ(fPage->GetActiveItemCount(), 0);
  EXPECT_FALSE(fPage->CanCloseItem(carts[3]));
  fPage->StopAll();
  EXPECT_EQ(Player(carts[0])->GetState(), psStopped);
  EXPECT_TRUE(fPage->CanCloseItem(carts[3]));
}

// New carts from playlist items take free cells from the point on, at the default size where it
// fits and one cell where it does not; a cart comes with a fresh ID unless its own is unique.
TEST_F(CartwallPage, AddPlaylistItems) {
  StartCartwall();
  const std::vector<Ref<ICartwallItem>> carts =
      AddCarts({{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {QStringLiteral("{A}"), QStringLiteral("{A}"), QString()});
  EXPECT_EQ(carts[0]->GetID(), QStringLiteral("{A}"));
  EXPECT_NE(carts[1]->GetID(), QStringLiteral("{A}"));
  EXPECT_FALSE(carts[2]->GetID().isEmpty());
  EXPECT_EQ(carts[1]->GetID().size(), 38);

  EXPECT_FALSE(fPage->AddPlaylistItems(Items(3), {0, 0}, false));
  EXPECT_EQ(fPage->GetItems()->GetCount(), 6);
  EXPECT_EQ(fPage->GetItemAtPos({2, 1})->GetCaption(), QStringLiteral("New 1"));

  // 2 x 2 by default: the cell at the grid's edge gets one cell, a page with room the full size.
  fEngine->SetDefaultSize(2, 2);
  fPage->GetItems()->Delete(5);
  EXPECT_TRUE(fPage->AddPlaylistItems(Items(1), {0, 0}, false));
  EXPECT_EQ(fPage->GetItemAtPos({2, 1})->GetRect(), (TRect{2, 1, 3, 2}));
  fPage->GetItems()->Clear();
  EXPECT_TRUE(fPage->AddPlaylistItems(Items(1), {0, 0}, false));
  EXPECT_EQ(fPage->GetItems()->GetItem(0)->GetRect(), (TRect{0, 0, 2, 2}));
  // Replacing the cart at the point, then two cells left of a 3 x 2 grid: one cart of 1 x 1 only.
  EXPECT_TRUE(fPage->AddPlaylistItems(Items(1), {0, 0}, true));
  EXPECT_EQ(fPage->GetItems()->GetItem(0)->GetCaption(), QStringLiteral("New 0"));
}

// Placing carts: cells are taken by the carts' rectangles; a new rectangle names its last cells.
TEST_F(CartwallPage, PlacingCarts) {
  StartCartwall();
  const std::vector<Ref<ICartwallItem>> carts = AddCarts({{0, 0}, {2, 1}});
  EXPECT_FALSE(fPage->PositionItem(carts[0], {1, 0, 2, 1}));
  EXPECT_TRUE(fPage->PositionItem(carts[0], {0, 0, 1, 1}));
  EXPECT_EQ(carts[0]->GetRect(), (TRect{0, 0, 2, 2}));
  EXPECT_EQ(fPage->GetItemAtPos({1, 1}), carts[0]);
  TPoint spot;
  ASSERT_TRUE(fPage->GetFirstFreeSpot({0, 0}, spot));
  EXPECT_EQ(spot, (TPoint{2, 0}));
  EXPECT_FALSE(fPage->PositionItem(MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout)), {2, 0, 2, 0}));
}

// With the column interlock, selecting a cart deselects the others of its column, and nothing
// happens while a cart of the column plays under the playing lock.
TEST_F(CartwallPage, ColumnInterlock) {
  StartCartwall();
  fEngine->SetOptions({coSelectionInterlockColumn, coSelectionInterlockColumnPlaying});
  const std::vector<Ref<ICartwallItem>> carts = AddCarts({{0, 0}, {0, 1}, {1, 0}});
  Idle();
  fPage->SelectItem(carts[0]);
  fPage->SelectItem(carts[2]);
  fPage->SelectItem(carts[1]);
  EXPECT_FALSE(carts[0]->GetSelected());
  EXPECT_TRUE(carts[1]->GetSelected());
  EXPECT_TRUE(carts[2]->GetSelected());
  Player(carts[0])->Play();
  fPage->SelectItem(carts[0]);
  EXPECT_FALSE(carts[0]->GetSelected());
  EXPECT_TRUE(carts[1]->GetSelected());
}

// A change of the stored form marks the page modified; marking it not modified takes the form as
// it is now. A page needs its engine.
TEST_F(CartwallPage, ModifiedAndConstruction) {
  StartCartwall();
  EXPECT_FALSE(fPage->GetModified());
  fPage->SetCaption(QStringLiteral("Jingles"));
  EXPECT_TRUE(fPage->GetModified());
  fPage->SetModified(false);
  AddCarts({{0, 0}});
  EXPECT_TRUE(fPage->GetModified());
  fPage->SetModified(false);
  fPage->GetItems()->GetItem(0)->SetSelected(true);
  Idle();
  EXPECT_FALSE(fPage->GetModified());
  try {
    MakeRef<TCartwallPageControl>(Ref<IInstanceData>(fPlayout));
    ADD_FAILURE() << "created";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Default constructor cannot be used"));
  }
}

// Carts added in one update of the page load in batches, each read and stored under one hold of
// the lock, and the page looks at its players once per run of their change messages: at most
// twice per batch (the run's first message may be taken alone while the batch stores the rest),
// however many carts. Added one at a time, each cart is a batch of its own.
TEST_F(CartwallPage, CartsLoadInBatchesAndThePageTakesTheirChangesAsOne) {
  StartCartwall();
  TRecordingObserver observer{Ref<IInstanceData>(fPlayout)};
  fPage->AddObserver(observer.Handle());
  struct TCase {
    int Carts;
    bool OneUpdate;
  };
  for (const TCase test : {TCase{1, true}, TCase{64, true}, TCase{3, false}}) {
    SCOPED_TRACE(testing::Message() << test.Carts << (test.OneUpdate ? " in one update" : " one at a time"));
    fPage->GetItems()->Clear();
    Idle();
    observer.Clear();
    std::vector<TPoint> cells;
    for (int i = 0; i < test.Carts; ++i) cells.push_back({i % 8, i / 8});
    std::vector<Ref<ICartwallItem>> carts;
    if (test.OneUpdate) {
      carts = AddCarts(cells);
    } else {
      for (const TPoint& cell : cells) carts.push_back(AddCarts({cell}).front());
    }
    for (const Ref<ICartwallItem>& cart : carts) EXPECT_EQ(Player(cart)->GetState(), psStopped);
    Idle();
    const std::vector<TRecordedMessage> messages = observer.Messages();
    const auto looks = std::count_if(messages.begin(), messages.end(), [](const TRecordedMessage& iMessage) {
      return iMessage.MessageType == kCartwallPageChange &&
             (iMessage.Data.value(0).toUInt() & TCartwallPageControl::kChangedPlayer) != 0;
    });
    const int perBatch = std::clamp((test.Carts + kCartLoaderCount - 1) / kCartLoaderCount, 1,
                                    int(TCartPlayerControl::kCartsPerLoadJob));
    const int batches = test.OneUpdate ? (test.Carts + perBatch - 1) / perBatch : test.Carts;
    EXPECT_GE(looks, 1);
    EXPECT_LE(looks, 2 * batches);
  }
  fPage->RemoveObserver(observer.Handle());
}

// A page freed under the cartwall's lock while its carts load (their files blocking in their
// open) goes at once; the loads give up when they come back, storing nothing.
TEST_F(CartwallPage, FreedWhileItsCartsLoad) {
  StartCartwall();
  std::promise<void> gate;
  std::atomic<int> waiting{0};
  const std::shared_future<void> opened = gate.get_future().share();
  std::vector<Ref<TCartPlayerControl>> players;
  for (int i = 0; i < 3; ++i) {
    const Ref<ICartwallItem> cart = MakeRef<TAudioCartwallItem>(
        Ref<IInstanceData>(fPlayout), MakeRef<TGatedPlaylistItem>(Ref<IInstanceData>(fPlayout), opened, waiting));
    fPage->GetItems()->Add(cart);
    players.push_back(Ref<TCartPlayerControl>(dynamic_cast<TCartPlayerControl*>(Player(cart).Get())));
  }
  for (int i = 0; i < 6000 && waiting < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(waiting, 3);
  {
    TUpdateGuard guard(*fEngine);
    fPage = {};
  }
  gate.set_value();
  for (const Ref<TCartPlayerControl>& player : players) {
    for (int i = 0; i < 6000 && player->IsLoading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(player->IsLoading());
    EXPECT_EQ(player->GetState(), psLoading);
  }
  players.clear();
  EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("Error loading cart player")));
}

// The program ends while a page of thousands of carts loads: the instance's end drops the waiting
// loads and waits for the running ones before its services go, so that no load asks a finalised
// service for its file (under AddressSanitizer such a load ends the run).
TEST_F(CartwallPage, TheInstanceEndsWhileItsCartsLoad) {
  constexpr int kCarts = 4000;
  StartCartwall();
  std::vector<Ref<ICartPlayerControl>> players;
  {
    TUpdateGuard guard(*fPage);
    for (int i = 0; i < kCarts; ++i) {
      const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(
          Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Cart %1").arg(i), 1));
      cart->SetRect({i % 80, i / 80, i % 80 + 1, i / 80 + 1});
      fPage->GetItems()->Add(cart);
    }
  }
  for (int i = 0; i < kCarts; ++i) players.push_back(Player(fPage->GetItems()->GetItem(i)));
  const auto loaded = [&] {
    return std::count_if(players.begin(), players.end(),
                         [](const Ref<ICartPlayerControl>& iPlayer) { return iPlayer->GetState() == psStopped; });
  };
  for (int i = 0; i < 6000 && loaded() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(loaded(), 0);
  ASSERT_LT(loaded(), kCarts) << "every cart had loaded before the end";
  fLog.reset();
  fPlayout->Finalize();
  players.clear();
  fPage = {};
  fEngine = {};
  fPlayout = {};
  // The fixture ends on an instance of its own.
  StartPlayout();
}

// In PFL mode a cart whose file is held in its open (on the load thread, which opens every mode's
// file) keeps no other cart from starting: a start opens no file under the cartwall's lock.
TEST_F(CartwallPage, ACartWhoseFileIsHeldBlocksNoStartInPFL) {
  StartCartwall();
  fEngine->SetOnAirMode(oamPFL);
  const Ref<ICartPlayerControl> ready = Player(AddCarts({{0, 0}}).front());
  std::promise<void> gate;
  std::atomic<int> waiting{0};
  const Ref<ICartwallItem> held = MakeRef<TAudioCartwallItem>(
      Ref<IInstanceData>(fPlayout),
      MakeRef<TGatedPlaylistItem>(Ref<IInstanceData>(fPlayout), gate.get_future().share(), waiting));
  held->SetRect({1, 0, 2, 1});
  fPage->GetItems()->Add(held);
  for (int i = 0; i < 6000 && waiting < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(waiting, 1);

  Player(held)->Play();
  EXPECT_EQ(Player(held)->GetState(), psLoading);
  ready->Play();
  EXPECT_EQ(ready->GetState(), psPlaying);
  const Ref<ISourceControl> pfl = ready->GetCurrentSourceControl();
  ASSERT_TRUE(pfl);
  EXPECT_EQ(pfl->GetState(), scsPlaying);

  gate.set_value();
  WaitLoaded(Player(held));
  EXPECT_EQ(Player(held)->GetState(), psError);
}
