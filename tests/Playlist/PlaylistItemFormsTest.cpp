/*
 * Pins down how playlist items are stored as XML and as JSON, including older XML forms that are
 * still read. A table pairs each stored form with the form expected after saving, and two
 * parameterised tests take every row through both routes: load, save, load again, compare.
 * Comparisons go through canonical XML, so the table can be laid out over several lines. A second
 * fixture covers what lies outside the table: leaving fields out by filter bits, numbers out of
 * range, and fixed times under different locales.
 */
#include "TPlaylistTest.h"

#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistItemConstants.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QLocale>

#include <gtest/gtest.h>

// One row of the table. A row with two values expects the item to save exactly what it loaded; a
// third value is given where loading converts or drops something.
struct TPlaylistItemFormCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* Name;
  // The Class attribute on the root element selects the kind of item that is made.
  const char* Stored;
  // What the item saves after loading it; empty: the stored form itself.
  const char* Saved = "";
};

namespace {

// Every item kind of the model, in the current form and in the older forms still read.
const TPlaylistItemFormCase kItemForms[] = {
    {"Break", R"(<PlaylistItem Class="Break"><Title>BREAK</Title><Type>Break</Type></PlaylistItem>)"},
    {"Command",
     R"(<PlaylistItem Class="Command"><Title>COMMAND</Title><Type>Command</Type><Timing>Excluded</Timing>
        <Command>PLAYER 1-1 START</Command></PlaylistItem>)"},
    {"DummyWithEveryBaseField",
     R"(<PlaylistItem Class="Dummy"><Title>Top of hour</Title><Artist>Desk</Artist><Type>Jingle</Type>
        <Duration>12.500</Duration><EndType>Fade</EndType><Comment>Two lines</Comment><Database>DB1</Database>
        <DatabaseID>42</DatabaseID><ExternalID>X9</ExternalID><IconFilename>logo.png</IconFilename>
        <Attributes><Item><Name>Mood</Name><Value>Calm</Value></Item><Item><Name>Year</Name><Value>1999</Value></Item>
        </Attributes><Options><NoLogging/><SkipInAutomation/></Options><Customized>true</Customized>
        <Color>#FF8000</Color><IconData>iVBORw0KGgo=</IconData></PlaylistItem>)"},
    {"Error",
     R"(<PlaylistItem Class="Error"><Title>File not found</Title><Artist>ERROR</Artist><Type>Error</Type>
        <Comment>line 3</Comment><Options><ErrorCheckError/></Options></PlaylistItem>)"},
    {"CartwallPage",
     R"(<PlaylistItem Class="CartwallPage"><Title>Jingles</Title><Type>CartwallPage</Type>
        <Filename>/pages/jingles.cwp</Filename></PlaylistItem>)"},
    {"HardFixedTime",
     R"(<PlaylistItem Class="Dummy"><Title>News</Title><Type>News</Type><Timing>Hard</Timing>
        <FixTime>12:00:00</FixTime></PlaylistItem>)"},
    {"SoftFixedTimeWithFrame",
     R"(<PlaylistItem Class="Dummy"><Title>Show</Title><Type>Dummy</Type><Timing>Soft</Timing>
        <FixTimeFrame>30</FixTimeFrame><FixTime>06:30:15</FixTime></PlaylistItem>)"},
    {"BacktimedKeepsNoFixTime",
     R"(<PlaylistItem Class="Dummy"><Title>Bed</Title><Type>Dummy</Type><Timing>Backtimed</Timing>
        <FixTime>12:00:00</FixTime></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>Bed</Title><Type>Dummy</Type><Timing>Backtimed</Timing></PlaylistItem>)"},
    {"EnvelopeAndNoColour",
     R"(<PlaylistItem Class="Dummy"><Title>D</Title><Type>Dummy</Type><VolumeEnvelope>
        <EnvelopePoint Position="1.000" Value="-6"/><EnvelopePoint Position="0.500" Value="-3.1" Tag="fade"/>
        </VolumeEnvelope></PlaylistItem>)"},
    {"CueableWithEveryField",
     R"(<PlaylistItem Class="TestCueable"><Title>Song</Title><Duration>180.000</Duration><FadeDuration>2.5</FadeDuration>
        <Amplification>-3.1</Amplification><Padding>0.250</Padding><Tempo>1.5</Tempo><Pitch>-2</Pitch>
        <CueData><CueDataItem Class="Track" Position="61.500"><Title>Part 2</Title><Artist>Band</Artist>
        <Filename>b.wav</Filename><DatabaseID>7</DatabaseID></CueDataItem><CueDataItem Class="Actions" Position="90.000"/>
        </CueData><Markers><Marker Type="CueIn" Position="1.250"/><Marker Type="Ramp2" Position="12.000"/>
        <Marker Type="FadeOut" Position="170.000"/><Marker Type="Anchor" Position="60.000"/></Markers></PlaylistItem>)"},
    // Older forms.
    {"FixTimeWithoutTimingIsHard",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Type>Dummy</Type><FixTime>07:00:00</FixTime></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Type>Dummy</Type><Timing>Hard</Timing><FixTime>07:00:00</FixTime>
        </PlaylistItem>)"},
    {"SecondArtist",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Artist>Ann</Artist><Artist>Bob</Artist></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Artist>Ann, Bob</Artist></PlaylistItem>)"},
    {"OptionNoBacktiming",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Options><NoBacktiming/><NoLogging/></Options></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Timing>Excluded</Timing><Options><NoLogging/></Options>
        </PlaylistItem>)"},
    {"OptionSoftFixedTime",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Options><SoftFixedTime/></Options><FixTime>08:15:00</FixTime>
        </PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Timing>Soft</Timing><FixTime>08:15:00</FixTime></PlaylistItem>)"},
    {"UserData",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Attributes><Item><Name>Old</Name><Value>1</Value></Item></Attributes>
        <UserData><Item><Name>Genre</Name><Value>Pop</Value></Item><Item><Name></Name><Value>x</Value></Item>
        <Item><Name>NoValue</Name></Item><Item><Name>Mood</Name><Value>Up</Value></Item></UserData></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Attributes><Item><Name>Genre</Name><Value>Pop</Value></Item>
        <Item><Name>Mood</Name><Value>Up</Value></Item></Attributes></PlaylistItem>)"},
    {"PictureWithData",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Picture><Extension>.png</Extension><Data>iVBO
        Rw0K Ggo=</Data></Picture></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><IconFilename>unknown.png</IconFilename>
        <IconData>iVBORw0KGgo=</IconData></PlaylistItem>)"},
    {"PictureWithFilename",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><Picture><Filename>C:\icons\a.bmp</Filename><Extension>bmp</Extension>
        <Data>AAAA</Data></Picture></PlaylistItem>)",
     R"(<PlaylistItem Class="Dummy"><Title>T</Title><IconFilename>C:\icons\a.bmp</IconFilename></PlaylistItem>)"},
    {"CuePositionsAmongTheMarkers",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><CueData><CueDataItem Class="Marker" Type="CueIn" Position="2.000"/>
        <CueDataItem Class="Track" Position="5.000"><Title>A</Title></CueDataItem>
        <CueDataItem Class="Marker" Type="Outro" Position="150.500"/></CueData></PlaylistItem>)",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><CueData><CueDataItem Class="Track" Position="5.000"><Title>A</Title>
        </CueDataItem></CueData><Markers><Marker Type="CueIn" Position="2.000"/><Marker Type="Outro" Position="150.500"/>
        </Markers></PlaylistItem>)"},
    {"CuePositionsOfTheOldestForm",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><CueIn><Value>1.5</Value></CueIn><Ramp><Value>9</Value></Ramp>
        <FadeOut><Value>100</Value><Value>101</Value></FadeOut></PlaylistItem>)",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><Markers><Marker Type="CueIn" Position="1.500"/>
        <Marker Type="Ramp1" Position="9.000"/><Marker Type="FadeOut" Position="101.000"/></Markers></PlaylistItem>)"},
    {"LaterCuePositionFormWins",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><Markers><Marker Type="CueIn" Position="2.000"/></Markers>
        <CueIn><Value>3</Value></CueIn></PlaylistItem>)",
     R"(<PlaylistItem Class="TestCueable"><Title>S</Title><Markers><Marker Type="CueIn" Position="3.000"/></Markers>
        </PlaylistItem>)"},
};

}  // namespace

