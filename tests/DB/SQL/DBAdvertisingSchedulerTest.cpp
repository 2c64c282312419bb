/*
 * Builds advertising blocks from campaigns stored in a real SQLite library and compares them as
 * short texts. A test usually stores a station configuration with Configure and campaigns with
 * Book, then asks a new scheduler for a block and turns it into text with Describe. Both go
 * through the connection, so the scheduler reads them as it would in use. The later tests place a
 * block through the playlist generator and refresh containers in existing playlists. Nearly all of
 * it turns on one slot, kAdSlot, for which Book makes its entries.
 */
#include "DB/TDBTest.h"
#include "DB/SQL/TRecordingLiteConnection.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "DB/IDBTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/TDBAdvertisingScheduler.h"
#include "DB/TDBPlaylistGenerator.h"
#include "DB/TDBTemplate.h"
#include "Playlist/IAdContainers.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "modules/DBAdvertising/TDBAdvertisingModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "support/GeneratorLibrary.h"

#include <QHash>

#include <functional>

#include <gtest/gtest.h>

namespace {

// 2024-01-15 (a Monday) 10:00.
const TDateTime kAdSlot = EncodeDateTime(2024, 1, 15, 10, 0);

// A campaign of the spot booked for Monday 10:00, block 1, on station 1, changed as the calls say.
struct TBooking {
  // Left implicit in its defaults: a booking with no further calls is enabled, unlimited in time,
  // without regions or reminder, and in block 1. The calls below return the booking itself, so
  // they can be chained inside an initializer list.
  TBooking(const char* iSpot) : Spot(QString::fromLatin1(iSpot)) {}
  TBooking& At(TDBCampaignPosition iPosition, int iPriority) {
    Position = iPosition;
    Priority = iPriority;
    return *this;
  }
  TBooking& WithReminder(const char* iSpot) {
    Reminder = QString::fromLatin1(iSpot);
    return *this;
  }
  TBooking& InRegions(std::vector<int> iRegions) {
    Regions = std::move(iRegions);
    return *this;
  }
  TBooking& InBlock(int iBlock) {
    Block = iBlock;
    return *this;
  }
  TBooking& Valid(TDateTime iNotBefore, TDateTime iNotAfter) {
    NotBefore = iNotBefore;
    NotAfter = iNotAfter;
    return *this;
  }
  TBooking& Disabled() {
    Enabled = false;
    return *this;
  }

