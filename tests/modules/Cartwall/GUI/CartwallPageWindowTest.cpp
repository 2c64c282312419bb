/*
 * Checks how a cartwall page turns pixels into cells and keeps a window for each cart. The first
 * two tests do the grid's arithmetic on plain values; the others use a page form over a test
 * engine's page. Tests that add, remove or drop carts call Settle before they look at the form
 * again. Drags and drops enter at different levels, from direct calls to Qt events, and are
 * checked on the cart's cells, its window or both.
 */
#include "TCartwallTest.h"

#include "modules/Cartwall/GUI/TCartwallGrid.h"
#include "modules/Cartwall/GUI/TCartPaintBox.h"
#include "modules/Cartwall/GUI/TCartPlayerForm.h"
#include "modules/Cartwall/GUI/TCartwallItemInfo.h"
#include "modules/Cartwall/GUI/TCartwallPageForm.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"
#include "modules/Cartwall/TAudioCartwallItem.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"

#include "support/AudioFixtures.h"
#include "support/ExternalDrag.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>

#include <memory>

TEST(CartwallGridGui, PixelsCellsAndNumbers) {
  const TCartwallGrid grid{8, 4, 0, 800, 400};
  // 800 / 8 and 400 / 4 make cells of 100 pixels, so 150, 120 lies in column 1, row 1, counted
  // from 0.
  EXPECT_EQ(grid.ClientToGrid({150, 120}), QPoint(1, 1));
  EXPECT_EQ(grid.ClientToGrid({799, 399}), QPoint(7, 3));
  EXPECT_EQ(grid.ClientToGrid({0, 0}), QPoint(0, 0));
  // Points outside the grid go to the nearest edge cell: -30 becomes column 0, and 900 / 100 = 9
  // becomes the last row, 3.
  EXPECT_EQ(grid.ClientToGrid({-30, 900}), QPoint(0, 3));
  // A grid of no size has no cell width to divide by; the first cell is the answer.
  EXPECT_EQ((TCartwallGrid{8, 4, 0, 0, 0}.ClientToGrid({10, 10})), QPoint(0, 0));
  const TCartwallGrid padded{8, 4, 2, 800, 400};
  // The cell starts at 300, 100 and the cart measures 200 × 100. A padding of 2 on every side
  // moves the corner to 302, 102 and takes 4 off both sizes.
  EXPECT_EQ(padded.CartBounds(3, 1, 2, 1), QRect(302, 102, 196, 96));
  const TCartwallGrid small{4, 3, 0, 400, 300};
  // The last two arguments act as row 0, column 1. Counted from 1 down columns of three cells that
  // is 3 + 0 + 1 = 4; along the rows it is 1 + 1 = 2. The occupied order gives 0 here, where no
  // carts are passed in.
  EXPECT_EQ(CartwallCellNumber(cnTopToBottom, small, 0, 1), 4);
  EXPECT_EQ(CartwallCellNumber(cnLeftToRight, small, 0, 1), 2);
  EXPECT_EQ(CartwallCellNumber(cnLeftToRightOccupied, small, 0, 1), 0);
}

TEST(CartwallGridGui, DraggedHandlesKeepTheCartOnTheGrid) {
  const TCartwallGrid grid{4, 2, 0, 400, 200};
  // Bounds is in pixels, Width and Height are the cart's size in cells, and Expected holds cells
  // with right and bottom included: {1, 0, 3, 0} is three cells wide.
  const struct {
    const char* Name;
    int Handle;
    QRect Bounds;
    int Width, Height;
    TRect Expected;
  } cases[] = {
      {"right edge past the grid", 4, QRect(100, 0, 900, 100), 1, 1, {1, 0, 3, 0}},
      {"moved to the next cell", 8, QRect(210, 95, 100, 100), 1, 1, {2, 1, 2, 1}},
      {"moved past the right", 8, QRect(390, 0, 200, 100), 2, 1, {2, 0, 3, 0}},
      {"left edge to the start", 7, QRect(-40, 0, 240, 100), 1, 1, {0, 0, 1, 0}},
  };
  for (const auto& test : cases) {
    // A move goes to the nearest cell, so 210, 95 becomes column 2, row 1. It is then held back
    // until the whole cart fits: 390 would be column 4, but a cart two cells wide can start no
    // further right than column 2. A resize cuts off the dragged edge instead, so a right edge at
    // 1000 ends in column 3.
    const TRect cells = grid.DraggedCells(test.Handle, test.Bounds, test.Width, test.Height);
    EXPECT_EQ(QRect(QPoint(cells.Left, cells.Top), QPoint(cells.Right, cells.Bottom)),
              QRect(QPoint(test.Expected.Left, test.Expected.Top), QPoint(test.Expected.Right, test.Expected.Bottom)))
        << test.Name;
  }
}