class PlaylistItemForms : public TPlaylistTest, public ::testing::WithParamInterface<TPlaylistItemFormCase> {
protected:
  // The parsed document is a temporary that lives to the end of the whole expression, so its root
  // element stays usable while the item is built from it.
  Ref<IPlaylistItem> Load(const QString& iXML) {
    return CreatePlaylistItemFromXML(Instance(), CreateXMLDocFromXML(iXML)->GetDocumentElement());
  }
  // Looking at the first character tells whether Saved is empty. The Break row has no third value
  // and is compared with its own stored form; the SecondArtist row has one and expects "Ann, Bob"
  // in a single Artist element.
  QString Expected() const {
    return CanonicalXML(QString::fromUtf8(*GetParam().Saved ? GetParam().Saved : GetParam().Stored));
  }
};

// Rows in an older form show the conversion on the first save. The option NoBacktiming, for
// example, turns into the timing Excluded and disappears from the options, while NoLogging stays.
// UserData replaces the Attributes that stand before it, and its entries without a name or without
// a value are dropped.
TEST_P(PlaylistItemForms, LoadAndSaveAsXML) {
  const Ref<IPlaylistItem> item = Load(QString::fromUtf8(GetParam().Stored));
  // Where a value is stored twice, the later one counts: a CueIn marker at 2.000 followed by an
  // older CueIn element of 3 saves as 3.000, and a FadeOut with the values 100 and 101 saves as
  // 101.000.
  EXPECT_EQ(CanonicalXML(item->GetXML()), Expected());
  // Saved again, the current form reads back as itself.
  EXPECT_EQ(CanonicalXML(Load(item->GetXML())->GetXML()), Expected());
}

