/*
 * Tests how programme templates for an hour and music templates compute times, load and save
 * themselves, copy and compare, and report errors. The storage tests run as tables: NewObject
 * makes an object from a kind name, the stored text is loaded, and the saved form is compared with
 * the expected text and then loaded into a second object. The timing tests build an hour from bare
 * positions and read the results from the metadata of each one. The last tests fetch templates
 * through a connection with a fake backend, which answers prepared paths and records the requests.
 */
#include "TDBTemplateTest.h"
#include "TTestDBConnection.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/IDBTransitionTemplate.h"
#include "DB/TDBMusicTemplate.h"
#include "DB/TDBTemplate.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The kind names in the case tables are matched against these two constants by NewObject. Item
// kinds such as RegionContainer need no constant, because they go on to NewItem as they are.
const QString kHourTemplate = QStringLiteral("DBTemplate");
const QString kMusicTemplate = QStringLiteral("TDBMusicTemplate");

// Serves as both stored and expected text, so every attribute here must be one that saving writes
// again in the same form. The first position lasts 180 seconds and the hard one is fixed at
// 00:10:00, which is 600 seconds into the hour.
const QString kMorningXML =
    R"(<DBTemplate Name="Morning" Options="All">
         <DBTemplateItem Class="Random" Duration="180.000" Folder="Music"/>
         <DBTemplateItem Class="Specific" Timing="Hard" Duration="120.000" FixTime="00:10:00" Item="12"/>
       </DBTemplate>)";
// The same template as kMorningXML, with durations as numbers. The loading test inserts an ID by
// replacing the text {"Name", so that text may occur only at the very start; an item that began
// with Name would get the ID too.
const QString kMorningJSON =
    R"({"Name":"Morning","Options":"All","Items":[{"Class":"Random","Duration":180,"Folder":"Music"},
        {"Class":"Specific","Timing":"Hard","Duration":120,"FixTime":"00:10:00","Item":"12"}]})";

// The sixteen blocks of a music template after the given ones, each empty.
QString EmptyBlocksFrom(int iFirst) {
  // A start of 3 gives the elements for blocks 3 to 16, and a start above kBlockCount gives an
  // empty string.
  QString result;
  for (int block = iFirst; block <= IDBMusicTemplate::kBlockCount; ++block)
    result += QStringLiteral(R"(<BlockConfig Block="%1"/>)").arg(block);
  return result;
}

// What new import settings write in their own JSON form.
QString DefaultImportSettingsJSON(const QString& iSourceFolder = {}) {
  // The folder is put into the JSON text without escaping, so callers must pass plain text such as
  // /import, without quotes or backslashes.
  return QStringLiteral(R"({"BlockSplitMode":"None","BlockSplitParameter":"","Class":"TPlaylistImportSettings",
      "ExtSource":"","FileFormat":"","FileImportTasks":"All","FilenameFormat":"","HourSplitMode":"None",
      "HourSplitParameter":"","ImportStyle":"Day","SourceFolder":"%1"})")
      .arg(iSourceFolder);
}

// Blocks carry no number in the JSON form; their place in the array decides. The count is
// therefore what is missing up to sixteen: 14 after two given blocks, 16 when none are given.
QString EmptyBlockObjects(int iCount) {
  QStringList blocks;
  for (int i = 0; i < iCount; ++i) blocks.append(R"({"Items":[]})");
  return blocks.join(',');
}

// One round trip through a stored form. An empty Stored skips the load, so Expected then describes
// what a newly made object writes.
struct TTemplateStoredCase {
  const char* Name;
  QString Kind;
  QString Stored;
  QString Expected;
};

