/*
 * Checks the items from which playlists are built, and the transition templates and rules, mainly
 * through their stored forms. Tables give an object's kind, an optional stored text, an optional
 * edit and the expected text. Each case creates the object, loads or edits it, saves it and reads
 * the result into a second object for comparison. The difference between a new object's defaults
 * and values missing from a stored form runs through the whole set. Other tests cover locales,
 * change messages, the factory's registrations, summaries and the conditions of transition rules.
 */
#include "TDBTemplateTest.h"

#include "DB/IDBMusicTemplate.h"
#include "DB/IDBTemplateItemKinds.h"
#include "DB/TDBTransitionRule.h"
#include "DB/TDBTransitionTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a case is made of: a template item kind by its class ID, or a transition template or rule.
const QString kTransitionTemplate = QStringLiteral("TDBTransitionTemplate");
// This is the name of the rule's XML element and serves as a key for NewObject; the factory knows
// the class as "TDBTransitionRule".
const QString kTransitionRule = QStringLiteral("TransitionRule");

// Shared by the XML and the JSON test, with Stored and Expected in the format of the test that
// holds the table.
struct TStoredFormCase {
  const char* Name;
  QString Kind;
  // Empty: the object as its constructor (and Edit) left it.
  QString Stored;
  QString Expected;
  // Runs after loading and before saving; left out, the object is saved as it was created or
  // loaded.
  std::function<void(const Ref<ISerializable>&)> Edit = nullptr;
};

// Minutes(15) is 900 seconds, stored as 00:15:00.
TDateTime Minutes(double iMinutes) {
  return SecondsToDateTime(iMinutes * 60);
}

// Tells whether an item offers interface I. Each instance has the same signature, so the table of
// kinds can hold its address as a plain function pointer.
template <class I>
bool IsKind(const Ref<IDBTemplateItem>& iItem) {
  return static_cast<bool>(Supports<I>(iItem));
}

}  // namespace

class DBTemplateItems : public TDBTemplateTest {
protected:
  // Transition templates and rules are constructed directly, since NewItem makes template items;
  // any other kind is passed to it as a class ID.
  Ref<ISerializable> NewObject(const QString& iKind) {
    if (iKind == kTransitionTemplate) return MakeRef<TDBTransitionTemplate>(Instance());
    if (iKind == kTransitionRule) return MakeRef<TDBTransitionRule>(Instance());
    return NewItem(iKind);
  }
};