  QString Spot;
  TDBCampaignPosition Position = cpAnywhere;
  int Priority = 0;
  QString Reminder;
  std::vector<int> Regions;
  int Block = 1;
  // Zero leaves that end of the validity open.
  TDateTime NotBefore = 0;
  TDateTime NotAfter = 0;
  bool Enabled = true;
};

// Gives each test a fresh library of twelve 30-second spots, whose IDs are kept by title in
// fSpots, so bookings can name spots by title.
class DBAdvertisingScheduler : public TDBTest {
protected:
  void SetUp() override {
    // Goes straight to TInstanceTest, because the instance is created here with the modules these
    // tests need, the advertising module among them.
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo(), &TDBAdvertisingModule::ClassInfo()})
        ->Initialize();
    const QString file = TempPath(QStringLiteral("library.trdb"));
    const QString id = CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
    fConnection = MakeRef<TRecordingLiteConnection>(Instance());
    fConnection->SetFilename(file);
    fConnection->SetDatabaseID(id);
    // With synchronous writing off SQLite does not wait for the disk, which is fine for a
    // temporary library that need not survive a crash.
    fConnection->SetSynchronousMode(QStringLiteral("OFF"));
    Instance()->GetDatabases()->Add(fConnection);
    fConnection->SetActiveSync();
    ASSERT_EQ(fConnection->GetState(), dsConnected) << fConnection->GetErrorMessage().toStdString();
    const QString folder = fConnection->CreateFolder(QStringLiteral("Spots"), {});
    // The order matters: IDs are given in the order of saving, so O becomes "9" and X "10", which
    // the opener and closer settings use as literals. New titles belong at the end.
    for (const char* title : {"A", "B", "C", "D", "E", "S1", "S2", "R1", "O", "X", "P", "Q"}) {
      const Ref<IPlaylistItem> spot = CreateSilencePlaylistItem(Instance());
      spot->SetItemType(pitAdvertising);
      spot->SetTitle(QString::fromLatin1(title));
      spot->SetDuration(30);
      fSpots.insert(QString::fromLatin1(title),
                    fConnection->SavePlaylistItemEx(spot, TDBSaveOptions{soAddItem, soForceFolder}, folder)->GetDatabaseID());
    }
  }
  void TearDown() override {
    // The instance's list refers to the connection as well, so it is emptied before the connection
    // is closed and released.
    Instance()->GetDatabases()->Clear();
    fConnection->SetActive(false);
    fConnection = {};
    TDBTest::TearDown();
  }

  // Replaces every spot's campaigns by the bookings.
  void Book(const std::vector<TBooking>& iBookings) {
    QHash<QString, Ref<IPersistentArray>> campaigns;
    // Every spot starts with an empty list, so the requests below also clear the campaigns that an
    // earlier call left on spots not booked now. The keys are database IDs, the values of fSpots.
    for (const QString& spot : fSpots) campaigns.insert(spot, CreatePersistentArray());
    for (const TBooking& booking : iBookings) {
      TDBCampaign campaign;
      campaign.Position = booking.Position;
      campaign.Priority = booking.Priority;
      // A reminder is stored as the ID of another spot, so its title is looked up like that of the
      // booked spot.
      campaign.Reminder = booking.Reminder.isEmpty() ? QString() : fSpots.value(booking.Reminder);
      campaign.NotBefore = booking.NotBefore;
      campaign.NotAfter = booking.NotAfter;
      campaign.Enabled = booking.Enabled;
      campaign.Stations->Add(QStringLiteral("1"));
      for (int region : booking.Regions) campaign.Regions.set(region);
      // Day 1 is Monday and 10 the hour, which together meet kAdSlot.
      campaign.SetEntry(1, 10, booking.Block, true);
      // Added to the spot's list, so a spot booked twice in one call keeps both campaigns.
      campaigns[fSpots.value(booking.Spot)]->Add(campaign.Save(false));
    }
    for (auto it = campaigns.cbegin(); it != campaigns.cend(); ++it)
      fConnection->ProcessRequest(QStringLiteral("PUT"), QStringLiteral("/items/%1/campaigns").arg(it.key()), {},
                                  it.value(), {});
  }
  // Stores the default configuration changed by iChange as the station's.
  void Configure(const std::function<void(TDBAdvertisingConfig&)>& iChange) {
    // Starts from the defaults and not from the stored value, so nothing set by an earlier call
    // carries over into the next case.
    TDBAdvertisingConfig config(Instance(), {});
    iChange(config);
    fConnection->SetStationConfigValue(QStringLiteral("AdvertisingConfig"), config.Save()->AsJSon(false, false));
  }
  std::unique_ptr<TDBAdvertisingScheduler> Scheduler() {
    auto result = std::make_unique<TDBAdvertisingScheduler>(Instance(), fConnection);
    // The fixed seed makes the draws between equal campaigns the same on every test run. Each
    // scheduler made here starts the same sequence again.
    result->SetSeed(89);
    return result;
  }

  // A block as text: items by title, a container as "title[items]", a region container as
  // "regions(1=items;…)" of the regions with content; error items as "!message".
  static QString Describe(const Ref<IPlaylist>& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
      // Asked before the plain container, so an item that offers both interfaces is described by
      // its regions.
      if (const auto split = Supports<IAdRegionContainerPlaylistItem>(item)) {
        QStringList regions;
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would
        // never end.
        for (int r = 1; r <= 255; ++r)
          if (split->HasContent(static_cast<std::uint8_t>(r)))
            regions << QString::number(r) + u'=' + Describe(split->GetContent(static_cast<std::uint8_t>(r)));
        result << item->GetTitle() + QStringLiteral(" regions(") + regions.join(u';') + u')';
      } else if (const auto plain = Supports<IAdContainerPlaylistItem>(item)) {
        // Contents are playlists themselves, so the same method describes them: a container "Block
        // 1" holding A and B gives "Block 1[A,B]".
        result << item->GetTitle() + u'[' + Describe(plain->GetPlaylist()) + u']';
      } else {
        result << (Supports<IErrorPlaylistItem>(item) ? QStringLiteral("!") : QString()) + item->GetTitle();
      }
    }
    // A playlist without items gives an empty text, which tells "no container at all" from the
    // empty container "Block 1[]".
    return result.join(u',');
  }

  Ref<TRecordingLiteConnection> fConnection;
  QHash<QString, QString> fSpots;
};