// One position of a timing case and what the pass computes for it.
struct THourPositionCase {
  // Times are in seconds from the start of the hour, and a negative FixTime lies before it: -60 is
  // one minute before the hour. FixTimeFrame is how long a soft position may wait past its
  // FixTime, where 0 sets no limit and lets it wait for the end of the one before.
  TTiming Timing;
  double Duration;
  double FixTime = 0;
  int FixTimeFrame = 0;
  bool Infinite = false;
};
// Underrun is the gap in front of a position and is reported on the position after the gap. An
// Offset of -1 alone does not mean that a position has no place, since a hard position may really
// start one second before the hour; Overflow tells the two apart.
struct THourPositionPlaced {
  double Offset;
  double Duration;
  double Underrun;
  bool FixedStart;
  bool Overflow;
};

}  // namespace

// Gives the tests below one way to make either template or any item, and short helpers that turn
// rows of numbers into a template for an hour.
class DBTemplates : public TDBTemplateTest {
protected:
  // Returns the common ISerializable interface, so that one loop can load and save templates and
  // single items alike. A new template kind needs its own branch before the last line, which
  // treats every other name as an item class.
  Ref<ISerializable> NewObject(const QString& iKind) {
    if (iKind == kHourTemplate) return MakeRef<TDBTemplate>(Instance());
    if (iKind == kMusicTemplate) return MakeRef<TDBMusicTemplate>(Instance());
    return NewItem(iKind);
  }
  // Uses the Dummy class because the timing cases need nothing but the timing values. The fix time
  // is given in seconds and converted here.
  Ref<IDBTemplateItem> Position(const THourPositionCase& iPosition) {
    const Ref<IDBTemplateItem> item = NewItem("Dummy");
    item->SetTiming(iPosition.Timing);
    item->SetDuration(iPosition.Duration);
    item->SetFixTime(SecondsToDateTime(iPosition.FixTime));
    item->SetFixTimeFrame(iPosition.FixTimeFrame);
    item->SetInfinite(iPosition.Infinite);
    return item;
  }
  Ref<IDBTemplate> HourTemplate(const std::vector<THourPositionCase>& iPositions) {
    const Ref<IDBTemplate> result = MakeRef<TDBTemplate>(Instance());
    // The guard lives until the function returns, so all positions are added within a single
    // update.
    TUpdateGuard update(*result);
    for (const THourPositionCase& position : iPositions) result->Add(Position(position));
    return result;
  }
};