TEST_F(DBTemplateItems, XMLFormsLoadSaveAndReadBack) {
  // Makes the changes through the item interface, because the table handles its objects only as
  // ISerializable.
  const auto hardQuarterPast = [](const Ref<ISerializable>& iObject) {
    const Ref<IDBTemplateItem> item = Supports<IDBTemplateItem>(iObject);
    item->SetTiming(timHard);
    item->SetFixTime(Minutes(15));
    item->SetOptions({tioPreventFloat});
  };
  // What a stored form leaves out is read as empty or zero, not as the default of a new object: a
  // new start of hour has a title, a loaded one without the attribute has none. The older layout
  // with child elements is still read but written back as attributes. Where both occur the child
  // wins, so Folder="Rock" with a child Pop gives Pop, and an unknown Type even clears
  // ItemType="Music". A block that is no number is dropped.
  const TStoredFormCase cases[] = {
      {"a hard one-song position at a quarter past", "MusicOneSong", {},
       R"(<DBTemplateItem Class="MusicOneSong" Timing="Hard" Duration="210.000" FixTime="00:15:00">
            <Options><Option Name="PreventFloat" Value="on"/></Options></DBTemplateItem>)",
       hardQuarterPast},
      {"new Random", "Random", {}, R"(<DBTemplateItem Class="Random" Folder="unsorted"/>)"},
      {"new RandomFill", "RandomFill", {}, R"(<DBTemplateItem Class="RandomFill" Folder="unsorted" Infinite="true"/>)"},
      {"new Specific", "Specific", {}, R"(<DBTemplateItem Class="Specific"/>)"},
      {"new External", "External", {}, R"(<DBTemplateItem Class="External"/>)"},
      {"new MusicBlock", "MusicBlock", {}, R"(<DBTemplateItem Class="MusicBlock"/>)"},
      {"new MusicFill", "MusicFill", {}, R"(<DBTemplateItem Class="MusicFill" Infinite="true"/>)"},
      {"new Dummy", "Dummy", {}, R"(<DBTemplateItem Class="Dummy"/>)"},
      {"new start of hour", "StartOfHour", {},
       R"(<DBTemplateItem Class="StartOfHour" Timing="Hard" ItemTitle="Start of hour">
            <Options><Option Name="PreventFloat" Value="on"/></Options></DBTemplateItem>)"},
      {"new end of hour", "EndOfHour", {},
       R"(<DBTemplateItem Class="EndOfHour" Timing="Hard" FixTime="01:00:00" ItemTitle="End of hour">
            <Options><Option Name="PreventFloat" Value="on"/></Options></DBTemplateItem>)"},
      {"older layout", "Random", R"(<DBTemplateItem Class="Random"><Folder>Oldies</Folder><Type>Music</Type></DBTemplateItem>)",
       R"(<DBTemplateItem Class="Random" Folder="Oldies" ItemType="Music"/>)"},
      {"attribute and child folder", "Random", R"(<DBTemplateItem Class="Random" Folder="Rock"><Folder>Pop</Folder></DBTemplateItem>)",
       R"(<DBTemplateItem Class="Random" Folder="Pop"/>)"},
      {"a type that is no key", "Random", R"(<DBTemplateItem Class="Random" ItemType="Music"><Type>Nonsense</Type></DBTemplateItem>)",
       R"(<DBTemplateItem Class="Random"/>)"},
      {"stored start of hour without title", "StartOfHour", R"(<DBTemplateItem Class="StartOfHour" Timing="Hard"/>)",
       R"(<DBTemplateItem Class="StartOfHour" Timing="Hard"/>)"},
      {"one-song without duration", "MusicOneSong", R"(<DBTemplateItem Class="MusicOneSong"/>)",
       R"(<DBTemplateItem Class="MusicOneSong"/>)"},
      {"block that is no number", "MusicBlock", R"(<DBTemplateItem Class="MusicBlock" Block="x"/>)",
       R"(<DBTemplateItem Class="MusicBlock"/>)"},
      {"minus five minutes", "Specific", R"(<DBTemplateItem Class="Specific" Timing="Soft" FixTime="-00:05:00" FixTimeFrame="30" Item="12"/>)",
       R"(<DBTemplateItem Class="Specific" Timing="Soft" FixTime="-00:05:00" FixTimeFrame="30" Item="12"/>)"},
      {"every base field", "Dummy",
       R"(<DBTemplateItem Class="Dummy" Timing="Backtimed" Duration="12.500" Infinite="true" ExtraDuration="30.000"
            Opener="7" Closer="8" ItemTitle="T" ItemArtist="A" ItemType="Voice" ItemColor="#FF0000">
            <Options><Option Name="ContainerIfMany" Value="on"/></Options>
            <HourRestrictions>0000</HourRestrictions></DBTemplateItem>)",
       R"(<DBTemplateItem Class="Dummy" Timing="Backtimed" Duration="12.500" Infinite="true" ExtraDuration="30.000"
            Opener="7" Closer="8" ItemTitle="T" ItemArtist="A" ItemType="Voice" ItemColor="#FF0000">
            <Options><Option Name="ContainerIfMany" Value="on"/></Options>
            <HourRestrictions>0000</HourRestrictions></DBTemplateItem>)"},
      {"the transition template example", kTransitionTemplate,
       R"(<TDBTransitionTemplate Class="TDBTransitionTemplate" Name="Sweepers"><Rules>
            <TransitionRule Item1AttributeName="Tempo" Item1AttributeValue="fast" Item2AttributeName="Tempo"
              Item2AttributeValue="slow" Folder="Sweepers" Recursive="true"/></Rules></TDBTransitionTemplate>)",
       R"(<TDBTransitionTemplate Class="TDBTransitionTemplate" Name="Sweepers"><Rules>
            <TransitionRule Item1AttributeName="Tempo" Item1AttributeValue="fast" Item2AttributeName="Tempo"
              Item2AttributeValue="slow" Folder="Sweepers" Recursive="true"/></Rules></TDBTransitionTemplate>)"},
      {"a transition template without rules", kTransitionTemplate, {},
       R"(<TDBTransitionTemplate Class="TDBTransitionTemplate"/>)"},
      {"a new rule", kTransitionRule, {}, R"(<TransitionRule Folder="unsorted"/>)"},
      {"a stored rule without folder", kTransitionRule, R"(<TransitionRule MusicItemCount="3"/>)",
       R"(<TransitionRule MusicItemCount="3"/>)"},
  };
  for (const TStoredFormCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<ISerializable> object = NewObject(c.Kind);
    // Without a stored text nothing is loaded, which leaves the constructor's defaults in place to
    // be saved.
    if (!c.Stored.isEmpty()) object->LoadFromXML(Element(c.Stored));
    if (c.Edit) c.Edit(object);
    // Both sides are brought to a common form first, so the line breaks and indentation of the
    // literals do not count.
    EXPECT_EQ(XMLOf(object), CanonicalXML(c.Expected));
    // The second object starts with its constructor's defaults, so loading must also clear those
    // the saved form lacks, such as the 210 seconds of a one-song item.
    const Ref<ISerializable> readBack = NewObject(c.Kind);
    readBack->LoadFromXML(Element(object->GetXML()));
    EXPECT_TRUE(readBack->Equals(object)) << JSONOf(readBack).toStdString();
  }
}

