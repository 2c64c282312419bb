/*
 * Calls the plug-in's two request handlers directly, with no HTTP server between, and compares
 * their answers with the state of a running playlist. HandleRequest gives the JSON content as a
 * storage object, HandleRequestRaw the XML content as bytes with a content type. A handler leaves
 * its answer empty or unhandled for a path that is not its own, and throws ERangeError for a
 * playlist that does not exist. Each test starts the playout before it makes the plug-in, which
 * takes the playout as its instance.
 */
#include "TPlayoutEngineTest.h"

#include "support/TestLocale.h"

#include "modules/Playout/TPlaylistReadRESTPlugin.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

class PlaylistReadRESTPlugin : public TPlayoutEngineTest {
protected:
  // Reports a missing answer or a missing "Items" array as a failure; the && keeps an empty answer
  // from being dereferenced.
  Ref<IPersistentArray> JSONItems(int iPlaylist = 0) {
    TRESTRequest request;
    request.Method = QStringLiteral("GET");
    request.Document = QStringLiteral("/playlist/%1/content").arg(iPlaylist);
    Ref<IPersistentStorage> answer;
    fPlugin->HandleRequest(request, answer);
    Ref<IPersistentArray> items;
    EXPECT_TRUE(answer && answer->AsObject()->FindArray(QStringLiteral("Items"), items));
    return items;
  }
  Ref<ISXMLDocument> XML(const TRawRESTResponse& iResponse) { return CreateXMLDocFromXML(iResponse.Data); }
  // When the plug-in declines the document, the response comes back as it was constructed, so
  // callers look at Handled first.
  TRawRESTResponse RawGet(const QString& iDocument) {
    TRawRESTResponse response;
    fPlugin->HandleRequestRaw({QStringLiteral("GET"), iDocument, {}}, response);
    return response;
  }
  // Takes the expected time from the item's metadata, as it depends on when the test runs. A
  // negative time fails here, so call this only for items that must have a time of the asked type.
  QString TimeText(int iIndex, TStartTimeType iType) {
    const TDateTime time = Control().GetMetadata(iIndex)->GetStartTime(iType);
    EXPECT_GE(time, 0) << "item " << iIndex;
    return FormatDateTimeEx(QStringLiteral("tt"), time);
  }

  Ref<TPlaylistReadRESTPlugin> fPlugin;
};