TEST_F(DBTemplates, TheTimingPassPlacesEveryPosition) {
  // In the first case two positions end at 180 + 240 = 420, so the hard one at 600 gets an
  // underrun of 180. The soft position at 300 with a frame of 60 cuts the 400 second position at
  // 360; with a frame of 0 it starts at 400. A backtimed position of 60 before a hard one at 300
  // starts at 240, and after a first position of 100 that leaves a gap of 140. In the overflow
  // case the second position keeps its offset of 300 but gets a duration of 0.
  const struct {
    const char* Name;
    std::vector<THourPositionCase> Positions;
    std::vector<THourPositionPlaced> Expected;
  } cases[] = {
      {"a gap before a hard position",
       {{timNormal, 180}, {timNormal, 240}, {timHard, 120, 600}, {timNormal, 60}},
       {{0, 180, 0, false, false}, {180, 240, 0, false, false}, {600, 120, 180, true, false}, {720, 60, 0, false, false}}},
      {"a hard position cuts the one before",
       {{timNormal, 400}, {timHard, 60, 300}},
       {{0, 300, 0, false, false}, {300, 60, 0, true, false}}},
      {"a soft position waits its frame",
       {{timNormal, 400}, {timSoft, 60, 300, 60}},
       {{0, 360, 0, false, false}, {360, 60, 0, true, false}}},
      {"a soft position without frame waits for the end",
       {{timNormal, 400}, {timSoft, 60, 300, 0}},
       {{0, 400, 0, false, false}, {400, 60, 0, true, false}}},
      {"a backtimed position ends at the hard one",
       {{timNormal, 100}, {timBacktimed, 60}, {timHard, 60, 300}},
       {{0, 100, 0, false, false}, {240, 60, 140, true, false}, {300, 60, 0, true, false}}},
      {"an infinite position fills up to the hard one",
       {{timNormal, 0, 0, 0, true}, {timHard, 60, 600}},
       {{0, 600, 0, false, false}, {600, 60, 0, true, false}}},
      {"after a final infinite position nothing has a place",
       {{timNormal, 100, 0, 0, true}, {timNormal, 60}, {timBacktimed, 30}},
       {{0, 100, 0, false, false}, {-1, 0, 0, false, true}, {-1, 0, 0, false, true}}},
      {"a position that overflows the hard one",
       {{timNormal, 300}, {timNormal, 300}, {timHard, 60, 240}},
       {{0, 240, 0, false, false}, {300, 0, 0, false, true}, {240, 60, 0, true, false}}},
      {"a first hard position at a quarter past", {{timHard, 60, 900}}, {{900, 60, 900, true, false}}},
      {"a first hard position a minute before the hour", {{timHard, 60, -60}}, {{-60, 60, 0, true, false}}},
      {"a hard position one second before the hour has its place",
       {{timHard, 10, -1}, {timHard, 60, 300}},
       {{-1, 10, 0, true, false}, {300, 60, 291, true, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IDBTemplate> hour = HourTemplate(c.Positions);
    // The loop runs over the expected entries, not over the template, so each case needs one entry
    // for every position it wants checked.
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      SCOPED_TRACE(i);
      const Ref<IDBTemplateItemMetadata> metadata = hour->GetMetadata(static_cast<int>(i));
      // GetCalculatedDuration also delivers the offset and the underrun; its argument chooses
      // which value is read.
      EXPECT_DOUBLE_EQ(metadata->GetCalculatedDuration(tidtOffset), c.Expected[i].Offset);
      EXPECT_DOUBLE_EQ(metadata->GetCalculatedDuration(tidtDuration), c.Expected[i].Duration);
      EXPECT_DOUBLE_EQ(metadata->GetCalculatedDuration(tidtUnderrun), c.Expected[i].Underrun);
      EXPECT_EQ(metadata->GetStatusFlags().Contains(tisfFixedStart), c.Expected[i].FixedStart);
      EXPECT_EQ(metadata->GetStatusFlags().Contains(tisfOverflow), c.Expected[i].Overflow);
    }
  }
}

TEST_F(DBTemplates, APassAnnouncesEachPositionItMovedOnce) {
  const Ref<IDBTemplate> hour =
      HourTemplate({{timNormal, 180}, {timNormal, 240}, {timHard, 120, 600}, {timNormal, 60}});
  // Building the template may leave messages waiting. They must be delivered before the observers
  // are attached, or they would be counted along with those of the change below.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Held by pointer, so that each observer stays at its address while the vector grows.
  std::vector<std::unique_ptr<TRecordingObserver>> observers;
  for (int i = 0; i < hour->GetCount(); ++i) {
    observers.push_back(std::make_unique<TRecordingObserver>(Instance()));
    hour->GetMetadata(i)->AddObserver(observers.back()->Handle());
  }
  // The second position gets shorter: it and the gap before the hard position change, the first
  // position and the one after the hard one do not.
  hour->GetItem(1)->SetDuration(200);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The first two positions now end at 180 + 200 = 380, which leaves 220 before the hard one at
  // 600. That one still ends at 720, so the last position does not move.
  EXPECT_DOUBLE_EQ(hour->GetMetadata(2)->GetCalculatedDuration(tidtUnderrun), 220);
  const int expected[] = {0, 1, 1, 0};
  for (int i = 0; i < hour->GetCount(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<TRecordedMessage> messages = observers[i]->Messages();
    ASSERT_EQ(static_cast<int>(messages.size()), expected[i]);
    if (!messages.empty()) {
      EXPECT_EQ(messages[0].MessageType, "METADATA_CHANGE");
      // Compares the whole value and not a single bit, so a message that reported a further change
      // along with the timing would fail here.
      EXPECT_EQ(messages[0].Data.at(0).toUInt(), IDBTemplateItemMetadata::kTimingChanged);
    }
    // Observers are detached while they still exist; the vector destroys them at the end of the
    // test.
    hour->GetMetadata(i)->RemoveObserver(observers[i]->Handle());
  }
}

TEST_F(DBTemplates, XMLFormsLoadSaveAndReadBack) {
  // Where Stored and Expected differ, the case shows what loading normalises: a missing class
  // becomes Random, older class IDs get their newer names, and blocks outside 1 to 16 are dropped.
  // In the region case with missing values, region 3 is first set to 4 and then to 0 by the entry
  // without a number, and a region with 0 is not written. The entry without a region goes to
  // region 1, and regions 0 and 256 are ignored, so only region 1 with 6 remains.
  const TTemplateStoredCase cases[] = {
      {"the morning template", kHourTemplate, kMorningXML, kMorningXML},
      {"an empty template", kHourTemplate, R"(<DBTemplate/>)", R"(<DBTemplate Options="-"/>)"},
      {"a position without class", kHourTemplate, R"(<DBTemplate Options="-"><DBTemplateItem Folder="Jingles"/></DBTemplate>)",
       R"(<DBTemplate Options="-"><DBTemplateItem Class="Random" Folder="Jingles"/></DBTemplate>)"},
      {"older class IDs", kHourTemplate,
       R"(<DBTemplate Options="-"><DBTemplateItem Class="CategoryContainer" SubPlaylist="3" Title="News"/>
            <DBTemplateItem Class="NextFromCategory" HourOffset="-2"/><DBTemplateItem Class="AllFromCategory" RegionMapping="2, 1"/></DBTemplate>)",
       R"(<DBTemplate Options="-"><DBTemplateItem Class="SubPlaylistContainer" SubPlaylist="3" Title="News"/>
            <DBTemplateItem Class="NextFromSubPlaylist" HourOffset="-2"/><DBTemplateItem Class="AllFromSubPlaylist" RegionMapping="2, 1"/></DBTemplate>)"},
      {"the rock hour music template", kMusicTemplate,
       R"(<TDBMusicTemplate Name="Rock hour"><BlockConfig Block="1" Mode="Random"><BlockConfigItem Folder="Rock" Recursive="true"/></BlockConfig>
            <BlockConfig Block="2"><BlockConfigItem><Mode>SpecificItem</Mode><Item>42</Item></BlockConfigItem></BlockConfig>)" +
           EmptyBlocksFrom(3) + "</TDBMusicTemplate>",
       R"(<TDBMusicTemplate Name="Rock hour"><BlockConfig Block="1" Mode="Random"><BlockConfigItem Folder="Rock" Recursive="true"/></BlockConfig>
            <BlockConfig Block="2"><BlockConfigItem><Mode>SpecificItem</Mode><Item>42</Item></BlockConfigItem></BlockConfig>)" +
           EmptyBlocksFrom(3) + "</TDBMusicTemplate>"},
      {"a new music template", kMusicTemplate, {}, "<TDBMusicTemplate>" + EmptyBlocksFrom(1) + "</TDBMusicTemplate>"},
      {"blocks outside 1 to 16", kMusicTemplate,
       R"(<TDBMusicTemplate><BlockConfig Block="0" Source="External"/><BlockConfig Block="17" Source="External"/>
            <BlockConfig Block="x" Source="External"/><BlockConfig Block="3" Source="Hybrid"><BlockConfigItem Folder="Pop"/></BlockConfig></TDBMusicTemplate>)",
       R"(<TDBMusicTemplate><BlockConfig Block="1"/><BlockConfig Block="2"/><BlockConfig Block="3" Source="Hybrid"><BlockConfigItem Folder="Pop"/></BlockConfig>)" +
           EmptyBlocksFrom(4) + "</TDBMusicTemplate>"},
      {"music template with rules", kMusicTemplate,
       R"(<TDBMusicTemplate><TransitionRules><TransitionRule Folder="Drops"/></TransitionRules></TDBMusicTemplate>)",
       R"(<TDBMusicTemplate><TransitionRules><TransitionRule Folder="Drops"/></TransitionRules>)" + EmptyBlocksFrom(1) +
           "</TDBMusicTemplate>"},
      {"a new region container", "RegionContainer", {}, R"(<DBTemplateItem Class="RegionContainer"/>)"},
      {"regions in ascending order", "RegionContainer",
       R"(<DBTemplateItem Class="RegionContainer" Title="Ads"><Mapping Region="2" SubPlaylist="5"/><Mapping Region="1" SubPlaylist="3"/></DBTemplateItem>)",
       R"(<DBTemplateItem Class="RegionContainer" Title="Ads"><Mapping Region="1" SubPlaylist="3"/><Mapping Region="2" SubPlaylist="5"/></DBTemplateItem>)"},
      {"the newer form wins over the older", "RegionContainer",
       R"(<DBTemplateItem Class="RegionContainer"><CategoryMapping Region="4" Category="9"/><Mapping Region="7" SubPlaylist="2"/></DBTemplateItem>)",
       R"(<DBTemplateItem Class="RegionContainer"><Mapping Region="7" SubPlaylist="2"/></DBTemplateItem>)"},
      {"the older form alone", "RegionContainer",
       R"(<DBTemplateItem Class="RegionContainer"><CategoryMapping Region="4" Category="9"/></DBTemplateItem>)",
       R"(<DBTemplateItem Class="RegionContainer"><Mapping Region="4" SubPlaylist="9"/></DBTemplateItem>)"},
      {"without region, region 1; without number, 0; outside the table, ignored", "RegionContainer",
       R"(<DBTemplateItem Class="RegionContainer"><Mapping Region="3" SubPlaylist="4"/><Mapping SubPlaylist="6"/>
            <Mapping Region="3"/><Mapping Region="0" SubPlaylist="8"/><Mapping Region="256" SubPlaylist="8"/></DBTemplateItem>)",
       R"(<DBTemplateItem Class="RegionContainer"><Mapping Region="1" SubPlaylist="6"/></DBTemplateItem>)"},
      {"auto-fill none", "RegionContainer", R"(<DBTemplateItem Class="RegionContainer"><AutoFill>None</AutoFill></DBTemplateItem>)",
       R"(<DBTemplateItem Class="RegionContainer"><AutoFill>None</AutoFill></DBTemplateItem>)"},
      {"a new sub-playlist container", "SubPlaylistContainer", {}, R"(<DBTemplateItem Class="SubPlaylistContainer"/>)"},
      {"an hour offset that is no number", "NextFromSubPlaylist",
       R"(<DBTemplateItem Class="NextFromSubPlaylist" HourOffset="soon" SubPlaylist="-4" Station="9"/>)",
       R"(<DBTemplateItem Class="NextFromSubPlaylist" SubPlaylist="-4" Station="9"/>)"},
  };
  for (const TTemplateStoredCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<ISerializable> object = NewObject(c.Kind);
    if (!c.Stored.isEmpty()) object->LoadFromXML(Element(c.Stored));
    // The expected text goes through CanonicalXML, so it can be laid out over several lines in the
    // table.
    EXPECT_EQ(XMLOf(object), CanonicalXML(c.Expected));
    // Loads the saved form into a second object. This shows that the output can be read again
    // without loss, and it also covers the new objects, for which no load has run before.
    const Ref<ISerializable> readBack = NewObject(c.Kind);
    readBack->LoadFromXML(Element(object->GetXML()));
    EXPECT_EQ(XMLOf(readBack), XMLOf(object));
  }
}