TEST_F(DBTemplateItems, JSONFormsLoadSaveAndReadBack) {
  // Unlike the XML forms, these hold durations as numbers, flags as booleans and options as an
  // array of the names that are set. Times remain text, with a leading minus for those before the
  // hour.
  const TStoredFormCase cases[] = {
      {"a hard one-song position", "MusicOneSong",
       R"({"Class":"MusicOneSong","Timing":"Hard","Duration":210,"FixTime":"00:15:00","Options":["PreventFloat"]})",
       R"({"Class":"MusicOneSong","Timing":"Hard","Duration":210,"FixTime":"00:15:00","Options":["PreventFloat"]})"},
      {"new Random", "Random", {}, R"({"Class":"Random","Folder":"unsorted"})"},
      {"new RandomFill", "RandomFill", {}, R"({"Class":"RandomFill","Folder":"unsorted","Infinite":true})"},
      {"new end of hour", "EndOfHour", {},
       R"({"Class":"EndOfHour","Timing":"Hard","FixTime":"01:00:00","ItemTitle":"End of hour","Options":["PreventFloat"]})"},
      {"random with filter", "Random",
       R"({"Class":"Random","Folder":"Rock","Recursive":true,"ItemType":"Music","Attributes":{"Tempo":"fast"}})",
       R"({"Class":"Random","Folder":"Rock","Recursive":true,"ItemType":"Music","Attributes":{"Tempo":"fast"}})"},
      {"stored start of hour without title", "StartOfHour", R"({"Class":"StartOfHour","Timing":"Hard"})",
       R"({"Class":"StartOfHour","Timing":"Hard"})"},
      {"minus five minutes", "Specific", R"({"Class":"Specific","Timing":"Hard","FixTime":"-00:05:00","Item":"12"})",
       R"({"Class":"Specific","Timing":"Hard","FixTime":"-00:05:00","Item":"12"})"},
      {"the transition template example", kTransitionTemplate,
       R"({"Class":"TDBTransitionTemplate","Name":"Sweepers","Rules":{"Items":[{"Item1AttributeName":"Tempo",
            "Item1AttributeValue":"fast","Item2AttributeName":"Tempo","Item2AttributeValue":"slow",
            "Folder":"Sweepers","Recursive":true}]}})",
       R"({"Class":"TDBTransitionTemplate","Name":"Sweepers","Rules":{"Items":[{"Item1AttributeName":"Tempo",
            "Item1AttributeValue":"fast","Item2AttributeName":"Tempo","Item2AttributeValue":"slow",
            "Folder":"Sweepers","Recursive":true}]}})"},
      {"a new rule", kTransitionRule, {}, R"({"Folder":"unsorted"})"},
      {"a stored rule without folder", kTransitionRule, R"({"MusicItemCount":2})", R"({"MusicItemCount":2})"},
  };
  for (const TStoredFormCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<ISerializable> object = NewObject(c.Kind);
    if (!c.Stored.isEmpty()) object->Load(JSONToPersistentStorage(c.Stored));
    EXPECT_EQ(JSONOf(object), CanonicalJSON(c.Expected));
    const Ref<ISerializable> readBack = NewObject(c.Kind);
    readBack->Load(object->Save(0));
    // The saved texts are compared, so a value lost in loading shows up as a difference in the
    // JSON.
    EXPECT_EQ(JSONOf(readBack), JSONOf(object));
  }
}