// One playlist as a client sees it while its third item plays: each item's state, start time,
// player and positions, alike in both answers. Positions keep "." in a locale with a decimal comma.
TEST_F(PlaylistReadRESTPlugin, EachItemShowsItsPlaybackStateInBothAnswers) {
  // Stays in force to the end of the test, so both answers are produced under the decimal comma.
  TDecimalCommaLocaleScope locale;
  // If the locale did not take effect, the checks for "." would prove nothing.
  ASSERT_TRUE(TDecimalCommaLocaleScope::Active());
  StartPlayout();
  TPlaybackControl& control = Control();
  // The played and the skipped item stay in the list.
  control.SetOptions(control.GetOptions() - TPlaybackControlOptions{plcoCleanUpHistory});
  control.Add(IndexItem("Opener", 0.5));
  control.Add(IndexItem("Dropped", 1));
  control.Add(IndexItem("On air", 5));
  control.Add(IndexItem("Coming", 2));
  control.Add(IndexItem("Untimed", 2));
  control.GetItem(4)->SetTiming(timExcluded);
  Idle();
  // Skipped before automation starts, so that playback goes from "Opener" straight to "On air".
  control.SetItemState(control.GetItem(1), pisSkipped);
  ASSERT_EQ(control.GetMetadata(1)->GetState(), pisSkipped);
  control.SetAutomation(true);
  control.AutomationPlay();
  // "Opener" lasts 0.5 s, so after 1000 ms "On air" is about 0.5 s into its 5 s.
  Play(1000);
  fPlugin = MakeRef<TPlaylistReadRESTPlugin>(Ref<IInstanceData>(fPlayout));

  struct TCase {
    const char* Title;
    // None for the coming item: whether a player has loaded it by now is the automation's affair.
    const char* State;
    // The time the answer must show; empty for none.
    QString Time;
    bool InPlayer;
  };
  // Built only after playing, because the started times do not exist earlier. Items that have
  // begun show when they started, the waiting one its calculated time, and the skipped and the
  // excluded one none.
  const TCase cases[] = {
      {"Opener", "played", TimeText(0, sttStarted), false},
      {"Dropped", "skipped", {}, false},
      {"On air", "playing", TimeText(2, sttStarted), true},
      {"Coming", nullptr, TimeText(3, sttCalculated), false},
      {"Untimed", "none", {}, false},
  };
  // Nothing is played between the two requests, so both answers describe the same moment.
  const Ref<IPersistentArray> json = JSONItems();
  const TRawRESTResponse raw = RawGet(QStringLiteral("/playlist/0/content.xml"));
  ASSERT_TRUE(raw.Handled);
  EXPECT_EQ(raw.ContentType, "application/xml");
  EXPECT_EQ(raw.CharSet, "UTF-8");
  const Ref<ISXMLNode> root = XML(raw)->GetDocumentElement();
  ASSERT_EQ(root->GetNodeName(), "Playlist");
  const Ref<ISXMLNodeList> elements = root->GetChildNodes();
  // The counts are asserted because the loop indexes both lists by the cases.
  ASSERT_EQ(json->GetCount(), int(std::size(cases)));
  ASSERT_EQ(elements->GetCount(), int(std::size(cases)));
  // Digits, a point and exactly three decimals: "5.000" matches, "5,000" does not.
  const QRegularExpression invariant(QStringLiteral("^\\d+\\.\\d{3}$"));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const TCase& expected = cases[i];
    SCOPED_TRACE(expected.Title);
    const Ref<IPersistentObject> item = json->GetItem(i)->AsObject();
    const Ref<ISXMLNode> element = elements->GetItem(i);
    EXPECT_EQ(item->FindString("Title", {}), expected.Title);
    EXPECT_EQ(element->GetChildNodeText("Title"), expected.Title);
    // The default "missing" tells an absent key from an empty one: an item without a time must
    // still carry "Time" as an empty string.
    EXPECT_EQ(item->FindString("Time", "missing"), expected.Time);
    EXPECT_EQ(element->GetAttribute("Time"), expected.Time);
    // "Version" is the item's own update state in JSON, the playlist's in XML.
    EXPECT_EQ(item->FindInteger("Version", -1), control.GetItem(i)->GetUpdateState());
    EXPECT_EQ(element->GetAttribute("Version"), QString::number(control.GetUpdateState()));
    // The player and the positions are passed over along with the state, since they too depend on
    // whether the item has been loaded.
    if (!expected.State) continue;
    EXPECT_EQ(item->FindString("State", {}), expected.State);
    EXPECT_EQ(element->GetAttribute("State"), expected.State);
    EXPECT_EQ(item->FindValue("Player") != nullptr, expected.InPlayer);
    EXPECT_EQ(element->HasAttribute("Player"), expected.InPlayer);
    for (const char* position : {"PlaybackPosition", "PlaybackEnd", "DisplayEnd"}) {
      // An absent position reads as empty text, which does not match, so one comparison covers
      // both the item that must have positions and those that must not.
      EXPECT_EQ(item->FindString(position, {}).contains(invariant), expected.InPlayer) << position;
      EXPECT_EQ(element->GetAttribute(position).contains(invariant), expected.InPlayer) << position;
    }
  }
  EXPECT_EQ(root->GetAttribute("Version"), QString::number(control.GetUpdateState()));
  const Ref<IPersistentObject> onAir = json->GetItem(2)->AsObject();
  // Compared with the control's own answer, as automation chooses the player.
  EXPECT_EQ(onAir->FindInteger("Player", -1), control.GetPlayerOfItem(control.GetItem(2)));
  EXPECT_NEAR(onAir->FindString("PlaybackPosition", {}).toDouble(), 0.5, 0.05);
  EXPECT_EQ(onAir->FindString("PlaybackEnd", {}), "5.000");
}

// Paths the plug-in leaves to others, and playlist numbers it refuses (a number beyond int must not
// wrap around to a playlist that exists).
TEST_F(PlaylistReadRESTPlugin, OnlyItsRoutesAndExistingPlaylistsAreServed) {
  StartPlayout();
  // With a single playlist, 0 is the one valid number and 1 the first that must be refused.
  ASSERT_EQ(fPlayout->GetPlaybackControlCount(), 1);
  fPlugin = MakeRef<TPlaylistReadRESTPlugin>(Ref<IInstanceData>(fPlayout));
  // Near misses of the real routes: a trailing slash, a playlist that is no number and an unknown
  // extension. Both handlers must decline each of them without throwing.
  for (const char* path : {"/playlist/0/content/", "/playlist/x/content", "/playlist/0/content.json"}) {
    SCOPED_TRACE(path);
    TRESTRequest request{QStringLiteral("GET"), QString::fromLatin1(path), {}, {}, 0, {}, {}};
    Ref<IPersistentStorage> answer;
    fPlugin->HandleRequest(request, answer);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(RawGet(QString::fromLatin1(path)).Handled);
  }
  TRawRESTResponse posted;
  // The path is a valid one, so only the method can be the reason to decline.
  fPlugin->HandleRequestRaw({QStringLiteral("POST"), QStringLiteral("/playlist/0/content.xml"), {}}, posted);
  EXPECT_FALSE(posted.Handled);
  // 4294967296 is 2^32; cut to 32 bits it would be 0, the playlist that exists.
  for (const char* path : {"/playlist/1/content", "/playlist/4294967296/content"}) {
    SCOPED_TRACE(path);
    TRESTRequest request{QStringLiteral("GET"), QString::fromLatin1(path), {}, {}, 0, {}, {}};
    Ref<IPersistentStorage> answer;
    EXPECT_THROW(fPlugin->HandleRequest(request, answer), ERangeError);
    // The suffix turns the path into the XML route, which must refuse the same numbers.
    EXPECT_THROW(RawGet(QString::fromLatin1(path) + ".xml"), ERangeError);
  }
}
