/*
 * Tests the Nexus backend end to end against a fake server on loopback: requests are really sent,
 * and the tests then look at the XML the fake recorded and at the songs or errors that come back.
 * SetUp prepares settings with a login, an audio folder and a field mapping for the Default
 * station, and Backend() makes a backend from them. Tests adjust fSettings or the fake's replies
 * first, run an operation, and read fServer.Requests() afterwards. Small XPath helpers flatten
 * parts of a request into one string, so that order and content are compared together.
 */
#include "Classes/Instance/TInstanceTest.h"
#include "support/TNexusFakeServer.h"

#include "modules/Nexus/NexusRequests.h"
#include "modules/Nexus/TNexusBackend.h"
#include "modules/Nexus/TNexusBackendSettings.h"

#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The server's field identifiers of the test mapping.
constexpr int kMoodField = 17;
constexpr int kEraField = 18;

class NexusBackendIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance();
    fSettings = MakeRef<TNexusBackendSettings>(Ref<IInstanceData>(fInstance));
    fSettings->SetURL(fServer.URL());
    fSettings->SetUser(QStringLiteral("dj"));
    fSettings->SetPassword(QStringLiteral("pw"));
    fSettings->SetAudioPath(QStringLiteral("/music"));
    // A new config already maps the standard fields, as the numbers 101 for ID, 102 for artist and
    // 103 for title in the tests below show. The file name has no field until it gets 200 here,
    // and "Unmapped" is given field 0 to stand for an attribute that must not be sent.
    TNexusStationConfig station;
    station.ID = QStringLiteral("ROCK");
    station.FixedFields[nffFilename] = 200;
    station.AttributeFields = {{QStringLiteral("Mood"), kMoodField}, {QStringLiteral("Unmapped"), 0},
                               {QStringLiteral("Era"), kEraField}};
    fSettings->SetStationConfig(nstDefault, station);
  }

  // Makes a new backend on each call, so a test can change fSettings and have the next call work
  // with a backend created after the change.
  TNexusBackend::TOwner Backend() { return TNexusBackend::Create(fInstance, fSettings); }

  // The message the operation fails with; empty when it succeeds.
  static QString Failure(const std::function<void()>& iOperation) {
    // Only the program's own Exception is turned into text; anything else thrown goes on to the
    // test framework and fails the test there.
    try {
      iOperation();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  static Ref<ISXMLNode> RequestRoot(const TNexusFakeRequest& iRequest) {
    return CreateXMLDocFromXML(QString::fromUtf8(iRequest.Body))->GetDocumentElement();
  }

  // The values of the attribute of the nodes the path selects, joined by ",".
  static QString Attributes(const Ref<ISXMLNode>& iContext, const QString& iPath, const QString& iAttribute) {
    // The path is relative to iContext and the values keep document order, so a comparison also
    // checks the order of the nodes. A path that selects nothing gives an empty string.
    QStringList values;
    const Ref<ISXMLNodeList> nodes = iContext->SelectNodes(iPath);
    for (int i = 0; i < nodes->GetCount(); ++i) values.append(nodes->GetItem(i)->GetAttribute(iAttribute));
    return values.join(u',');
  }

  // "id=text" of each "field" of the song element, in order.
  static QString FieldValues(const Ref<ISXMLNode>& iSong) {
    QStringList values;
    const Ref<ISXMLNodeList> fields = iSong->SelectNodes(QStringLiteral("field"));
    for (int i = 0; i < fields->GetCount(); ++i)
      values.append(fields->GetItem(i)->GetAttribute(QStringLiteral("id")) + u'=' + fields->GetItem(i)->GetNodeText());
    return values.join(u';');
  }

  // The test framework makes a new fixture for each test, so the recorded requests and songs start
  // afresh every time.
  TNexusFakeServer fServer;
  Ref<TNexusBackendSettings> fSettings;
};

TEST_F(NexusBackendIntegration, RequestsArePostedAsIndentedXMLWithCommandStationAndLogin) {
  // Covers both ways to send: through a backend, which adds the station and the login of the
  // settings, and through SendRequest directly, with neither. The first request must therefore
  // carry "ROCK" and an Authorization header, the second an empty station and no header.
  Backend()->PerformRequest(Backend()->PrepareRequest(QStringLiteral("ping"), nstDefault), true);
  SendRequest(fInstance, fServer.URL(), CreateRequest(fInstance, QStringLiteral("getStations"), {}), false);
  const std::vector<TNexusFakeRequest> requests = fServer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Command, QStringLiteral("ping"));
  EXPECT_EQ(requests[0].Station, QStringLiteral("ROCK"));
  EXPECT_EQ(requests[0].ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(requests[0].Authorization, "Basic " + QByteArray("dj:pw").toBase64());
  // A line break followed by two blanks before the element shows that the XML is indented.
  EXPECT_TRUE(requests[0].Body.contains("\n  <contents"));
  EXPECT_EQ(RequestRoot(requests[0])->GetNodeName(), QStringLiteral("mmRequest"));
  // A request to no station still names it, empty.
  EXPECT_TRUE(requests[1].Body.contains("station=\"\"")) << requests[1].Body.constData();
  EXPECT_TRUE(requests[1].Authorization.isEmpty());
}

TEST_F(NexusBackendIntegration, FailuresAllBecomeRequestErrors) {
  // Well-formed and free of errors, but without the "contents" element, so it fails for that
  // reason alone.
  const QByteArray noContents = "<mmReply><errors/></mmReply>";
  const struct {
    const char* Name;
    QByteArray Reply;
    int Status;
    const char* Expected;  // the whole message, or its beginning when it ends in "*"
  } cases[] = {
      {"errors fail also beside contents", "<mmReply><errors><error>Locked</error></errors><contents/></mmReply>", 200,
       "Request error: Server replied: Locked"},
      {"errors joined in document order, a blank quoted", TNexusFakeServer::ErrorReply({"Bad field", "Locked"}), 200,
       "Request error: Server replied: \"Bad field\",Locked"},
      {"no contents", noContents, 200, "Request error: Contents not found"},
      {"no XML", "<html><body>Proxy error", 200, "Request error: *"},
      {"empty body", "", 200, "Request error: *"},
      {"HTTP error status", TNexusFakeServer::Reply({}), 500, "Request error: *"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reply and status are both set in every round, so nothing of the previous case stays in
    // force.
    fServer.SetReply(QStringLiteral("getStations"), c.Reply);
    fServer.SetStatus(c.Status);
    const QString failure = Failure([&] {
      SendRequest(fInstance, fServer.URL(), CreateRequest(fInstance, QStringLiteral("getStations"), {}), false);
    });
    const QString expected = QString::fromUtf8(c.Expected);
    // For an open ending the message must start with the text before the "*" and be longer than
    // the whole pattern. "Request error: *" has 16 characters, so a message needs at least 17: the
    // prefix alone, without any detail, does not pass.
    if (expected.endsWith(u'*'))
      EXPECT_TRUE(failure.startsWith(expected.chopped(1)) && failure.size() > expected.size()) << failure.toStdString();
    else
      EXPECT_EQ(failure, expected);
  }
}

// A reply without contents does for the commands that only report, not for those that read.
TEST_F(NexusBackendIntegration, MissingContentsFailOnlyTheCommandsThatReadThem) {
  const QByteArray noContents = "<mmReply><errors/></mmReply>";
  const auto perform = [this](const char* iCommand, bool iIgnoreContents) {
    // The inner function captures the command and the flag by value, because perform() has long
    // returned when the table's operation is run.
    return [this, iCommand, iIgnoreContents] {
      Backend()->PerformRequest(Backend()->PrepareRequest(QString::fromUtf8(iCommand), nstDefault), iIgnoreContents);
    };
  };
  // Left empty, since these cases look at how the reply is judged and not at what is sent.
  TSong song;
  const struct {
    const char* Command;
    std::function<void()> Operation;
    bool Succeeds;
  } cases[] = {
      {"ping", perform("ping", true), true},
      {"getStations", perform("getStations", false), false},
      {"getFieldList", perform("getFieldList", false), false},
      {"getCategoryList", perform("getCategoryList", false), false},
      {"getSongsByQuery", [&] { Backend()->QuerySongs({}, nstDefault, {nffID}, false); }, false},
      {"getSongInfo", perform("getSongInfo", false), false},
      {"updateSongs", [&] { Backend()->SaveSong(QStringLiteral("1"), song, {nffTitle}, false); }, true},
      {"importSongs", [&] { Backend()->ImportSong(song, {nffTitle}, false); }, true},
      {"getSchedule", perform("getSchedule", false), false},
      {"reconcileElements", perform("reconcileElements", true), true},
  };
  for (const auto& c : cases) {
    const QString command = QString::fromUtf8(c.Command);
    fServer.SetReply(command, noContents);
    const QString failure = Failure(c.Operation);
    EXPECT_EQ(failure, c.Succeeds ? QString() : QStringLiteral("Request error: Contents not found")) << c.Command;
    // Exactly one request shows that the operation reached the server, and that a failure was
    // neither raised before sending nor answered with a second try.
    EXPECT_EQ(fServer.Requests(command).size(), 1u) << c.Command;
  }
}

// Follows a query both ways. In the request, the sort keys are artist and title, and the field
// list holds the mapped fixed fields in their own order, not the caller's: file name (200) stands
// before ID (101) although nffID is named first. The mapped attributes 17 and 18 come after them.
// In the reply, the records become songs with their values looked up by field.
TEST_F(NexusBackendIntegration, QueriesSongsSortedWithTheMappedFieldsOnly) {
  fServer.AddSong(QStringLiteral("1001"), {{101, QStringLiteral("LIB-2")}, {102, QStringLiteral("B artist")},
                                           {103, QStringLiteral("Two")}, {kMoodField, QStringLiteral("happy")},
                                           {999, QStringLiteral("unknown field")}});
  fServer.AddSong(QStringLiteral("1002"), {{101, QStringLiteral("LIB-1")}, {102, QStringLiteral("A artist")},
                                           {103, QStringLiteral("One")}, {200, QStringLiteral("Rock/One.wav")}});
  // Has no field 101, so the "notblank" filter on 101 drops it and two of the three songs come
  // back.
  fServer.AddSong(QStringLiteral("1003"), {{102, QStringLiteral("C artist")}});
  const std::vector<TSong> songs = Backend()->QuerySongs(
      [](const Ref<ISXMLNode>& iQuery) {
        // The callback is handed the query element of the request and hangs its filter below it;
        // the request is checked for it under "query/filters/filter".
        const Ref<ISXMLNode> filter = iQuery->AddChild(QStringLiteral("filters"))->AddChild(QStringLiteral("filter"));
        filter->SetAttribute(QStringLiteral("type"), QStringLiteral("fieldId"));
        filter->SetAttribute(QStringLiteral("target"), QStringLiteral("101"));
        filter->SetAttribute(QStringLiteral("operator"), QStringLiteral("notblank"));
      },
      nstDefault, {nffArtist, nffTitle, nffID, nffFilename, nffItemType}, true);

  const std::vector<TNexusFakeRequest> requests = fServer.Requests(QStringLiteral("getSongsByQuery"));
  ASSERT_EQ(requests.size(), 1u);
  const Ref<ISXMLNode> contents = RequestRoot(requests[0])->SelectNode(QStringLiteral("contents"));
  EXPECT_EQ(Attributes(contents, QStringLiteral("sortKeys/sortKey"), QStringLiteral("target")), QStringLiteral("102,103"));
  EXPECT_EQ(Attributes(contents, QStringLiteral("sortKeys/sortKey"), QStringLiteral("order")), QStringLiteral("asc,asc"));
  EXPECT_EQ(Attributes(contents, QStringLiteral("sortKeys/sortKey"), QStringLiteral("type")),
            QStringLiteral("fieldName,fieldName"));
  // Item Type is not mapped, the attribute "Unmapped" has field 0.
  EXPECT_EQ(Attributes(contents, QStringLiteral("fields/field"), QStringLiteral("id")), QStringLiteral("102,103,200,101,17,18"));
  EXPECT_EQ(Attributes(contents, QStringLiteral("query/filters/filter"), QStringLiteral("operator")), QStringLiteral("notblank"));

  ASSERT_EQ(songs.size(), 2u);
  // Added second but returned first, as "A artist" sorts before "B artist".
  EXPECT_EQ(songs[0].SongID, QStringLiteral("1002"));
  EXPECT_EQ(songs[0].Value(nffFilename), QStringLiteral("Rock/One.wav"));
  EXPECT_EQ(songs[1].SongID, QStringLiteral("1001"));
  EXPECT_EQ(songs[1].Value(nffArtist), QStringLiteral("B artist"));
  EXPECT_EQ(songs[1].Value(nffID), QStringLiteral("LIB-2"));
  EXPECT_EQ(songs[1].Value(nffFilename), QString());
  EXPECT_EQ(songs[1].Value(nffItemType), QString());
  // The attributes are listed in the order of the mapping, including those without a value: the
  // song has no field 18, and "Unmapped" has no field at all. Field 999 belongs to no mapping and
  // is dropped.
  EXPECT_EQ(songs[1].AttributeValues->GetText(), QStringLiteral("Mood=happy\r\nUnmapped=\r\nEra=\r\n"));
}

TEST_F(NexusBackendIntegration, ItemsBecomeSongs) {
  const auto file = [this](const QString& iFilename) {
    const auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iFilename);
    item->SetArtist(QStringLiteral("Artist"));
    item->SetTitle(QStringLiteral("Title"));
    // 3900 seconds are 65 minutes; the expected "05:00" has minutes and seconds only, so the full
    // hour does not show.
    item->SetDuration(3900);
    // The fraction is cut off, not rounded: 75.9 becomes 75 and "01:15". The first ramp is never
    // set, which gives a file item empty seconds but "00:00" as its time.
    item->SetCuePosition(ptRamp2, 75.9);
    item->SetDatabaseID(QStringLiteral("LIB-7"));
    item->SetItemType(pitMusic);
    item->SetComment(QStringLiteral("Comment"));
    item->GetAttributes()->SetValue(QStringLiteral("Mood"), QStringLiteral("calm"));
    return Ref<IPlaylistItem>(item);
  };
  // An item without a file: its file name and both forms of the first ramp stay empty, and as a
  // jingle it counts as NonMusic=1 where the music item has 0.
  const auto dummy = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
  dummy->SetTitle(QStringLiteral("Note"));
  dummy->SetItemType(pitJingle);
  // The file name is made relative only if the audio folder is a whole leading part of the path in
  // the same letter case. "/music" and "/music/" both turn "/music/Rock/Song.wav" into
  // "Rock/Song.wav"; in the other cases the full path is kept.
  const struct {
    const char* Name;
    Ref<IPlaylistItem> Item;
    const char* AudioPath;
    QStringList Expected;  // key=value of the fixed fields that are checked
  } cases[] = {
      {"file in the audio folder", file(QStringLiteral("/music/Rock/Song.wav")), "/music",
       {"Filename=Rock/Song.wav", "Artist=Artist", "ArtistKeywords=Artist", "TitleKeywords=Title", "Duration=05:00",
        "Ramp1Seconds=", "Ramp1MMSS=00:00", "Ramp2Seconds=75", "Ramp2MMSS=01:15", "ID=LIB-7", "ItemType=Music",
        "NonMusic=0", "Comment=Comment", "Category=", "ColorKey="}},
      {"audio folder with its separator", file(QStringLiteral("/music/Rock/Song.wav")), "/music/",
       {"Filename=Rock/Song.wav"}},
      {"file outside the audio folder", file(QStringLiteral("/other/Song.wav")), "/music", {"Filename=/other/Song.wav"}},
      {"folder whose name only begins alike", file(QStringLiteral("/music2/Song.wav")), "/music",
       {"Filename=/music2/Song.wav"}},
      {"letter case differs", file(QStringLiteral("/Music/Song.wav")), "/music", {"Filename=/Music/Song.wav"}},
      {"no audio folder", file(QStringLiteral("/music/Song.wav")), "", {"Filename=/music/Song.wav"}},
      {"item without file", dummy, "/music",
       {"Filename=", "NonMusic=1", "ItemType=Jingle", "Ramp1Seconds=", "Ramp1MMSS=", "Title=Note"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fSettings->SetAudioPath(QString::fromUtf8(c.AudioPath));
    const TSong song = Backend()->PlaylistItemToSong(c.Item);
    // A converted item is not yet a song of the server; its database ID goes to the ID field and
    // not to SongID.
    EXPECT_EQ(song.SongID, QString());
    for (const QString& expected : c.Expected) {
      // The part before the first "=" names the field: "Filename=Rock/Song.wav" gives the key
      // "Filename". The comparison then puts key and actual value together again, so a failure
      // prints both.
      const QString key = expected.section(u'=', 0, 0);
      // The starting value has no meaning; TryFromKey replaces it, and a key it does not know ends
      // the test.
      TNexusFixedField field = nffArtist;
      ASSERT_TRUE(TEnum<TNexusFixedField>::TryFromKey(key, field)) << key.toStdString();
      EXPECT_EQ(key + u'=' + song.Value(field), expected);
    }
  }
  const TSong song = Backend()->PlaylistItemToSong(file(QStringLiteral("/music/Song.wav")));
  EXPECT_EQ(song.AttributeValues->GetValue(QStringLiteral("Mood")), QStringLiteral("calm"));
  // The metadata keeps what has no field of its own and leaves out what has.
  EXPECT_FALSE(song.Value(nffMetadata).isEmpty());
  for (const char* left : {"Title", "Artist", "LIB-7", "Song.wav", "calm"})
    EXPECT_FALSE(song.Value(nffMetadata).contains(QString::fromUtf8(left))) << left << song.Value(nffMetadata).toStdString();
}

TEST_F(NexusBackendIntegration, CreatesAndUpdatesSongsOnTheWritingStation) {
  TSong song;
  // Every fixed field gets its own name as its value, so the request shows which field was sent
  // under which number, as in "102=Artist".
  for (std::size_t i = 0; i < kNexusFixedFieldCount; ++i)
    song.FixedFieldValues[i] = TEnum<TNexusFixedField>::ToKey(TNexusFixedField(i));
  // An empty value is still sent if its field is mapped: it appears as "144=" in the expected
  // lists.
  song.Value(nffComment).clear();
  // Mood is left without a value and is expected as "17=", Era as "18=80s"; "Unmapped" with its
  // field 0 does not appear.
  song.AttributeValues = fInstance->GetFactory()->CreateStrings();
  song.AttributeValues->SetValue(QStringLiteral("Era"), QStringLiteral("80s"));
  // Gives the update a song to change, and counts as one of the four songs at the end.
  fServer.AddSong(QStringLiteral("1001"), {});
  const QString all = QStringLiteral("102=Artist;104=ArtistKeywords;103=Title;105=TitleKeywords;12=Duration;200=Filename;"
                                     "144=;111=EndType;101=ID;10=NonMusic");
  const struct {
    const char* Name;
    const char* MasterID;
    bool Update;
    bool Attributes;
    const char* Station;
    QString Fields;
  } cases[] = {
      {"creation leaves out category, regions and colour", "", false, false, "ROCK", all},
      {"creation with attributes", "", false, true, "ROCK", all + QStringLiteral(";17=;18=80s")},
      {"update leaves out the keywords too", "", true, false, "ROCK",
       QStringLiteral("102=Artist;103=Title;12=Duration;200=Filename;144=;111=EndType;101=ID;10=NonMusic")},
      {"a Master station receives them with its own mapping", "MASTER", false, true, "MASTER",
       QStringLiteral("102=Artist;104=ArtistKeywords;103=Title;105=TitleKeywords;12=Duration;144=;111=EndType;101=ID;"
                      "10=NonMusic")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new config each round. With an empty ID the songs go to the Default station "ROCK"; with
    // "MASTER" they go there instead. That config maps neither the file name nor any attribute, so
    // 200, 17 and 18 are missing from its list even though attributes are asked for.
    TNexusStationConfig master;
    master.ID = QString::fromUtf8(c.MasterID);
    fSettings->SetStationConfig(nstMaster, master);
    const QString command = c.Update ? QStringLiteral("updateSongs") : QStringLiteral("importSongs");
    // The fake keeps the requests of earlier rounds, so the new one is recognized by the count
    // growing by one and is then read from the back.
    const std::size_t before = fServer.Requests(command).size();
    if (c.Update)
      Backend()->SaveSong(QStringLiteral("1001"), song, TNexusFixedFields::AllValues(), c.Attributes);
    else
      Backend()->ImportSong(song, TNexusFixedFields::AllValues(), c.Attributes);
    const std::vector<TNexusFakeRequest> requests = fServer.Requests(command);
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().Station, QString::fromUtf8(c.Station));
    const Ref<ISXMLNodeList> songs = RequestRoot(requests.back())->SelectNodes(QStringLiteral("contents/songList/song"));
    ASSERT_EQ(songs->GetCount(), 1);
    // The song's identifier is present in an update only; a creation must not name one.
    EXPECT_EQ(songs->GetItem(0)->HasAttribute(QStringLiteral("songId")), c.Update);
    if (c.Update) {
      EXPECT_EQ(songs->GetItem(0)->GetAttribute(QStringLiteral("songId")), QStringLiteral("1001"));
    }
    EXPECT_EQ(FieldValues(songs->GetItem(0)), c.Fields);
  }
  // The song added at the start and the three creations; the update adds none.
  EXPECT_EQ(fServer.Songs().size(), 4u);
}

}  // namespace