TEST_F(DBTemplateItems, StoredFormsAreTheSameInEveryLocale) {
  const QString stored[] = {
      R"(<DBTemplateItem Class="MusicOneSong" Timing="Hard" Duration="210.000" FixTime="00:15:00"/>)",
      R"(<DBTemplateItem Class="Specific" Timing="Hard" FixTime="-00:05:00" Duration="90.500"/>)",
      R"(<DBTemplateItem Class="EndOfHour" Timing="Hard" FixTime="01:00:00"/>)",
  };
  // A default-constructed QLocale takes the current default, which is kept here to be put back
  // after each change.
  const QLocale previous;
  for (const QString& xml : stored) {
    // The element is parsed once just to learn its class, since the item has to exist before it
    // can load.
    const Ref<IDBTemplateItem> item = NewItem(Element(xml)->GetAttribute("Class"));
    item->LoadFromXML(Element(xml));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German forms are the reference: its locale uses a decimal comma and a 24-hour clock, so
    // both numbers and times would give themselves away.
    const QString germanXML = item->GetXML(), germanJSON = item->Save(0)->AsJSon();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Makes sure that a 12-hour clock is really in force, because otherwise equal texts would
    // prove nothing about times.
    ASSERT_TRUE(QLocale().timeFormat(QLocale::LongFormat).contains(QStringLiteral("AP"), Qt::CaseInsensitive));
    EXPECT_EQ(item->GetXML(), germanXML);
    EXPECT_EQ(item->Save(0)->AsJSon(), germanJSON);
    QLocale::setDefault(previous);
  }
  // Templates written in a 12-hour locale's own form still read right there.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const Ref<IDBTemplateItem> older = NewItem("Specific");
  // Loaded while the American locale is still set, since this form can be read only with it.
  // 12:10:00 AM is ten minutes past midnight, hence 600 seconds.
  older->LoadFromXML(Element(R"(<DBTemplateItem Class="Specific" Timing="Hard" FixTime="12:10:00 AM"/>)"));
  QLocale::setDefault(previous);
  EXPECT_NEAR(DateTimeToSeconds(older->GetFixTime()), 600, 1e-6);
  // A time before the hour is negative, and converting -300 seconds there and back must not lose
  // the sign.
  EXPECT_NEAR(DateTimeToSeconds(SecondsToDateTime(-300)), -300, 1e-6);
  // The same item is loaded a second time, so the new time has to replace the 600 seconds from
  // before.
  older->LoadFromXML(Element(R"(<DBTemplateItem Class="Specific" FixTime="-00:05:00"/>)"));
  EXPECT_NEAR(DateTimeToSeconds(older->GetFixTime()), -300, 1e-6);
}