// JSON is only the carrier here. The copy is turned back into XML and held against the same
// expected form, so a field that JSON loses shows up as a difference in the XML.
TEST_P(PlaylistItemForms, RoundTripThroughJSON) {
  const Ref<IPlaylistItem> item = Load(QString::fromUtf8(GetParam().Stored));
  const Ref<IPersistentStorage> json = item->Save(0);
  const Ref<IPlaylistItem> copy = CreatePlaylistItemFromPersistentObject(Instance(), json->AsObject());
  // The JSON text is printed when the check fails, which shows whether the saving or the loading
  // side went wrong.
  EXPECT_EQ(CanonicalXML(copy->GetXML()), Expected()) << json->AsJSon().toStdString();
  EXPECT_TRUE(copy->Equals(item));
}

// The generator uses the row's name instead of its index, giving names such as
// EveryKind/PlaylistItemForms.LoadAndSaveAsXML/Break. A new row in the table adds one run of each
// of the two tests.
INSTANTIATE_TEST_SUITE_P(EveryKind, PlaylistItemForms, ::testing::ValuesIn(kItemForms),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

class PlaylistItemFilters : public TPlaylistTest {
protected:
  // The names of the item element's children, in order.
  static QStringList ChildNames(const QString& iXML) {
    // Order and repeats are kept, so comparing two such lists also catches a moved or doubled
    // element.
    QStringList names;
    const Ref<ISXMLNodeList> children = CreateXMLDocFromXML(iXML)->GetDocumentElement()->GetChildNodes();
    for (int i = 0; i < children->GetCount(); ++i) names.append(children->GetItem(i)->GetNodeName());
    return names;
  }
};

TEST_F(PlaylistItemFilters, FilteredXMLDropsExactlyTheFieldsOfTheFilterBits) {
  // Takes the row DummyWithEveryBaseField by its index. A row inserted before it would change the
  // item used here, and the checks below would then miss their fields.
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromXML(
      Instance(), CreateXMLDocFromXML(QString::fromUtf8(kItemForms[2].Stored))->GetDocumentElement());
  // The row itself has no timing. Without this the pidTiming case would find no Timing element to
  // drop.
  item->SetTiming(timHard);
  item->SetFixTimeFrame(5);
  struct TFilterCase {
    std::uint32_t Filter;
    QStringList Dropped;
  };
  // Bits are combined with or, and a bit for a field the item lacks does no harm: pidFilename
  // drops nothing from a dummy item, so the first case loses only the two database fields.
  for (const TFilterCase& c :
       {TFilterCase{pidFilename | pidDatabaseLink, {"Database", "DatabaseID"}},
        TFilterCase{pidTitle | pidArtist, {"Title", "Artist"}},
        TFilterCase{pidIcon, {"IconFilename", "IconData"}}, TFilterCase{pidTiming, {"Timing", "FixTime"}},
        TFilterCase{pidAttributes | pidOptions | pidColor, {"Attributes", "Options", "Color"}},
        TFilterCase{pidComment | pidEndType | pidCustomizationFlag | pidExternalID,
                    {"Comment", "EndType", "Customized", "ExternalID"}},
        TFilterCase{pidDuration | pidItemType, {"Duration", "Type"}}}) {
    // Filter 0 leaves nothing out and serves as the full list to subtract from.
    QStringList expected = ChildNames(item->GetFilteredXML(0));
    // Each name must occur exactly once in the full list. Otherwise a field that is not written at
    // all would look as if the filter had dropped it.
    for (const QString& name : c.Dropped) ASSERT_EQ(expected.removeAll(name), 1) << name.toStdString();
    // The whole remaining list is compared, so a filter that takes a neighbouring field along
    // fails as well.
    EXPECT_EQ(ChildNames(item->GetFilteredXML(c.Filter)), expected) << c.Dropped.join(',').toStdString();
  }
}

TEST_F(PlaylistItemFilters, AFixTimeFrameBeyondAnIntegerStopsTheLoad) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  item->Load(JSONToPersistentStorage(R"({"Timing": "Soft", "FixTimeFrame": 90})"));
  EXPECT_EQ(item->GetFixTimeFrame(), 90);
  // 4294967296 is 2 to the power of 32; cut down to 32 bits it would become 0 and pass for a valid
  // frame. The load throws instead.
  EXPECT_THROW(item->Load(JSONToPersistentStorage(R"({"FixTimeFrame": 4294967296})")), ERangeError);
}