// What a block of the library's campaigns holds, by the bookings and the block's settings.
TEST_F(DBAdvertisingScheduler, BuildsBlocksFromTheCampaigns) {
  const auto plain = [](TDBAdvertisingConfig&) {};
  const auto framed = [](TDBAdvertisingConfig& ioConfig) {
    ioConfig.Block(1).Opener = QStringLiteral("9");
    ioConfig.Block(1).Closer = QStringLiteral("10");
  };
  // Takes the opener and closer from framed and then drops the container, so the spots stand
  // directly in the playlist.
  const auto framedBare = [&](TDBAdvertisingConfig& ioConfig) {
    framed(ioConfig);
    ioConfig.Block(1).AlwaysContainer = false;
  };
  const auto split = [](TDBAdvertisingConfig& ioConfig) { ioConfig.Block(1).RegionCount = 3; };
  const auto titled = [](TDBAdvertisingConfig& ioConfig) {
    ioConfig.Block(1).ContainerTitle = QStringLiteral("Morning break");
  };
  struct TCase {
    const char* Name;
    std::function<void(TDBAdvertisingConfig&)> Config;
    std::vector<TBooking> Bookings;
    QString Block;
  };
  // In the first case C leads by its place at the beginning and A closes by its place at the end,
  // whatever their priorities; between them the lower number goes first, D with 2 before B with 5.
  // Reminders follow after all the spots, so R1 comes behind S2 and not behind its own S1. In the
  // split block E is booked without a region and so appears in none.
  const TCase cases[] = {
      {"place, then priority",
       plain,
       {TBooking("A").At(cpEnd, 1), TBooking("B").At(cpAnywhere, 5), TBooking("C").At(cpBeginning, 9),
        TBooking("D").At(cpAnywhere, 2)},
       "Block 1[C,D,B,A]"},
      {"opener, spots, reminders, closer",
       framed,
       {TBooking("S1").At(cpAnywhere, 1).WithReminder("R1"), TBooking("S2").At(cpAnywhere, 2)},
       "Block 1[O,S1,S2,R1,X]"},
      {"nothing booked: an empty container", framed, {}, "Block 1[]"},
      {"nothing booked, no container: nothing, not even opener and closer", framedBare, {}, ""},
      {"no container", framedBare, {TBooking("A")}, "O,A,X"},
      {"own title", titled, {TBooking("A")}, "Morning break[A]"},
      {"regions of equal spots share their content",
       split,
       {TBooking("A").InRegions({1, 2}), TBooking("B").InRegions({3}), TBooking("E")},
       "Block 1 regions(1=A;2=A;3=B)"},
      {"validity: NotAfter at the slot is over, NotBefore at the slot has begun",
       plain,
       {TBooking("A").Valid(0, kAdSlot), TBooking("B").Valid(kAdSlot, 0)},
       "Block 1[B]"},
      {"another block and a disabled campaign", plain, {TBooking("A").InBlock(2), TBooking("B").Disabled()},
       "Block 1[]"},
  };
  // The framed configurations name these two spots by ID; a changed order of saving is reported
  // here and not as a puzzling block text.
  ASSERT_EQ(fSpots.value("O"), "9");
  ASSERT_EQ(fSpots.value("X"), "10");
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    Configure(test.Config);
    Book(test.Bookings);
    // Each case needs a new scheduler, since one that has already fetched the campaigns of the
    // date would go on using those of the case before.
    EXPECT_EQ(Describe(Scheduler()->GetAdBlock(1, kAdSlot)), test.Block);
  }
}