TEST_F(DBTemplateItems, AnHourGridOfEveryHourIsStoredAsNothing) {
  THourGrid everyHour;
  for (auto& day : everyHour) day.fill(true);
  THourGrid notSundayNight = everyHour;
  // The first index is the day with Sunday as 6, the second the hour. The text runs day by day, so
  // this cell is at 6 * 24 + 23 = 167, the last of 168 characters, after 167 ones.
  notSundayNight[6][23] = false;
  const struct {
    const char* Name;
    THourGrid Grid;
    QString Expected;
  } cases[] = {
      {"every hour", everyHour, R"(<DBTemplateItem Class="Dummy"/>)"},
      {"all but Sunday 23:00", notSundayNight,
       R"(<DBTemplateItem Class="Dummy"><HourRestrictions>)" + QString(167, '1') +
           R"(0</HourRestrictions></DBTemplateItem>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IDBTemplateItem> item = NewItem("Dummy");
    // A grid that allows every hour restricts nothing, so the item is expected to be stored
    // without the element.
    item->SetHourRestrictions(HourGridToText(c.Grid, true));
    EXPECT_EQ(XMLOf(item), CanonicalXML(c.Expected));
  }
}

TEST_F(DBTemplateItems, OnlyARealChangeIsAnnouncedAndTimingHasItsOwnBit) {
  const Ref<IDBTemplateItem> item = NewItem("MusicOneSong");
  TRecordingObserver observer(Instance());
  item->AddObserver(observer.Handle());
  // Normal timing and block 1 are what a new one-song item already has, so neither call is a
  // change.
  item->SetTiming(timNormal);
  Supports<IMusicDBTemplateItem>(item)->SetBlock(1);
  // Without waiting, a count of 0 could merely mean that a message had not arrived yet.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Count(), 0);
  item->SetTiming(timHard);
  // This is a real change, because a new one-song item starts with 210 seconds.
  item->SetDuration(0);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<TRecordedMessage> messages = observer.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].MessageType, "CHANGE");
  // Compared for equality and not by masking, so the timing message may carry no other bit besides
  // this one.
  EXPECT_EQ(messages[0].Data.at(0).toUInt(), IDBTemplateItem::kTimingChanged);
  EXPECT_NE(messages[1].Data.at(0).toUInt(), IDBTemplateItem::kTimingChanged);
  // The observer is declared after the item and so is destroyed before it; it has to be removed
  // while it still exists.
  item->RemoveObserver(observer.Handle());
  // A one-song item saved with no duration reads back with none, not with the 210 s of a new one.
  const Ref<IDBTemplateItem> readBack = NewItem("MusicOneSong");
  readBack->LoadFromXML(Element(item->GetXML()));
  EXPECT_EQ(readBack->GetDuration(), 0);
}

