/*
 * Checks which nodes a database connection puts into the library tree, and which requests it
 * sends, when a single node is expanded. A recording tree turns each added node into a string, and
 * a fake backend supplies JSON answers and logs the requests. A test sets an answer, calls Expand
 * with the node's type, caption, data and subtype, then compares the returned strings and
 * afterwards fRequests. Each Expand overwrites fRequests, so it has to be checked before the next
 * expansion.
 */
#include "TDBTest.h"
#include "TTestDBConnection.h"

#include "DB/IDBAdvertisingModule.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TStandardAttribute.h"

#include <gtest/gtest.h>

namespace DatabaseTreeDoubles {

// The tree view as the database sees it: every node added, as "type caption|data|data2|subtype".
class TRecordingTree : public TInterfacedObject, public virtual IDatabaseTree {
public:
  // The unnamed first two parameters are ignored, so the record shows the order of the nodes but
  // neither their parent nor their database.
  std::uint32_t AddNode(std::uint32_t, const Ref<IDatabase>&, TDatabaseTreeNodeType iNodeType, const QString& iCaption,
                        bool iExpectChildren, TTimeValue iDuration, const QString& iData, const QString& iData2,
                        std::int32_t iSubType, const Ref<IPlaylistItem>& iItem) override {
    // The call with three strings fills %2 to %4 in one pass, so a percent marker inside the
    // caption cannot be replaced by the data that follows it.
    QString node = QStringLiteral("%1 %2|%3|%4|%5").arg(iNodeType).arg(iCaption, iData, iData2).arg(iSubType);
    // Nodes that cannot be expanded get a suffix with duration and item title, as in "leaf 163.5
    // Waterloo"; a leaf without an item shows "-" instead of a title.
    if (!iExpectChildren) node += QStringLiteral(" leaf %1 %2").arg(iDuration).arg(iItem ? iItem->GetTitle() : "-");
    Nodes.append(node);
    // The size after appending serves as the node's number, so numbers start at 1 and no node gets
    // 0.
    return std::uint32_t(Nodes.size());
  }
  TDatabaseNodeData GetDataOfNode(std::uint32_t) override { return {}; }
  QString GetCaptionOfNode(std::uint32_t) override { return {}; }
  QStringList Nodes;
};

// Adds no behaviour to TModule apart from carrying the advertising interface. An instance created
// with this class is what makes the Advertising category appear in the test below.
class TTestAdvertisingModule : public TModule, public virtual IDBAdvertisingModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // A function-local static, so the class is declared once, on first use, and callers can keep
    // the address of the returned reference.
    static const auto info =
        TInstanceObjectClass::Declare<TTestAdvertisingModule, TModule>("TTestAdvertisingModule", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace DatabaseTreeDoubles

using namespace DatabaseTreeDoubles;

class DatabaseTree : public TDBItemTest {
protected:
  // The two kinds decide how deep the date grouping goes: "Aired" is a date and ends at days,
  // "Recorded" is a date with time and goes one level further. "Genre" is not added here and
  // serves as the plain attribute.
  void SetUp() override {
    TDBItemTest::SetUp();
    const Ref<TStandardAttribute> aired = MakeRef<TStandardAttribute>(Instance());
    aired->SetName("Aired");
    aired->SetKind(akDate);
    Instance()->GetStandardAttributes()->Add(aired);
    const Ref<TStandardAttribute> recorded = MakeRef<TStandardAttribute>(Instance());
    recorded->SetName("Recorded");
    recorded->SetKind(akDateTime);
    Instance()->GetStandardAttributes()->Add(recorded);
    fConnection = Connect();
  }
  void TearDown() override {
    // Releases the connection before the base class tears down the instance it was made with.
    fConnection = {};
    TDBItemTest::TearDown();
  }
  Ref<TTestDBConnection> Connect() {
    // Takes the instance that is current at the time of the call, so a test that creates another
    // instance must do so before calling Connect.
    const Ref<TTestDBConnection> connection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
    connection->SetActiveSync();
    // Discards the requests that connecting itself caused; otherwise they would show up in the
    // first expansion's fRequests.
    connection->Backend->TakeRequests();
    return connection;
  }
  // The children of a node of that data, and the requests they took.
  QStringList Expand(TTestDBConnection& iConnection, TDatabaseTreeNodeType iType, const QString& iCaption = {},
                     const QString& iData = {}, const QString& iData2 = {}, int iSubType = 0) {
    // A fresh tree per call, so the result holds the children of this one expansion and nothing
    // from earlier ones.
    const Ref<TRecordingTree> tree = MakeRef<TRecordingTree>();
    TDatabaseNodeData data;
    data.NodeType = iType;
    data.Caption = iCaption;
    data.Data = iData;
    data.Data2 = iData2;
    data.SubType = iSubType;
    iConnection.FillDatabaseTree(tree, 1, data);
    fRequests = iConnection.Backend->TakeRequests();
    return tree->Nodes;
  }

  Ref<TTestDBConnection> fConnection;
  QStringList fRequests;
};

TEST_F(DatabaseTree, TheCategoriesFollowTheModules) {
  EXPECT_EQ(Expand(*fConnection, 0), QStringList({"5 Folders|||0", "6 Artists|||0", "12 Types|||0", "8 Attributes|||0"}));
  EXPECT_TRUE(fRequests.isEmpty());
  // The first connection was made without the advertising module; the second is made after this
  // line and gets the category as its last node.
  CreateInstance({&TCoreModule::ClassInfo(), &TTestAdvertisingModule::ClassInfo()})->Initialize();
  const Ref<TTestDBConnection> withAdvertising = Connect();
  EXPECT_EQ(Expand(*withAdvertising, 0).last(), "16 Advertising|||0");
  EXPECT_EQ(Expand(*withAdvertising, 16), QStringList({"17 Current|||0", "18 All|||0"}));
}

TEST_F(DatabaseTree, EachExpansionListsOneLevel) {
  TFakeDBBackend& backend = *fConnection->Backend;
  // The fake gives this answer whatever the parent is, which is why expanding folder 12 below
  // lists "Rock" with ID 12 again as its own child.
  backend.Answer("GET", "/folders", R"([{"ID":"12","Name":"Rock"}])");
  backend.Answer("GET", "/items",
                 R"([{"Class":"Dummy","DatabaseID":"5","Artist":"ABBA","Title":"Waterloo","Duration":163.5}])");
  struct TCase {
    const char* Name;
    TDatabaseTreeNodeType Type;
    QString Caption;
    QString Data;
    QStringList Nodes;
    QStringList Requests;
  };
  // Under an artist node the caption is the title alone, elsewhere it is "artist - title". The
  // data field is the DatabaseID 5 in both.
  const QString item = "1 ABBA - Waterloo|5||0 leaf 163.5 Waterloo";
  const QString titleOnly = "1 Waterloo|5||0 leaf 163.5 Waterloo";
  const TCase cases[] = {
      {"folders", 5, "Folders", {}, {"7 Rock|12||0", "7 Unsorted|unsorted||0"}, {"GET /folders 1 [parent=root]"}},
      {"a folder", 7, "Rock", "12", {"7 Rock|12||0", item},
       {"GET /folders 1 [parent=12]", "GET /items 1 [folder=12&icons=true]"}},
      {"unsorted", 7, "Unsorted", "unsorted", {item}, {"GET /items 1 [folder=unsorted&icons=true]"}},
      {"an item type", 13, "Music", "Music", {item}, {"GET /items 1 [type=Music&icons=true]"}},
      {"an artist", 14, "ABBA", {}, {titleOnly}, {"GET /items 1 [artist=ABBA&icons=true]"}},
      {"no artist", 15, "(not set)", {}, {titleOnly}, {"GET /items 1 [artist=&icons=true]"}},
      {"current campaigns", 17, "Current", {}, {item}, {"GET /items 1 [withcampaign=current&icons=true]"}},
  };
  // The answers set above serve each case; what differs is the request. An artist node (14) sends
  // its caption as the artist, while node 15 sends an empty artist and not its caption "(not
  // set)".
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(Expand(*fConnection, test.Type, test.Caption, test.Data), test.Nodes);
    EXPECT_EQ(fRequests, test.Requests);
  }

  // Replaces the item list with artist names. The empty name becomes a node of type 15 instead of
  // 14, so its expansion can ask for items without an artist.
  backend.Answer("GET", "/items", R"([{"Name":"ABBA"},{"Name":""}])");
  EXPECT_EQ(Expand(*fConnection, 6), QStringList({"14 ABBA|||0", "15 (not set)|||0"}));
  EXPECT_EQ(fRequests, QStringList({"GET /items 1 [artists]"}));
  // Every type but the unknown one.
  EXPECT_EQ(Expand(*fConnection, 12).size(), TEnum<TPlaylistItemType>::Count() - 1);
}

TEST_F(DatabaseTree, DatesAreGroupedByYearMonthAndDay) {
  TFakeDBBackend& backend = *fConnection->Backend;
  // The two dates of 2024 collapse into one year node whose second data field, "2024-", is the
  // prefix for the next level. "n/a" has no year to group by and becomes a plain value node of
  // type 10.
  backend.Answer("GET", "/items", R"(["2024-05-01","2024-05-17","2023-12-24","n/a"])");
  EXPECT_EQ(Expand(*fConnection, 9, "Aired"),
            QStringList({"11 2024|Aired|2024-|0", "11 2023|Aired|2023-|0", "10 n/a|Aired|n/a|0"}));
  EXPECT_EQ(fRequests, QStringList({"GET /items 1 [attributevalues&name=Aired]"}));

  // The subtype carries the level. Expanding year "2024-" with subtype 0 gives months with subtype
  // 1, and expanding a month gives the full dates as value nodes of type 10.
  backend.Answer("GET", "/items", R"(["2024-05-01","2024-05-17","2024-06-02"])");
  EXPECT_EQ(Expand(*fConnection, 11, "2024", "Aired", "2024-", 0),
            QStringList({"11 2024-05|Aired|2024-05-|1", "11 2024-06|Aired|2024-06-|1"}));
  EXPECT_EQ(fRequests, QStringList({"GET /items 1 [attributevalues&name=Aired&prefix=2024-]"}));
  backend.Answer("GET", "/items", R"(["2024-05-01","2024-05-17"])");
  EXPECT_EQ(Expand(*fConnection, 11, "2024-05", "Aired", "2024-05-", 1),
            QStringList({"10 2024-05-01|Aired|2024-05-01|0", "10 2024-05-17|Aired|2024-05-17|0"}));

  // Dates with time use subtypes of their own: years carry 2, a month is expanded with 3, and its
  // days carry 4. A day's prefix ends in "T", so 2024-05-01T10:00:00 and 2024-05-01T11:30:00 fall
  // under one day.
  backend.Answer("GET", "/items", R"(["2024-05-01T10:00:00","2024-05-01T11:30:00","2024-05-02T08:00:00"])");
  EXPECT_EQ(Expand(*fConnection, 9, "Recorded"), QStringList({"11 2024|Recorded|2024-|2"}));
  EXPECT_EQ(Expand(*fConnection, 11, "2024-05", "Recorded", "2024-05-", 3),
            QStringList({"11 2024-05-01|Recorded|2024-05-01T|4", "11 2024-05-02|Recorded|2024-05-02T|4"}));
  // At the last level the caption is the time alone, "10:00:00", but the second data field keeps
  // the full value, which is what the items are looked up by.
  backend.Answer("GET", "/items", R"(["2024-05-01T10:00:00","2024-05-01T11:30:00"])");
  EXPECT_EQ(Expand(*fConnection, 11, "2024-05-01", "Recorded", "2024-05-01T", 4),
            QStringList({"10 10:00:00|Recorded|2024-05-01T10:00:00|0", "10 11:30:00|Recorded|2024-05-01T11:30:00|0"}));
  // A prefix is a value, never a pattern.
  backend.Answer("GET", "/items", R"(["2024-05-01","2024-05-17"])");
  // The fake still answers with both dates although neither begins with ".*", so the empty result
  // shows that the received values are matched against the prefix as plain text.
  EXPECT_TRUE(Expand(*fConnection, 11, "any", "Aired", ".*", 1).isEmpty());
  // Plain attributes list their values.
  backend.Answer("GET", "/items", R"(["rock","pop"])");
  EXPECT_EQ(Expand(*fConnection, 9, "Genre"), QStringList({"10 rock|Genre|rock|0", "10 pop|Genre|pop|0"}));
  backend.Answer("GET", "/items", "[]");
  // Expanding a value node asks for items by attribute name and value, taken from the two data
  // fields. An empty array yields no nodes.
  EXPECT_TRUE(Expand(*fConnection, 10, "rock", "Genre", "rock").isEmpty());
  EXPECT_EQ(fRequests, QStringList({"GET /items 1 [attribute=Genre&value=rock&icons=true]"}));
}