// The container carries the block's settings and the keys it is rebuilt by.
TEST_F(DBAdvertisingScheduler, ContainersCarryTheBlockSettings) {
  // Nothing is booked, yet the container is there to be examined, since an empty block still gets
  // one by default.
  Configure([](TDBAdvertisingConfig& ioConfig) {
    ioConfig.Block(2).ContainerArtist = QStringLiteral("Ads");
    ioConfig.Block(2).ContainerItemType = pitJingle;
    ioConfig.Block(2).ContainerColor = RGBToColor(1, 2, 3);
  });
  const Ref<IPlaylist> block = Scheduler()->GetAdBlock(2, kAdSlot);
  ASSERT_EQ(block->GetCount(), 1);
  const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(block->GetItem(0));
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetTitle(), "Block 2");
  EXPECT_EQ(container->GetArtist(), "Ads");
  EXPECT_EQ(container->GetItemType(), pitJingle);
  EXPECT_EQ(container->GetColor(), RGBToColor(1, 2, 3));
  // Database, slot and block number together are the keys by which UpdateAdvertising finds the new
  // content later.
  EXPECT_EQ(container->GetAdDatabase(), fConnection->GetUniqueID());
  EXPECT_EQ(DateTimeToISO(container->GetAdSlot()), "2024-01-15T10:00:00");
  EXPECT_EQ(container->GetAdBlock(), 2);
}

// Blocks are numbered from 1 to the configuration's count.
TEST_F(DBAdvertisingScheduler, UndefinedBlocksRaise) {
  const auto scheduler = Scheduler();
  // No configuration is stored, so the default number of blocks applies; 0 lies below the first
  // and 5 beyond the last.
  EXPECT_EQ(FailureOf([&] { scheduler->GetAdBlock(0, kAdSlot); }), "Advertising block 0 is not defined");
  EXPECT_EQ(FailureOf([&] { scheduler->GetAdBlock(5, kAdSlot); }), "Advertising block 5 is not defined");
}

// An outside scheduler that fails leaves an error item: in the block, or in every region of a
// split block from the failing one on (before, the failure of a split block was lost).
TEST_F(DBAdvertisingScheduler, AFailingOutsideSchedulerLeavesErrorItems) {
  // This folder is never created, so the import source has nothing to read from and fails.
  const QString missing = TempPath(QStringLiteral("no such folder"));
  for (int regions : {0, 2}) {
    SCOPED_TRACE(regions);
    Configure([&](TDBAdvertisingConfig& ioConfig) {
      // The block takes its content from import source 3 instead of the campaigns; the same number
      // picks the source set up below.
      ioConfig.Block(1).Source = 3;
      ioConfig.Block(1).RegionCount = regions;
      ioConfig.ImportSource(3)->SetSourceFolder(missing);
      ioConfig.ImportSource(3)->SetFilenameFormat(QStringLiteral("yyyy-mm-dd\".m3u\""));
    });
    const QString block = Describe(Scheduler()->GetAdBlock(1, kAdSlot));
    if (regions == 0) {
      // Only the start is compared: the "!" marks an error item, and its message is left open.
      EXPECT_TRUE(block.startsWith("Block 1[!")) << block.toStdString();
    } else {
      EXPECT_TRUE(block.startsWith("Block 1 regions(1=!")) << block.toStdString();
      EXPECT_TRUE(block.contains(";2=!")) << block.toStdString();
    }
  }
}