TEST_F(PlaylistItemFilters, FixTimeIsWrittenTheSameInEveryLocaleAndReadInTheLocaleForm) {
  // A default-constructed QLocale is the current default. It is kept because the default applies
  // to the whole process and would otherwise carry over into later tests.
  const QLocale saved;
  // The locales differ in how they write a time: Finnish puts dots between the parts, American
  // English adds AM or PM, and Egyptian Arabic has its own digits.
  for (const char* locale : {"de_DE", "en_US", "fi_FI", "ar_EG"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->SetTiming(timSoft);
    // 21600 + 1800 + 15 = 23415 seconds, which is 06:30:15.
    item->SetFixTime(SecondsToDateTime(6 * 3600 + 30 * 60 + 15));
    EXPECT_TRUE(item->GetXML().contains("<FixTime>06:30:15</FixTime>")) << locale;
    EXPECT_EQ(item->Save(0)->AsObject()->FindString("FixTime", {}), "06:30:15") << locale;
  }
  // A file written in its writer's locale keeps its fixed time.
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  const Ref<IPlaylistItem> item = CreatePlaylistItemFromXML(
      Instance(),
      CreateXMLDocFromXML("<PlaylistItem Class=\"Dummy\"><FixTime>6:30 PM</FixTime></PlaylistItem>")
          ->GetDocumentElement());
  // 6:30 PM is 18.5 hours, or 66600 seconds, after midnight. AM and PM are understood because the
  // default locale was switched to en_US just before.
  EXPECT_DOUBLE_EQ(DateTimeToSeconds(item->GetFixTime()), 18.5 * 3600);
  // The element has a fixed time but no timing, which is read as hard.
  EXPECT_EQ(item->GetTiming(), timHard);
  const Ref<IPlaylistItem> garbled = CreatePlaylistItemFromXML(
      Instance(), CreateXMLDocFromXML("<PlaylistItem Class=\"Dummy\"><FixTime>noon</FixTime></PlaylistItem>")
                      ->GetDocumentElement());
  // A time that cannot be read becomes 0 and does not stop the load, unlike the number out of
  // range above.
  EXPECT_EQ(garbled->GetFixTime(), 0);
  QLocale::setDefault(saved);
}