TEST_F(DBTemplates, JSONFormsLoadSaveAndReadBack) {
  // The first block gets no comma in front. Each block has its own folder, F1 to F20, so the
  // comparison shows that the first sixteen are kept in order and F17 to F20 are dropped.
  QString twentyBlocks;
  for (int i = 1; i <= 20; ++i) twentyBlocks += QStringLiteral(R"(%1{"Source":"External","Items":[{"Folder":"F%2"}]})").arg(i > 1 ? "," : "").arg(i);
  QString sixteenBlocks;
  for (int i = 1; i <= 16; ++i) sixteenBlocks += QStringLiteral(R"(%1{"Source":"External","Items":[{"Folder":"F%2"}]})").arg(i > 1 ? "," : "").arg(i);
  // Music templates write their import settings and all sixteen blocks even when the stored text
  // names neither. A SourceFolder found directly in the template is taken into ImportSettings and
  // saved there. In the region table 3.2 is cut to 3, and the entry whose value is text
  // disappears.
  const TTemplateStoredCase cases[] = {
      {"the morning template", kHourTemplate, kMorningJSON, kMorningJSON},
      {"an empty template", kHourTemplate, "{}", R"({"Options":"-","Items":[]})"},
      {"twenty blocks", kMusicTemplate, R"({"BlockConfig":[)" + twentyBlocks + "]}",
       R"({"ImportSettings":)" + DefaultImportSettingsJSON() + R"(,"BlockConfig":[)" + sixteenBlocks + "]}"},
      {"two blocks", kMusicTemplate, R"({"Name":"Two","BlockConfig":[{"Mode":"Random","Items":[{"Folder":"Rock"}]},{"Items":[{"Mode":"SpecificItem","Item":"42"}]}]})",
       R"({"Name":"Two","ImportSettings":)" + DefaultImportSettingsJSON() + R"(,"BlockConfig":[{"Mode":"Random","Items":[{"Folder":"Rock"}]},{"Items":[{"Mode":"SpecificItem","Item":"42"}]},)" +
           EmptyBlockObjects(14) + "]}"},
      {"import settings in the template's own object", kMusicTemplate, R"({"SourceFolder":"/import"})",
       R"({"ImportSettings":)" + DefaultImportSettingsJSON("/import") + R"(,"BlockConfig":[)" + EmptyBlockObjects(16) + "]}"},
      {"a new region container", "RegionContainer", {}, R"({"Class":"RegionContainer","Mapping":{}})"},
      {"regions", "RegionContainer", R"({"Class":"RegionContainer","Mapping":{"2":5,"1":3.2,"9":"x"}})",
       R"({"Class":"RegionContainer","Mapping":{"1":3,"2":5}})"},
  };
  for (const TTemplateStoredCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<ISerializable> object = NewObject(c.Kind);
    // As in the XML test, an empty Stored leaves the object as it was made.
    if (!c.Stored.isEmpty()) object->Load(JSONToPersistentStorage(c.Stored));
    EXPECT_EQ(JSONOf(object), CanonicalJSON(c.Expected));
    const Ref<ISerializable> readBack = NewObject(c.Kind);
    readBack->Load(object->Save(0));
    EXPECT_EQ(JSONOf(readBack), JSONOf(object));
  }
}