TEST_F(DBTemplateItems, EveryKindIsMadeByItsClassIDWithItsInterfaceAndBothCapabilities) {
  // IsOfKind points to an instance of IsKind for the interface that the class ID promises.
  const struct {
    QString ClassID;
    bool (*IsOfKind)(const Ref<IDBTemplateItem>&);
    TColor Color;
  } kinds[] = {
      {"Random", &IsKind<IRandomDBTemplateItem>, RGBToColor(176, 229, 124)},
      {"RandomFill", &IsKind<IRandomFillDBTemplateItem>, RGBToColor(176, 229, 124)},
      {"Specific", &IsKind<ISpecificDBTemplateItem>, RGBToColor(255, 174, 174)},
      {"External", &IsKind<IExternalDBTemplateItem>, RGBToColor(255, 174, 174)},
      {"MusicOneSong", &IsKind<IMusicOneSongDBTemplateItem>, RGBToColor(255, 240, 170)},
      {"MusicBlock", &IsKind<IMusicBlockDBTemplateItem>, RGBToColor(255, 240, 170)},
      {"MusicFill", &IsKind<IMusicFillDBTemplateItem>, RGBToColor(255, 240, 170)},
      {"Dummy", &IsKind<IDummyDBTemplateItem>, clNone},
      {"StartOfHour", &IsKind<IStartOfHourDBTemplateItem>, RGBToColor(86, 186, 236)},
      {"EndOfHour", &IsKind<IEndOfHourDBTemplateItem>, RGBToColor(86, 186, 236)},
      {"RegionContainer", &IsKind<IRegionContainerDBTemplateItem>, clNone},
      {"SubPlaylistContainer", &IsKind<ISubPlaylistContainerDBTemplateItem>, clNone},
      {"NextFromSubPlaylist", &IsKind<INextFromSubPlaylistDBTemplateItem>, clNone},
      {"AllFromSubPlaylist", &IsKind<IAllFromSubPlaylistDBTemplateItem>, clNone},
  };
  const std::vector<Ref<IFactoryClass>> registered = Instance()->GetFactory()->GetClasses(IDBTemplateItem::IID);
  // The loop below pairs both lists by index, so the table has to follow the order of
  // registration, and a newly registered kind needs an entry at its place.
  ASSERT_EQ(registered.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i].ClassID.toStdString());
    EXPECT_TRUE(registered[i]->SupportsClassID(kinds[i].ClassID));
    const Ref<IDBTemplateItem> item = NewItem(kinds[i].ClassID);
    ASSERT_TRUE(item);
    EXPECT_TRUE(kinds[i].IsOfKind(item));
    EXPECT_EQ(item->GetObjectClassColor(), kinds[i].Color);
    // The capabilities are the same for each kind in the table, including those that only mark a
    // place, such as Dummy.
    EXPECT_EQ(item->GetCapabilities(), (TDBTemplateItemCapabilities{ticTiming, ticOpenerCloser}));
    // A newly made item has nothing to summarise yet, and that gives an empty text.
    EXPECT_EQ(item->GetSummary(), "");
  }
  EXPECT_EQ(Instance()->GetFactory()->GetClasses(IDBMusicBlockConfigItem::IID).size(), 1u);
  // Goes through the factory with the class ID, where NewObject constructs the rule directly, and
  // finds the same default folder.
  EXPECT_EQ(Supports<IDBTransitionRule>(
                Instance()->GetFactory()->CreateObjectByClassID(IDBTransitionRule::IID, "TDBTransitionRule"))
                ->GetFolder(),
            "unsorted");
}

TEST_F(DBTemplateItems, AnExternalItemKeepsItsItemsAndSummarisesTheirTitles) {
  const Ref<IExternalDBTemplateItem> item = Supports<IExternalDBTemplateItem>(NewItem("External"));
  for (const char* title : {"A", "B"}) {
    const Ref<IPlaylistItem> entry = CreateDummyPlaylistItem(Instance());
    entry->SetTitle(title);
    // GetItems() gives access to the item's own list, so entries added here appear in its summary
    // and its stored form without being set back.
    item->GetItems()->Add(entry);
  }
  EXPECT_EQ(item->GetSummary(), "A, B");
  const Ref<IExternalDBTemplateItem> readBack = Supports<IExternalDBTemplateItem>(NewItem("External"));
  readBack->LoadFromXML(Element(item->GetXML()));
  EXPECT_EQ(XMLOf(readBack), XMLOf(item));
  EXPECT_EQ(readBack->GetSummary(), "A, B");
  // Moves B to the front; the summary follows at once, so it is made from the current order and
  // not kept from loading.
  readBack->GetItems()->Move(1, 0);
  EXPECT_EQ(readBack->GetSummary(), "B, A");
}