// The campaigns of a date are fetched once for all its blocks.
TEST_F(DBAdvertisingScheduler, FetchesTheCampaignsOncePerDate) {
  Book({TBooking("A")});
  const auto scheduler = Scheduler();
  // Cleared after booking, because the PUT requests of Book end in "/campaigns" too and would pass
  // the filter below.
  fConnection->Requests.clear();
  scheduler->GetAdBlock(1, kAdSlot);
  scheduler->GetAdBlock(2, kAdSlot + kOneHour);
  // A TDateTime counts days, so + 1 is the same hour on 2024-01-16 while + kOneHour stays on the
  // first date. Three blocks therefore need two requests.
  scheduler->GetAdBlock(1, kAdSlot + 1);
  EXPECT_EQ(fConnection->Requests.filter("/campaigns"),
            QStringList({"GET /campaigns date=2024-01-15", "GET /campaigns date=2024-01-16"}));
}

// Two campaigns of the same place and priority each come first about half the time (the first
// one booked used to come last whenever the order was drawn).
TEST_F(DBAdvertisingScheduler, EqualCampaignsTakeTurns) {
  Book({TBooking("P"), TBooking("Q")});
  // One scheduler serves all the runs. A new one for each run would start again from the same seed
  // and draw the same order every time, giving a count of 0 or 2000.
  const auto scheduler = Scheduler();
  int pFirst = 0;
  // The standard deviation for 2000 fair draws is the root of 2000 × 0.25, about 22.4; five times
  // that is the 112 allowed below, so counts from 888 to 1112 pass.
  constexpr int kRuns = 2000;
  for (int run = 0; run < kRuns; ++run) {
    const QString block = Describe(scheduler->GetAdBlock(1, kAdSlot));
    ASSERT_TRUE(block == "Block 1[P,Q]" || block == "Block 1[Q,P]") << block.toStdString();
    pFirst += block == "Block 1[P,Q]" ? 1 : 0;
  }
  // Five standard deviations of a fair coin.
  EXPECT_NEAR(pFirst, kRuns / 2, 112);
}

// An hour template's advertising position becomes its block in the generated hour.
TEST_F(DBAdvertisingScheduler, TheGeneratorPlacesTheBlockOfAnAdvertisingPosition) {
  Book({TBooking("A")});
  const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(Instance());
  hour->SetName(QStringLiteral("With a break"));
  // The position is made by its class ID and left at its defaults, which lead to block 1, where A
  // is booked.
  hour->Add(Supports<IDBTemplateItem>(Instance()->GetFactory()->CreateObjectByClassID(IDBTemplateItem::IID, "Advertising")));
  const QString id = StoreTemplate(fConnection, QStringLiteral("hour"), hour);
  TDBPlaylistGenerator generator(Instance(), fConnection, kAdSlot, {});
  Ref<IStrings> warnings;
  // The generator is given the slot as the start of the hour and 3600 seconds as its length. The
  // template holds nothing else, so the block is the whole result.
  EXPECT_EQ(Describe(generator.GenerateSinglePlaylist(id, {}, {}, kAdSlot, 3600, warnings)), "Block 1[A]");
}

// Adds playlists with an outdated container to the library of the base fixture and reports a run
// of UpdateAdvertising as one line of text.
class DBAdvertisingUpdate : public DBAdvertisingScheduler {
protected:
  // A playlist of one advertising container of the slot and block, with old content and its own
  // title and artist.
  Ref<IPlaylist> PlaylistWithContainer(const QString& iDatabase, int iBlock) {
    const Ref<IPlaylistItem> item = CreateAdContainerPlaylistItem(Instance());
    // The same object seen through its container interface; item is what goes into the playlist.
    const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(item);
    container->SetTitle(QStringLiteral("Old title"));
    container->SetArtist(QStringLiteral("Old artist"));
    container->SetAdDatabase(iDatabase);
    container->SetAdSlot(kAdSlot);
    container->SetAdBlock(iBlock);
    const Ref<IPlaylistItem> old = CreateSilencePlaylistItem(Instance());
    old->SetTitle(QStringLiteral("Old spot"));
    // This spot shows afterwards whether the content was replaced: "Old title[Old spot]" means it
    // was not.
    container->GetPlaylist()->Add(old);
    const Ref<IPlaylist> result = CreatePlaylist(Instance());
    result->Add(item);
    return result;
  }
  QString Update(const Ref<IPlaylist>& iPlaylist) {
    QStringList errors;
    // Starts at -1, which no count can be, so a number the call failed to set would show in the
    // text.
    int changed = -1;
    int inspected = -1;
    // No connection is passed; the database is found through the key each container carries.
    TDBAdvertisingScheduler::UpdateAdvertising(Instance(), iPlaylist, {}, {}, errors, changed, inspected);
    // Only the last error is added, after a colon; without errors the text ends with the counts.
    return QStringLiteral("inspected %1, changed %2").arg(inspected).arg(changed) +
           (errors.isEmpty() ? QString() : QStringLiteral(": ") + errors.last());
  }
};