TEST_F(DBTemplates, RegionTablesAreCopiedAndCompared) {
  const Ref<IRegionContainerDBTemplateItem> first = Supports<IRegionContainerDBTemplateItem>(NewItem("RegionContainer"));
  // Region 255 is the upper end of the table: the XML cases show 256 being ignored. Using the last
  // entry shows that copying covers the table to its end.
  first->SetSubPlaylist(255, 7);
  first->SetTitle("Ads");
  first->SetAutoFillMethod(afmFillerFadeIn);
  const Ref<IRegionContainerDBTemplateItem> second = Supports<IRegionContainerDBTemplateItem>(NewItem("RegionContainer"));
  second->Assign(first);
  EXPECT_EQ(second->GetSubPlaylist(255), 7);
  EXPECT_EQ(second->GetAutoFillMethod(), afmFillerFadeIn);
  EXPECT_TRUE(second->Equals(first));
  // A single region that differs must be enough to change both the comparison and the hash, even
  // while title, auto-fill and region 255 still agree.
  second->SetSubPlaylist(12, 1);
  EXPECT_FALSE(second->Equals(first));
  EXPECT_NE(second->GetHash(), first->GetHash());
  // Direct access is stricter than loading: region 0 raises an error here, while a stored entry
  // for region 0 is passed over.
  EXPECT_EQ(FailureOf([&] { first->GetSubPlaylist(0); }), "Range check error");
  // A Dummy item has no region table to copy from, so Assign ends with an error when given one.
  EXPECT_EQ(FailureOf([&] { second->Assign(NewItem("Dummy")); }), "Interface not supported");
}