TEST_F(DBTemplateItems, TheRandomFilterIsTheItemsOwnMap) {
  const Ref<IBaseRandomDBTemplateItem> item = Supports<IBaseRandomDBTemplateItem>(NewItem("Random"));
  item->GetAttributes()->SetValue("Tempo", "fast");
  // Read through a second call of GetAttributes(), which shows that the first one did not hand out
  // a copy.
  EXPECT_EQ(item->GetAttributes()->GetValue("Tempo"), "fast");
  // An empty folder differs from the "unsorted" of a new item. It has to survive storing, or the
  // item would read back with the default folder.
  item->SetFolder({});
  const Ref<IBaseRandomDBTemplateItem> readBack = Supports<IBaseRandomDBTemplateItem>(NewItem("Random"));
  readBack->LoadFromXML(Element(item->GetXML()));
  EXPECT_EQ(readBack->GetFolder(), "");
  EXPECT_EQ(readBack->GetAttributes()->GetValue("Tempo"), "fast");
}

TEST_F(DBTemplateItems, TransitionRulesPassByCountFolderAndExactAttributes) {
  // With an empty tempo the attribute is not set at all, which is what distinguishes "lacks it"
  // from "has some value".
  const auto song = [&](const QString& iTempo) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    if (!iTempo.isEmpty()) item->GetAttributes()->SetValue("Tempo", iTempo);
    return item;
  };
  // Value1 and TempoBefore belong to the item before the transition, Value2 and TempoAfter to the
  // one after it. An empty value in a rule accepts any value but needs the attribute to be there:
  // "medium" passes, a song without a tempo does not. In the letter case entry the second
  // condition holds, so only "Fast" against "fast" makes it fail.
  const struct {
    const char* Name;
    int MusicItemCount;
    QString Folder;
    QString Value1;
    QString Value2;
    QString TempoBefore;
    QString TempoAfter;
    int Songs;
    bool Passes;
  } cases[] = {
      {"count 1 after one song", 1, "Sweepers", {}, {}, {}, {}, 1, true},
      {"count 3 after two songs", 3, "Sweepers", {}, {}, {}, {}, 2, false},
      {"count 3 after three songs", 3, "Sweepers", {}, {}, {}, {}, 3, true},
      {"no folder", 1, {}, {}, {}, {}, {}, 5, false},
      {"exact values", 1, "Sweepers", "fast", "slow", "fast", "slow", 1, true},
      {"letter case counts", 1, "Sweepers", "fast", {}, "Fast", "slow", 1, false},
      {"any value before, which it has", 1, "Sweepers", "", "slow", "medium", "slow", 1, true},
      {"any value before, which it lacks", 1, "Sweepers", "", "slow", {}, "slow", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IDBTransitionRule> rule = MakeRef<TDBTransitionRule>(Instance());
    // The count is a minimum: 3 fails after two songs and passes after three. Five songs are more
    // than enough for the rule without a folder, so it is the empty folder that makes it fail.
    rule->SetMusicItemCount(c.MusicItemCount);
    rule->SetFolder(c.Folder);
    rule->SetItem1AttributeName("Tempo");
    rule->SetItem1AttributeValue(c.Value1);
    rule->SetItem2AttributeName("Tempo");
    rule->SetItem2AttributeValue(c.Value2);
    // Without the conditions' values, only the count and the folder decide.
    if (c.Value1.isEmpty() && c.Value2.isEmpty() && c.TempoBefore.isEmpty() && c.TempoAfter.isEmpty()) {
      // An attribute name with an empty value would still demand the attribute, and these songs
      // have none, so "count 1 after one song" would fail. Clearing both names switches the
      // conditions off.
      rule->SetItem1AttributeName({});
      rule->SetItem2AttributeName({});
    }
    EXPECT_EQ(TransitionRulePasses(rule, song(c.TempoBefore), song(c.TempoAfter), c.Songs), c.Passes);
  }
}
