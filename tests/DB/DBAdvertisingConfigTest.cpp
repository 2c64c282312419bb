/*
 * Checks how advertising settings and campaign bookings turn into JSON or XML and back. The block
 * tests build a configuration from a text and read its blocks, or change blocks, save them and
 * load the saved text into a second object. The campaign tests do the same with a grid of weekday,
 * hour and block plus a set of regions, and also feed it values beyond its limits. Round trips are
 * judged by comparing saved texts.
 */
#include "TDBTest.h"

#include "DB/TDBAdvertisingConfig.h"
#include "DB/TDBCampaign.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

namespace {

using DBAdvertisingConfig = TDBTest;

// A station without a configuration, or with one that cannot be read, has four plain blocks.
TEST_F(DBAdvertisingConfig, DefaultsToFourBlocks) {
  // No text at all, text that is not JSON, and valid JSON whose root is an array instead of an
  // object must all end in the same defaults.
  for (const QString& text : {QString(), QStringLiteral("{not JSON"), QStringLiteral("[1, 2]")}) {
    SCOPED_TRACE(text.toStdString());
    const TDBAdvertisingConfig config(Instance(), text);
    ASSERT_EQ(config.GetBlockCount(), 4);
    // Blocks are numbered from 1, so the last valid number equals the count.
    for (int block = 1; block <= 4; ++block) {
      const TAdBlockInfo& info = config.Block(block);
      EXPECT_EQ(config.GetBlockName(block, false), QStringLiteral("Block %1").arg(block));
      EXPECT_EQ(info.Source, 0);
      EXPECT_EQ(info.RegionCount, 0);
      EXPECT_TRUE(info.AlwaysContainer);
      EXPECT_EQ(info.ContainerArtist, "Advertising");
      EXPECT_EQ(info.ContainerItemType, pitAdvertising);
      EXPECT_EQ(info.ContainerColor, clNone);
      EXPECT_EQ(info.ImportBlockNumber, block);
    }
  }
}

// A configuration without "Blocks" has no block; its count is 0 (it used to say -1).
TEST_F(DBAdvertisingConfig, WithoutBlocksThereIsNone) {
  const TDBAdvertisingConfig config(Instance(), QStringLiteral("{}"));
  EXPECT_EQ(config.GetBlockCount(), 0);
  EXPECT_EQ(config.GetBlockName(1, true), "1: Block 1");
}

// With true as second argument the number is put in front of the name. A block without a name is
// called "Block" and its number, and so is number 9, which lies beyond the four default blocks:
// asking for its name is no error.
TEST_F(DBAdvertisingConfig, NamesBlocks) {
  TDBAdvertisingConfig config(Instance(), {});
  config.Block(2).Name = QStringLiteral("Morning");
  EXPECT_EQ(config.GetBlockName(2, true), "2: Morning");
  EXPECT_EQ(config.GetBlockName(3, true), "3: Block 3");
  EXPECT_EQ(config.GetBlockName(9, false), "Block 9");
}

// The import number: "AliasNumber" when 1 or more, else "ImportBlockNumber", else the block's own.
TEST_F(DBAdvertisingConfig, ReadsTheImportBlockNumber) {
  const TDBAdvertisingConfig config(
      Instance(), QStringLiteral(R"({"Blocks":[{"AliasNumber":0,"ImportBlockNumber":7},)"
                                 R"({"AliasNumber":5,"ImportBlockNumber":7},{}]})"));
  // Block 1 has alias 0, which is below 1, so its 7 counts; block 2 has both and the alias 5 wins;
  // the empty block 3 falls back to its position.
  ASSERT_EQ(config.GetBlockCount(), 3);
  EXPECT_EQ(config.Block(1).ImportBlockNumber, 7);
  EXPECT_EQ(config.Block(2).ImportBlockNumber, 5);
  EXPECT_EQ(config.Block(3).ImportBlockNumber, 3);
  // A loaded block without an artist has none.
  EXPECT_EQ(config.Block(3).ContainerArtist, "");
}

TEST_F(DBAdvertisingConfig, SavesAndLoadsEveryBlockSetting) {
  TDBAdvertisingConfig config(Instance(), {});
  // The count is set before the reference is taken, and the assignments below write through that
  // reference into the configuration that is saved.
  config.SetBlockCount(2);
  TAdBlockInfo& block = config.Block(2);
  block.Name = QStringLiteral("Noon");
  block.Source = 3;
  block.RegionCount = 4;
  block.Opener = QStringLiteral("11");
  block.Closer = QStringLiteral("12");
  block.AlwaysContainer = false;
  block.ContainerArtist = QStringLiteral("Ads");
  block.ContainerTitle = QStringLiteral("Break");
  block.ContainerItemType = pitJingle;
  block.ContainerColor = RGBToColor(0x12, 0x34, 0x56);
  block.ContainerAutoFillMethod = afmFillerFadeIn;
  block.ContainerFiller = QStringLiteral("13");
  // Differs from the block's own number 2, so a value lost on the way would show up as the
  // default.
  block.ImportBlockNumber = 6;
  block.ProjectedTime = EncodeTime(0, 29, 30);
  const Ref<IPersistentObject> saved = config.Save();
  const QString json = saved->AsJSon(false, false);
  EXPECT_TRUE(json.contains(R"("ContainerColor":"#123456")")) << json.toStdString();
  EXPECT_TRUE(json.contains(R"("ProjectedTime":"00:29:30")")) << json.toStdString();
  EXPECT_TRUE(json.contains(R"("AliasNumber":6)")) << json.toStdString();
  // The list of import sources is written with eight entries although the test sets none.
  EXPECT_EQ(saved->GetValue("ImportSources")->AsArray()->GetCount(), 8);

  const TDBAdvertisingConfig loaded(Instance(), json);
  ASSERT_EQ(loaded.GetBlockCount(), 2);
  // Saving the loaded object again must give the same text, which covers the settings without
  // comparing them one by one.
  EXPECT_EQ(loaded.Save()->AsJSon(false, false), json);
}

using DBCampaign = TDBTest;

TEST_F(DBCampaign, SavesAndLoadsItsBooking) {
  TDBCampaign campaign;
  campaign.Item = QStringLiteral("5");
  campaign.Position = cpEnd;
  campaign.Priority = 3;
  campaign.Stations->Add(QStringLiteral("1"));
  campaign.Stations->Add(QStringLiteral("4"));
  campaign.Regions.set(0);
  campaign.Regions.set(1);
  campaign.Regions.set(255);
  // The two entries are opposite corners of the grid: weekday 1 to 7, hour 0 to 23, block 1 to
  // 128.
  campaign.SetEntry(1, 0, 1, true);
  campaign.SetEntry(7, 23, 128, true);
  const QString json = campaign.Save(false)->AsJSon(false, false);
  // No validity, no reminder, no item; region 0 is no region and is not written (it was, and was
  // not read back).
  EXPECT_EQ(json, QStringLiteral(R"({"Description":"","Enabled":true,"Entries":[{"Block":1,"Hour":0,"Weekday":1},)"
                                 R"({"Block":128,"Hour":23,"Weekday":7}],"Position":"End","Priority":3,)"
                                 R"("Regions":[1,255],"Stations":["1","4"]})"));
  TDBCampaign loaded;
  // Save(true) includes the item, which Save(false) leaves out; that is why the item is compared
  // on its own and the rest as text.
  loaded.Load(campaign.Save(true));
  EXPECT_EQ(loaded.Item, "5");
  EXPECT_EQ(loaded.Save(false)->AsJSon(false, false), json);

  // Set only now, because a start of validity would have appeared in the text expected above.
  campaign.NotBefore = EncodeDateTime(2024, 1, 1, 6, 0);
  loaded.Load(campaign.Save(false));
  EXPECT_EQ(loaded.NotBefore, campaign.NotBefore);
}

// Cells outside the grid: JSON entries are dropped, XML ones clamped into it.
TEST_F(DBCampaign, OutOfGridEntries) {
  TDBCampaign campaign;
  campaign.Load(JSONToPersistentStorage(
                    QStringLiteral(R"({"Entries":[{"Weekday":2,"Hour":5},{"Weekday":8,"Hour":0,"Block":1},)"
                                   R"({"Weekday":2,"Hour":5,"Block":3},"x"],"Regions":[0,3,256]})"))
                    ->AsObject());
  // One entry is left: the first has no block, the second has weekday 8, and "x" is not an object.
  // Of the regions, 0 and 256 fall outside 1 to 255.
  EXPECT_EQ(campaign.Save(false)->GetValue("Entries")->AsJSon(false, false), R"([{"Block":3,"Hour":5,"Weekday":2}])");
  EXPECT_EQ(campaign.Save(false)->GetValue("Regions")->AsJSon(false, false), "[3]");

  const Ref<ISXMLDocument> document = CreateXMLDocFromXML(QStringLiteral(R"(<Entries><Entry Weekday="2" Hour="5"/><Entry Weekday="9" Hour="30" Block="200"/>)"
                                  R"(<Other Weekday="1" Hour="1" Block="1"/></Entries>)"));
  campaign.SetEntriesXML(document->GetDocumentElement());
  // The missing block becomes 1, and 9, 30 and 200 become 7, 23 and 128. The element with another
  // name is skipped, and block 3 from the JSON is gone because the XML replaces the earlier
  // entries.
  EXPECT_EQ(campaign.GetEntriesXML(document)->GetXML(false),
            R"(<Entries><Entry Weekday="2" Hour="5" Block="1"/><Entry Weekday="7" Hour="23" Block="128"/></Entries>)");

  // Asking whether a cell is booked is allowed outside the grid and answers false, while reading
  // or writing such a cell raises.
  EXPECT_FALSE(campaign.HasEntry(8, 0, 1));
  EXPECT_THROW(campaign.GetEntry(8, 0, 1), ERangeError);
  EXPECT_THROW(campaign.SetEntry(1, 24, 1, true), ERangeError);
}

}  // namespace