TEST_F(DBTemplates, MusicBlocksAndEntries) {
  const Ref<IDBMusicTemplate> music = MakeRef<TDBMusicTemplate>(Instance());
  // Blocks are counted from 1, so 0 and 17 are the nearest numbers outside the range. The getter
  // refuses them, although loading skips such blocks without an error.
  EXPECT_EQ(FailureOf([&] { music->GetBlockConfig(0); }), "Range check error");
  EXPECT_EQ(FailureOf([&] { music->GetBlockConfig(17); }), "Range check error");
  music->LoadFromXML(Element(R"(<TDBMusicTemplate><BlockConfig Block="4" Source="External">
      <BlockConfigItem Folder="Rock"><Attributes><Item><Name>Tempo</Name><Value>fast</Value></Item></Attributes></BlockConfigItem>
      </BlockConfig></TDBMusicTemplate>)"));
  const Ref<IDBMusicBlockConfigItem> entry = music->GetBlockConfig(4)->GetItem(0);
  const Ref<IStrings> attributes = entry->GetAttributes();
  // GetAttributes hands out a copy. Changing it leaves the entry at fast until the list is given
  // back through SetAttributes.
  attributes->SetValue("Tempo", "slow");
  EXPECT_EQ(entry->GetAttributes()->GetValue("Tempo"), "fast");
  TRecordingObserver observer(Instance());
  entry->AddObserver(observer.Handle());
  // The first call passes the attributes the entry already holds, the second the changed copy. The
  // count of 2 below shows that setting equal attributes is announced as well.
  entry->SetAttributes(entry->GetAttributes());
  entry->SetAttributes(attributes);
  // Messages arrive later than the call that causes them, so the count is only meaningful once the
  // queue has run empty.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Count(), 2);
  EXPECT_EQ(entry->GetAttributes()->GetValue("Tempo"), "slow");
  entry->RemoveObserver(observer.Handle());
  const Ref<IDBMusicTemplate> copy = MakeRef<TDBMusicTemplate>(Instance());
  // The copy must take over the blocks together with their entries, which is why both the source
  // of block 4 and the folder of its first entry are checked.
  copy->Assign(music);
  EXPECT_EQ(copy->GetBlockConfig(4)->GetSource(), msExternal);
  EXPECT_EQ(copy->GetBlockConfig(4)->GetItem(0)->GetFolder(), "Rock");
}

// An unknown class is not skipped or replaced by a default: the load fails, and the message names
// the class ID that was found. Only a missing class falls back to Random, as the XML cases show.
TEST_F(DBTemplates, AnUnregisteredKindEndsTheLoad) {
  const Ref<IDBTemplate> hour = MakeRef<TDBTemplate>(Instance());
  EXPECT_EQ(FailureOf([&] {
              hour->LoadFromXML(Element(R"(<DBTemplate><DBTemplateItem Class="Nonsense"/></DBTemplate>)"));
            }),
            "Unknown class: Nonsense");
  // The JSON form knows no older class IDs.
  EXPECT_EQ(FailureOf([&] { hour->Load(JSONToPersistentStorage(R"({"Items":[{"Class":"CategoryContainer"}]})")); }),
            "Unknown class: CategoryContainer");
}

// Adds a connection that talks to a fake backend. Tests prepare answers by method and path, load
// through the connection and then compare the recorded requests.
class DBTemplateLoading : public DBTemplates {
protected:
  void SetUp() override {
    DBTemplates::SetUp();
    fConnection = MakeRef<TTestDBConnection>(Instance(), TDBCapabilities{});
    fConnection->SetActiveSync();
    // Discards whatever requests were recorded while the connection became active, so that each
    // test sees only its own.
    fConnection->Backend->TakeRequests();
  }
  void TearDown() override {
    // The connection was made with the instance of the base fixture, so it is released before the
    // base class tears down.
    fConnection = {};
    DBTemplates::TearDown();
  }

  Ref<TTestDBConnection> fConnection;
};

TEST_F(DBTemplateLoading, TemplatesAreLoadedByTheirIDAndKeepNone) {
  TFakeDBBackend& backend = *fConnection->Backend;
  // A copy, because replace changes the string in place and the constant is shared with the JSON
  // test.
  QString morning = kMorningJSON;
  backend.Answer("GET", "/templates/hour/items/7", morning.replace(R"({"Name")", R"({"ID":"7","Name")"));
  backend.Answer("GET", "/templates/music/items/8", R"({"ID":"8","Name":"Rock hour"})");
  backend.Answer("GET", "/templates/transitions/items/9", R"({"ID":"9","Class":"TDBTransitionTemplate","Name":"Sweepers"})");
  backend.Answer("GET", "/templates/hour/items/10", R"({"Items":[{"Class":"Nonsense"}]})");
  const Ref<IDBTemplate> hour = fConnection->LoadTemplate("7");
  // The answer carries the ID 7, but the loaded template does not keep it. Its name and its
  // positions do come from the answer.
  EXPECT_EQ(hour->GetID(), "");
  EXPECT_EQ(hour->GetName(), "Morning");
  ASSERT_EQ(hour->GetCount(), 2);
  // The hard position starts at its fix time of 600 although the first one ends at 180, so the
  // times are already computed when the load returns.
  EXPECT_DOUBLE_EQ(hour->GetMetadata(1)->GetCalculatedDuration(tidtOffset), 600);
  EXPECT_EQ(fConnection->LoadMusicTemplate("8")->GetName(), "Rock hour");
  EXPECT_EQ(fConnection->LoadTransitionTemplate("9")->GetName(), "Sweepers");
  // An error in the content of the answer reaches the caller. The request was still sent, so it
  // appears as the fourth one in the list below.
  EXPECT_EQ(FailureOf([&] { fConnection->LoadTemplate("10"); }), "Unknown class: Nonsense");
  EXPECT_EQ(backend.TakeRequests(), QStringList({"GET /templates/hour/items/7 1", "GET /templates/music/items/8 1",
                                                 "GET /templates/transitions/items/9 1",
                                                 "GET /templates/hour/items/10 1"}));
}

// Only a database ID goes into the path: no text reaches another route or carries a query.
TEST_F(DBTemplateLoading, AnIDThatIsNoDatabaseIDIsRefusedBeforeAnyRequest) {
  // Covers an empty ID, a path, a query, a sign, a leading space, a full-width digit seven and a
  // number of eleven digits. The full-width seven counts as a digit in Unicode, so a check by
  // character class would let it through, and the last number is larger than 32 bits can hold.
  for (const QString id : {"", "1/../../items/1", "7?station=2", "-1", " 7", "７", "12345678901"}) {
    SCOPED_TRACE(id.toStdString());
    // The message repeats the ID exactly as it was passed, including the leading space, and all
    // three loaders refuse it in the same words.
    EXPECT_EQ(FailureOf([&] { fConnection->LoadTemplate(id); }), "Invalid ID: " + id);
    EXPECT_EQ(FailureOf([&] { fConnection->LoadMusicTemplate(id); }), "Invalid ID: " + id);
    EXPECT_EQ(FailureOf([&] { fConnection->LoadTransitionTemplate(id); }), "Invalid ID: " + id);
  }
  // SetUp has emptied the record, so an empty list here proves that none of the refused IDs led to
  // a request.
  EXPECT_EQ(fConnection->Backend->TakeRequests(), QStringList());
}