// A page window over the test engine's page of 4 × 2 cells, 400 × 200 pixels.
class CartwallPageWindowGui : public TCartwallTest {
protected:
  // The form was given the skin by reference, so it has to go first; with the two resets swapped
  // it would briefly refer to a destroyed skin.
  void TearDown() override {
    fForm.reset();
    fSkin.reset();
    TCartwallTest::TearDown();
  }
  // StartPlayout comes first because the engine, page, skin and form are all built on fPlayout.
  // The page also shares the engine's mutex.
  void Start() {
    StartPlayout();
    fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout), 4, 2);
    fPage = MakeRef<TCartwallPageControl>(Ref<IInstanceData>(fPlayout), fEngine->Mutex(), fEngine.Get());
    fSkin = std::make_unique<TCartwallSkin>(Ref<IInstanceData>(fPlayout));
    fForm = std::make_unique<TCartwallPageForm>(nullptr, *fSkin, Ref<ICartwallPageControl>(fPage),
                                                Ref<ICartwallControl>(fEngine), Ref<IInstanceData>(fPlayout));
    // Makes each cell 100 pixels square, which the pixel positions in the tests below count on.
    fForm->resize(400, 200);
    fForm->show();
    Settle();
  }
  // Idle runs first, so that Qt events it posts are handled in the same call.
  void Settle() {
    Idle();
    QApplication::processEvents();
  }
  Ref<ICartwallItem> AddCart(int iLeft, int iTop) {
    const Ref<TAudioCartwallItem> cart =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Cart"), 2));
    // Right and bottom are excluded here, unlike in DraggedCells, so this is a cart of one cell.
    cart->SetRect({iLeft, iTop, iLeft + 1, iTop + 1});
    fPage->GetItems()->Add(cart);
    // Waits for the player, so that a test can play the cart as soon as it has it.
    WaitLoaded(fPage->GetPlayerControlOfItem(cart));
    Settle();
    return cart;
  }

  std::unique_ptr<TCartwallSkin> fSkin;
  std::unique_ptr<TCartwallPageForm> fForm;
};

TEST_F(CartwallPageWindowGui, OnlyCartsThatCameGetNewWindows) {
  Start();
  const Ref<ICartwallItem> first = AddCart(0, 0);
  const Ref<ICartwallItem> second = AddCart(1, 0);
  ASSERT_EQ(fForm->Items().size(), 2u);
  // The address stands for the window's identity. After the first cart is gone, the same window
  // must turn up at index 0, which shows that it was kept and not rebuilt.
  TCartPlayerForm* kept = &fForm->Items()[1]->Form();
  fPage->GetItems()->Remove(first);
  Settle();
  AddCart(2, 0);
  ASSERT_EQ(fForm->Items().size(), 2u);
  EXPECT_EQ(&fForm->Items()[0]->Form(), kept);
  EXPECT_EQ(fForm->Items()[0]->Item(), second);
  // The engine's padding of 4 pixels on every side of a 100-pixel cell.
  EXPECT_EQ(fForm->Items()[0]->Form().geometry(), QRect(104, 4, 92, 92));
}

TEST_F(CartwallPageWindowGui, AMoveOntoAnotherCartSnapsBackAndAFreeOneSnapsToTheGrid) {
  Start();
  const Ref<ICartwallItem> moved = AddCart(0, 0);
  AddCart(1, 0);
  fForm->SetDesignMode(true);
  TCartwallItemInfo& info = *fForm->Items()[0];
  info.BeginNodeDrag(TCartwallItemInfo::kMoveHandle, QPoint(50, 50));
  // The move handle is driven by the first point, and handle 4 further down by the second. 100
  // pixels to the right is cell 1, 0, which is taken, so the cart stays in column 0 and its window
  // returns to the padding offset 4, 4.
  info.NodeDragTo(QPoint(150, 50), {});
  info.EndNodeDrag();
  EXPECT_EQ(moved->GetLeft(), 0);
  EXPECT_EQ(info.Form().geometry().topLeft(), QPoint(4, 4));
  EXPECT_EQ(fForm->SelectedItemInfo(), &info);
  info.BeginNodeDrag(TCartwallItemInfo::kMoveHandle, QPoint(50, 50));
  // 10 right and 90 down would put the window at 14, 94. The nearest cell is column 0, row 1,
  // whose padded corner is 4, 104.
  info.NodeDragTo(QPoint(60, 140), {});
  info.EndNodeDrag();
  EXPECT_EQ(moved->GetTop(), 1);
  EXPECT_EQ(info.Form().geometry().topLeft(), QPoint(4, 104));
  // Handle 4 dragged far past the right edge widens the cart to the last column.
  info.BeginNodeDrag(4, QPoint(0, 0));
  info.NodeDragTo({}, QPoint(2000, 195));
  info.EndNodeDrag();
  EXPECT_EQ(moved->GetWidth(), 4);
}