// Containers get the new content and keep their own title, artist and keys; those of an unknown
// database stop the run.
TEST_F(DBAdvertisingUpdate, RefreshesTheContentOfContainers) {
  Book({TBooking("A")});
  // An empty key and the library's own ID both lead to this library, and the container keeps
  // whichever it had.
  for (const QString& database : {QString(), fConnection->GetUniqueID()}) {
    const Ref<IPlaylist> playlist = PlaylistWithContainer(database, 1);
    EXPECT_EQ(Update(playlist), "inspected 1, changed 1");
    EXPECT_EQ(Describe(playlist), "Old title[A]");
    const Ref<IAdContainerPlaylistItem> container = Supports<IAdContainerPlaylistItem>(playlist->GetItem(0));
    EXPECT_EQ(container->GetArtist(), "Old artist");
    EXPECT_EQ(container->GetAdDatabase(), database);
    EXPECT_EQ(DateTimeToISO(container->GetAdSlot()), "2024-01-15T10:00:00");
  }
  const Ref<IPlaylist> foreign = PlaylistWithContainer(QStringLiteral("TrevalonDB:{elsewhere}"), 1);
  EXPECT_EQ(FailureOf([&] { Update(foreign); }), "Unknown database: TrevalonDB:{elsewhere}");
  // The run stopped before touching the container, so the old spot is still in it.
  EXPECT_EQ(Describe(foreign), "Old title[Old spot]");
  EXPECT_EQ(Update(CreatePlaylist(Instance())), "inspected 0, changed 0");
}

// With the database's option, a new block with errors leaves the container as it was and says so.
TEST_F(DBAdvertisingUpdate, RefusesBlocksWithErrorsWhenConfigured) {
  Book({TBooking("A")});
  // The opener is not in the library: the new block holds an error item in its place.
  Configure([](TDBAdvertisingConfig& ioConfig) { ioConfig.Block(1).Opener = QStringLiteral("999"); });
  // Without the option the block is taken over although its opener is an error item.
  const Ref<IPlaylist> accepted = PlaylistWithContainer({}, 1);
  EXPECT_EQ(Update(accepted), "inspected 1, changed 1");
  EXPECT_TRUE(Describe(accepted).startsWith("Old title[!")) << Describe(accepted).toStdString();

  // Added to the options already set, so the others stay as they are.
  fConnection->SetOptions(fConnection->GetOptions() + TDBOptions{dboUpdateAdvertisingRefuseOnError});
  // A new playlist is needed, as the first one has already received the new content.
  const Ref<IPlaylist> refused = PlaylistWithContainer({}, 1);
  const QString outcome = Update(refused);
  // A refused container still counts as inspected, but not as changed.
  EXPECT_TRUE(outcome.startsWith("inspected 1, changed 0: ")) << outcome.toStdString();
  EXPECT_TRUE(outcome.endsWith(", block 1 has errors, refusing to update")) << outcome.toStdString();
  EXPECT_EQ(Describe(refused), "Old title[Old spot]");
}

}  // namespace
