#include "TPlayoutEngineTest.h"
#include "TTestCartwallControl.h"

#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/GUI/TCartwallModule.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControlList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "support/AudioFixtures.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A cart that counts the looks at its number, its row and its ID: the page numbers its carts by
// their rows and finds its sequence's carts by their IDs, and the cartwall's state table places
// them by their numbers.
class TCountingCart : public TAudioCartwallItem {
public:
  TCountingCart(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, std::atomic<int>& ioLooks)
      : TAudioCartwallItem(iInstance, iItem), fLooks(ioLooks) {}

  int GetIndex() override {
    ++fLooks;
    return TAudioCartwallItem::GetIndex();
  }
  int GetTop() override {
    ++fLooks;
    return TAudioCartwallItem::GetTop();
  }
  QString GetID() override {
    ++fLooks;
    return TAudioCartwallItem::GetID();
  }

private:
  std::atomic<int>& fLooks;
};

}  // namespace

class CartwallEngine : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fMessages = {};
    fEngine = {};
    TPlayoutEngineTest::TearDown();
  }
  void StartEngine(int iWidth = 3, int iHeight = 2) {
    StartPlayout();
    fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout), iWidth, iHeight);
    fMessages = std::make_unique<TRecordingObserver>(Ref<IInstanceData>(fPlayout));
    fEngine->AddObserver(fMessages->Handle());
    Idle();
  }
  // As a remote sends it.
  void Command(const QString& iText) {
    fPlayout->GetRemoteController()->ExecuteCommand(iText);
    Idle();
  }
  // Carts of 30-second items at the cells of the page, loaded.
  std::vector<Ref<ICartwallItem>> AddCarts(const Ref<ICartwallPageControl>& iPage, const std::vector<TPoint>& iCells) {
    std::vector<Ref<ICartwallItem>> carts;
    for (const TPoint& cell : iCells) {
      const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(
          Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Cart %1:%2").arg(cell.X).arg(cell.Y), 30));
      cart->SetRect({cell.X, cell.Y, cell.X + 1, cell.Y + 1});
      iPage->GetItems()->Add(cart);
      carts.push_back(cart);
    }
    for (const Ref<ICartwallItem>& cart : carts) WaitLoaded(cart, iPage);
    return carts;
  }
  // The load runs on a thread of its own, off the test clock: waits for its end.
  void WaitLoaded(const Ref<ICartwallItem>& iCart, Ref<ICartwallPageControl> iPage = {}) {
    if (!iPage) iPage = fEngine->GetActivePage();
    const Ref<ICartPlayerControl> player = iPage->GetPlayerControlOfItem(iCart);
    ASSERT_TRUE(player);
    for (int i = 0; i < 6000 && player->GetState() == psLoading; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Idle();
  }
  Ref<ICartPlayerControl> Player(const Ref<ICartwallItem>& iCart) {
    return fEngine->GetActivePage()->GetPlayerControlOfItem(iCart);
  }
  int StateChanges() {
    int count = 0;
    for (const QString& type : fMessages->MessageTypes()) count += type == kCartwallPlayerStateChange;
    return count;
  }

  Ref<TTestCartwallControl> fEngine;
  std::unique_ptr<TRecordingObserver> fMessages;
};

// Every mode command from every mode the commands switch between: the "IF" forms act only from
// their mode.
TEST_F(CartwallEngine, ModeCommands) {
  StartEngine();
  struct TCase {
    const char* Command;
    TCartwallOnAirMode From;
    TCartwallOnAirMode To;
  };
  const TCase cases[] = {
      {"CARTWALL MODE ON AIR IF OFF AIR", oamOffAir, oamOnAir}, {"CARTWALL MODE ON AIR IF PFL", oamPFL, oamOnAir},
      {"CARTWALL MODE PFL IF OFF AIR", oamOffAir, oamPFL},      {"CARTWALL MODE PFL IF ON AIR", oamOnAir, oamPFL},
      {"CARTWALL MODE OFF AIR IF PFL", oamPFL, oamOffAir},      {"CARTWALL MODE OFF AIR IF ON AIR", oamOnAir, oamOffAir},
  };
  for (const TCase& test : cases)
    for (const TCartwallOnAirMode start : {oamOnAir, oamOffAir, oamPFL}) {
      SCOPED_TRACE(std::string(test.Command) + " in " + TEnum<TCartwallOnAirMode>::ToKey(start).toStdString());
      fEngine->SetOnAirMode(start);
      Command(QLatin1String(test.Command));
      EXPECT_EQ(fEngine->GetOnAirMode(), start == test.From ? test.To : start);
    }
  const std::pair<const char*, TCartwallOnAirMode> plain[] = {
      {"CARTWALL MODE PFL", oamPFL}, {"CARTWALL MODE OFF AIR", oamOffAir}, {"CARTWALL MODE ON AIR", oamOnAir}};
  for (const auto& [command, mode] : plain) {
    Command(QLatin1String(command));
    EXPECT_EQ(fEngine->GetOnAirMode(), mode) << command;
  }
}

// Leaving on air waits for the playing carts under coLockOnAir; voice tracking is left only by force.
TEST_F(CartwallEngine, ModeLocks) {
  StartEngine();
  const std::vector<Ref<ICartwallItem>> carts = AddCarts(fEngine->GetActivePage(), {{0, 0}});
  fEngine->SetOptions({coLockOnAir, coLogging});
  Command(QStringLiteral("CARTWALL 1 START"));
  ASSERT_EQ(Player(carts[0])->GetState(), psPlaying);
  Command(QStringLiteral("CARTWALL MODE OFF AIR"));
  EXPECT_EQ(fEngine->GetOnAirMode(), oamOnAir);
  Command(QStringLiteral("CARTWALL 1 STOP"));
  Command(QStringLiteral("CARTWALL MODE OFF AIR"));
  EXPECT_EQ(fEngine->GetOnAirMode(), oamOffAir);

  fEngine->SetOnAirMode(oamVT);
  Command(QStringLiteral("CARTWALL MODE ON AIR"));
  EXPECT_EQ(fEngine->GetOnAirMode(), oamVT);
  fEngine->SetOnAirModeEx(oamOnAir, true);
  EXPECT_EQ(fEngine->GetOnAirMode(), oamOnAir);
}

TEST_F(CartwallEngine, PageStepping) {
  StartEngine();
  Command(QStringLiteral("CARTWALL NEXT PAGE"));
  Command(QStringLiteral("CARTWALL PREVIOUS PAGE"));
  EXPECT_EQ(fEngine->GetActivePageIndex(), 0);
  fEngine->AddPage(false);
  fEngine->AddPage(false);
  Command(QStringLiteral("CARTWALL PREVIOUS PAGE"));
  EXPECT_EQ(fEngine->GetActivePageIndex(), 2);
  Command(QStringLiteral("CARTWALL NEXT PAGE"));
  EXPECT_EQ(fEngine->GetActivePageIndex(), 0);
  EXPECT_THROW(fEngine->SetActivePageIndex(3), EListError);
  // The active page follows its move; deleting the last page moves the index down.
  fEngine->MovePage(0, 2);
  EXPECT_EQ(fEngine->GetActivePageIndex(), 2);
  fEngine->DeletePage(2);
  EXPECT_EQ(fEngine->GetActivePageIndex(), 1);
}

// A file loaded into a numbered position replaces the cart there; positions count only on a grid
// numbered by position, and only audio files are taken.
TEST_F(CartwallEngine, LoadIntoPosition) {
  StartEngine(3, 3);
  const QString audio = IndexWavPath(int(kRate), 2);
  const std::vector<Ref<ICartwallItem>> carts = AddCarts(fEngine->GetActivePage(), {{0, 2}, {1, 0}});
  const Ref<ICartwallItemList> items = fEngine->GetActivePage()->GetItems();
  const auto filenameAt = [&](TPoint iCell) {
    const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(fEngine->GetActivePage()->GetItemAtPos(iCell));
    return cart ? Supports<IFilePlaylistItem>(cart->GetPlaylistItem())->GetFilename() : QString();
  };
  const QString before = filenameAt({0, 2});

  fEngine->SetNumbering(cnLeftToRightOccupied);
  Command(QStringLiteral("CARTWALL 7 LOAD ") + audio);
  EXPECT_EQ(filenameAt({0, 2}), before);
  fEngine->SetNumbering(cnLeftToRight);
  Command(QStringLiteral("CARTWALL 7 LOAD ") + WriteTempFile("page.cwp", "<CartwallPage/>"));
  EXPECT_EQ(filenameAt({0, 2}), before);
  EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral("is no audio file")));

  Command(QStringLiteral("CARTWALL 7 LOAD ") + audio);
  EXPECT_EQ(filenameAt({0, 2}), audio);
  WaitLoaded(fEngine->GetActivePage()->GetItemAtPos({0, 2}));
  EXPECT_EQ(items->GetCount(), 2);
  EXPECT_EQ(items->IndexOf(carts[0]), -1);
}