TEST_F(CartwallPageWindowGui, ADroppedPageItemOpensThePageAndFilesBecomeCartsUnderTheMouse) {
  Start();
  QStringList opened;
  fForm->fOnCartwallPageItemDropped = [&](TCartwallPageForm&, const Ref<IPlaylistItem>& iItem) {
    opened.append(iItem->GetTitle());
  };
  const Ref<IPlaylist> dropped = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  const Ref<IPlaylistItem> page = CreatePlaylistItem(Ref<IInstanceData>(fPlayout), QStringLiteral("CartwallPage"));
  page->SetTitle(QStringLiteral("Jingles"));
  dropped->Add(IndexItem(QStringLiteral("One"), 1));
  dropped->Add(page);
  dropped->Add(IndexItem(QStringLiteral("Two"), 1));
  // The drop position is a screen point. 250, 150 in the item area is column 2, row 1, where the
  // first cart must land. The page item between the two audio items goes to the callback and takes
  // no cell, so three dropped items make two carts.
  fForm->AudioItemsDroppedAt(fForm->pnlItems->mapToGlobal(QPoint(250, 150)), dropped);
  Settle();
  EXPECT_EQ(opened, QStringList{"Jingles"});
  ASSERT_EQ(fPage->GetItems()->GetCount(), 2);
  EXPECT_EQ(fPage->GetItems()->GetItem(0)->GetLeft(), 2);
  EXPECT_EQ(fPage->GetItems()->GetItem(0)->GetTop(), 1);
  EXPECT_EQ(fForm->Items().size(), 2u);
}

TEST_F(CartwallPageWindowGui, InDesignModeAPressOnACartMovesItInsteadOfPlayingIt) {
  Start();
  const Ref<ICartwallItem> cart = AddCart(0, 0);
  fForm->SetDesignMode(true);
  QWidget& title = *fForm->Items()[0]->Form().pbTitle;
  // The local position is worked out anew from the screen point for each event, because a fixed
  // local point would be wrong once the title moves with its cart. The buttons are those still
  // held after the event, hence none on release.
  const auto send = [&](QEvent::Type iType, QPoint iScreen, Qt::MouseButtons iButtons) {
    QMouseEvent event(iType, title.mapFromGlobal(iScreen), iScreen, Qt::LeftButton, iButtons, {});
    QApplication::sendEvent(&title, &event);
  };
  const QPoint start = title.mapToGlobal(QPoint(10, 10));
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(200, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + QPoint(200, 0), Qt::NoButton);
  Settle();
  // 200 pixels are two cells, so the cart goes from column 0 to column 2.
  EXPECT_EQ(cart->GetLeft(), 2);
  EXPECT_EQ(fPage->GetPlayerControlOfItem(cart)->GetState(), psStopped);
}

// A file dragged from a file manager goes to the cell under the pointer, over the empty grid and
// over a cart it replaces; over a cart that plays the drag is refused and nothing changes.
TEST_F(CartwallPageWindowGui, FilesFromOutsideGoToTheCellUnderThePointerUnlessItsCartPlays) {
  Start();
  const Ref<ICartwallItem> idle = AddCart(1, 0);
  const Ref<ICartwallItem> playing = AddCart(3, 1);
  // The cart must be playing before the drops start; otherwise the last case would be an ordinary
  // replacement.
  fPage->GetPlayerControlOfItem(playing)->Play();
  Play(100);
  Settle();
  const QString file = IndexWavPath(int(kRate), 3);
  struct TCase {
    const char* Name;
    QPoint At;  // in the item area; cells of 100 pixels
    QWidget* Under;
    bool Taken;
    QPoint Cell;
  };
  const TCase cases[] = {
      {"the empty third cell", {250, 50}, fForm->pbItemsBackground, true, {2, 0}},
      {"an idle cart", {150, 50}, fForm.get(), true, {1, 0}},
      {"a playing cart", {350, 150}, fForm.get(), false, {3, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Taken anew for each case, since the carts stay on the page from one case to the next.
    const int before = fPage->GetItems()->GetCount();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    EXPECT_EQ(DropFromOutside(*c.Under, data, c.At), c.Taken);
    Settle();
    const Ref<ICartwallItem> there = fPage->GetItemAtPos({c.Cell.x(), c.Cell.y()});
    ASSERT_TRUE(there);
    const Ref<IAudioCartwallItem> audio = Supports<IAudioCartwallItem>(there);
    ASSERT_TRUE(audio);
    const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(audio->GetPlaylistItem());
    // For the refused drop the comparison must come out false, because the cart keeps its own
    // item. A missing file item counts as not taken too.
    EXPECT_EQ(item && item->GetFilename() == file, c.Taken);
    // Only the drop on the empty cell adds a cart; a replacement and a refusal both leave the
    // count as it was.
    EXPECT_EQ(fPage->GetItems()->GetCount(),
              before + (c.Taken && c.Under == fForm->pbItemsBackground ? 1 : 0));
  }
  // Compares the cart objects themselves: the playing one is still there, while the idle one gave
  // way to a new cart instead of just getting another file.
  EXPECT_EQ(fPage->GetItemAtPos({3, 1}), playing);
  EXPECT_NE(fPage->GetItemAtPos({1, 0}), idle);
}