// Selections and closing by command, and column commands: STOP reaches every cart of the
// column, any other command only its selected carts.
TEST_F(CartwallEngine, CartAndColumnCommands) {
  StartEngine(3, 2);
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  // Numbers 1, 2, 5 and 4.
  const std::vector<Ref<ICartwallItem>> carts = AddCarts(page, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  Command(QStringLiteral("CARTWALL 4 SELECT/DESELECT"));
  EXPECT_TRUE(carts[3]->GetSelected());
  Command(QStringLiteral("CARTWALL 4 SELECT/DESELECT"));
  EXPECT_FALSE(carts[3]->GetSelected());

  Command(QStringLiteral("CARTWALL 2 SELECT"));
  Command(QStringLiteral("CARTWALL COLUMN 2 START"));
  EXPECT_EQ(Player(carts[1])->GetState(), psPlaying);
  EXPECT_EQ(Player(carts[2])->GetState(), psStopped);
  Command(QStringLiteral("CARTWALL 5 START"));
  Command(QStringLiteral("CARTWALL 1 START"));
  Command(QStringLiteral("CARTWALL COLUMN 2 STOP"));
  EXPECT_EQ(Player(carts[1])->GetState(), psStopped);
  EXPECT_EQ(Player(carts[2])->GetState(), psStopped);
  EXPECT_EQ(Player(carts[0])->GetState(), psPlaying);
  Command(QStringLiteral("CARTWALL STOP ALL"));

  Command(QStringLiteral("CARTWALL 1 SELECT"));
  Command(QStringLiteral("CARTWALL SELECTED CLOSE"));
  EXPECT_EQ(page->GetItems()->GetCount(), 2);
  EXPECT_EQ(page->GetItems()->IndexOf(carts[0]), -1);
  EXPECT_EQ(page->GetItems()->IndexOf(carts[1]), -1);
  // A playing cart stays on the page.
  Command(QStringLiteral("CARTWALL 5 START"));
  Command(QStringLiteral("CARTWALL ALL CLOSE"));
  EXPECT_EQ(page->GetItems()->GetCount(), 1);
  EXPECT_EQ(page->GetItems()->GetItem(0), carts[2]);
}

// The state table follows the active page: a switch announces every number whose state differs.
TEST_F(CartwallEngine, PlayerStatesOfTheActivePage) {
  StartEngine(3, 1);
  const std::vector<Ref<ICartwallItem>> first = AddCarts(fEngine->GetActivePage(), {{0, 0}, {1, 0}});
  Command(QStringLiteral("CARTWALL 1 START"));
  TPlayerStateArray states;
  fEngine->GetActivePagePlayerStates(states);
  EXPECT_EQ(states, (TPlayerStateArray{psEmpty, psPlaying, psStopped, psEmpty}));
  const Ref<ICartwallPageControl> second = fEngine->AddPage(false);
  AddCarts(second, {{1, 0}, {2, 0}});
  fMessages->Clear();
  fEngine->SetActivePageIndex(1);
  Idle();
  // Number 1 becomes empty, 3 stopped; number 2 stays stopped.
  EXPECT_EQ(StateChanges(), 2);
  fEngine->GetActivePagePlayerStates(states);
  EXPECT_EQ(states, (TPlayerStateArray{psEmpty, psEmpty, psStopped, psStopped}));
  // A page with a playing cart stays.
  fEngine->DeletePage(0);
  EXPECT_EQ(fEngine->GetPages()->GetCount(), 2);
}

// A page of a thousand carts, four of them in its sequence, loads in a few dozen batches, and each
// batch's changes reach the page and the cartwall's state table: they look at the carts that
// changed, not at every cart once per batch (which made a load quadratic in the carts). The table
// still ends with every number loaded, and the sequence with its first cart next.
TEST_F(CartwallEngine, ALoadLooksAtEachCartAFewTimesHoweverManyBatches) {
  constexpr int kSide = 32;
  StartEngine(kSide, kSide);
  const Ref<ICartwallPageControl> page = fEngine->GetActivePage();
  std::atomic<int> looks{0};
  {
    TUpdateGuard guard(*page);
    for (int i = 0; i < kSide * kSide; ++i) {
      const Ref<TCountingCart> cart = MakeRef<TCountingCart>(
          Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Cart %1").arg(i), 30), looks);
      cart->SetRect({i % kSide, i / kSide, i % kSide + 1, i / kSide + 1});
      page->GetItems()->Add(cart);
    }
    const Ref<IStrings> sequence = MakeRef<TStringsAdapter>();
    for (const int i : {0, 300, 600, 900}) sequence->Add(page->GetItems()->GetItem(i)->GetID());
    page->SetSequence(sequence);
  }
  looks = 0;
  for (int i = 0; i < kSide * kSide; ++i) WaitLoaded(page->GetItems()->GetItem(i));
  Idle();
  EXPECT_EQ(page->GetNextInSequence(), page->GetItems()->GetItem(0));
  // The load and its store read each cart's number, the player's device checks read it for each
  // mode, a few looks at every cart (numbering, the table's first look, the sequence's search when
  // its carts change) and the looks at each change add more: 30 to 45 a cart. A look at every cart
  // per batch came to 150 a cart, and grows with the carts.
  EXPECT_LE(looks, 80 * kSide * kSide);
  std::map<int, int> lastStates;
  for (const TRecordedMessage& message : fMessages->Messages())
    if (message.MessageType == kCartwallPlayerStateChange)
      lastStates[message.Data.value(0).toInt()] = message.Data.value(2).toInt();
  ASSERT_EQ(lastStates.size(), std::size_t(kSide * kSide));
  for (const auto& [number, state] : lastStates) EXPECT_EQ(state, int(psStopped)) << number;
}

// The cartwall's logical devices: a node pair per grid position, those for the position without
// number and the cartwall's own; rebuilding leaves other nodes alone.
TEST_F(CartwallEngine, DeviceNodes) {
  StartPlayout();
  const Ref<TCartwallModule> module = MakeRef<TCartwallModule>(Ref<IInstanceData>(fPlayout));
  auto* config = dynamic_cast<TAudioDeviceConfig*>(fPlayout->GetDeviceConfig().Get());
  ASSERT_TRUE(config);
  const auto nodes = [&](const QString& iPrefix) {
    QStringList result;
    const TDeviceTypeInfo info = config->GetTypeDeviceInfo(adtPlayback);
    for (const auto& [id, node] : info.Nodes.Nodes())
      if (id.startsWith(iPrefix) == !iPrefix.isEmpty()) result << id + u'>' + node.Node.DefaultID;
    return result;
  };
  const QStringList others = nodes({});
  module->RecreateDeviceConfig(3);
  EXPECT_EQ(nodes(QStringLiteral("Cartwall")),
            (QStringList{"Cartwall_0_OnAir>Cartwall_OnAir", "Cartwall_0_PFL>Cartwall_PFL",
                         "Cartwall_1_OnAir>Cartwall_OnAir", "Cartwall_1_PFL>Cartwall_PFL",
                         "Cartwall_2_OnAir>Cartwall_OnAir", "Cartwall_2_PFL>Cartwall_PFL",
                         "Cartwall_3_OnAir>Cartwall_OnAir", "Cartwall_3_PFL>Cartwall_PFL", "Cartwall_OnAir>Default",
                         "Cartwall_PFL>Default"}));
  module->RecreateDeviceConfig(10);
  EXPECT_EQ(nodes(QStringLiteral("Cartwall")).size(), 24);
  EXPECT_TRUE(nodes(QStringLiteral("Cartwall")).contains(QStringLiteral("Cartwall_10_PFL>Cartwall_PFL")));
  module->RecreateDeviceConfig(2);
  EXPECT_EQ(nodes(QStringLiteral("Cartwall")).size(), 8);
  EXPECT_FALSE(nodes(QStringLiteral("Cartwall")).contains(QStringLiteral("Cartwall_3_OnAir>Cartwall_OnAir")));
  EXPECT_EQ(nodes({}), others);

  // A grid beyond what a position can be numbered with is refused at the start.
  for (const char* key : {"PlayerCountX", "PlayerCountY"})
    fPlayout->GetConfig()->WriteInteger(kInstanceCategory, QStringLiteral("Cartwall"), QLatin1String(key), 65536);
  EXPECT_THROW(module->Initialize(), ERangeError);
}
