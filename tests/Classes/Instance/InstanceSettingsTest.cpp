/*
 * Checks how the text of the main configuration file turns into the values an instance reports.
 * CreateWithSettings writes the file and then creates the instance, and the tests read its
 * getters, its factory or its command list without calling Initialize. Loops finalise an instance
 * before the next one is created from a new text. TTimedRecord adds an object whose stored form
 * depends on an option of its instance.
 */
#include "TInstanceTest.h"

#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Serialization/TSerializableObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

class InstanceSettings : public TInstanceTest {
protected:
  // An instance whose main configuration file holds the text.
  Ref<TInstanceData> CreateWithSettings(const QByteArray& iTrevalonIni) {
    // The file has to be there before the instance is created, because the settings are read from
    // it then. A later call replaces the text, so an empty one gives the defaults again.
    WriteTempFile("config/Trevalon.ini", iTrevalonIni);
    return CreateInstance();
  }
};

TEST_F(InstanceSettings, EndMonitoringDurationsFromOneThousandOnAreMilliseconds) {
  // 2500 is taken as milliseconds and cut to whole seconds, giving 2 and not 2.5, while 999 is
  // still a number of seconds.
  for (const auto& [stored, seconds] :
       std::vector<std::pair<QByteArray, double>>{{"5", 5}, {"2500", 2}, {"999", 999}}) {
    const Ref<TInstanceData> instance = CreateWithSettings("[Options]\r\nEndMonDuration=" + stored + "\r\n");
    EXPECT_EQ(instance->GetEndMonDuration(), seconds) << stored.toStdString();
    instance->Finalize();
  }
}

TEST_F(InstanceSettings, ScalarSettings) {
  const Ref<TInstanceData> instance = CreateWithSettings(
      "[General]\r\nInstanceName=Studio A\r\nDescription=Main studio\r\n"
      "[Instance]\r\nName=studio-a\r\n"
      "[Options]\r\nFadeOutDuration=1500\r\nTimeOffset=3600\r\nStartOnAir=off\r\nDebugMode=on\r\n"
      "ExtraFileExtensions=.MOD  xm\r\n"
      "[EnabledFeatures]\r\nMixdown=off\r\n");
  // Two different names: GetName comes from InstanceName in [General], GetInstanceName from Name
  // in [Instance].
  EXPECT_EQ(instance->GetName(), "Studio A");
  EXPECT_EQ(instance->GetDescription(), "Main studio");
  EXPECT_EQ(instance->GetInstanceName(), "studio-a");
  // The file holds milliseconds, the getter returns seconds: 1500 becomes 1.5.
  EXPECT_DOUBLE_EQ(instance->GetDefaultFadeDuration(), 1.5);
  // 3600 seconds are one hour, which is 1/24 in days.
  EXPECT_DOUBLE_EQ(instance->GetTimeCorrection(), 1.0 / 24);
  EXPECT_FALSE(instance->GetOptions().Contains(goStartOnAir));
  EXPECT_TRUE(instance->GetOptions().Contains(goDebugMode));
  // Not mentioned in the file, so it keeps its default; the same goes for mfExtraPFL below.
  EXPECT_TRUE(instance->GetOptions().Contains(goFadeOutEffectiveEnd));
  EXPECT_FALSE(instance->GetFeatures().Contains(mfMixdown));
  EXPECT_TRUE(instance->GetFeatures().Contains(mfExtraPFL));
  // ".MOD  xm" yields two extensions: the leading dot, the letter case and the double blank do not
  // matter.
  EXPECT_TRUE(instance->GetFactory()->IsAudioFile("song.mod"));
  EXPECT_TRUE(instance->GetFactory()->IsAudioFile("song.XM"));
}

TEST_F(InstanceSettings, RegionsAreClampedAndNamesStopAtTheFirstGap) {
  struct TCase {
    QByteArray Count;
    int Expected;
  };
  // Counts outside 0 to 255 are moved to the nearer limit.
  for (const TCase& c : {TCase{"300", 255}, TCase{"-1", 0}, TCase{"3", 3}}) {
    const Ref<TInstanceData> instance = CreateWithSettings(
        "[Regions]\r\nActiveCount=" + c.Count + "\r\nItem1=North\r\nItem3=South\r\nMapping=2,1\r\n");
    EXPECT_EQ(instance->GetActiveRegionCount(), c.Expected);
    instance->Finalize();
  }
  // The instance of the last round, with a count of 3. It is already finalised, but its region
  // settings can still be read.
  const Ref<TInstanceData> instance = fInstance;
  // Item2 is missing, so reading stops there and "South" in Item3 is never seen; regions 2 and 3
  // get made-up names below.
  EXPECT_EQ(instance->GetRegionNames()->GetCount(), 1);
  const Ref<IStrings> names = instance->GetEffectiveRegionNames(false);
  ASSERT_EQ(names->GetCount(), 3);
  EXPECT_EQ(names->GetItem(0), "North");
  EXPECT_EQ(names->GetItem(1), "Region 2");
  EXPECT_EQ(names->GetItem(2), "Region 3");
  // The mapping is indexed by region number, starting at 1, so "2,1" exchanges the first two
  // regions.
  EXPECT_EQ(instance->GetRegionMapping()[1], 2);
  EXPECT_EQ(instance->GetRegionMapping()[2], 1);
}

TEST_F(InstanceSettings, PlayoutConfigAndItsCommands) {
  const Ref<TInstanceData> instance = CreateWithSettings(
      "[General]\r\nPlaylistCount=2\r\n[Playlist1]\r\nPlayerCount=3\r\n[Cartwall]\r\nEnabled="
      "off\r\nPlayerCountX=4\r\n");
  const TPlayoutConfig config = instance->GetPlayoutConfig();
  EXPECT_EQ(config.PlaybackControlCount, 2);
  // Playlist 1 has no section of its own and gets the default of two players.
  EXPECT_EQ(config.PlayerCount, (std::vector<int>{2, 3}));
  // The switched-off cartwall wins over the PlayerCountX given with it.
  EXPECT_EQ(config.CartPlayerCount, 0);

  const QStringList commands = instance->GetCommandList()->GetText().split("\r\n", Qt::SkipEmptyParts);
  // Each pair of players appears once, lower number first: two players give one swap, three give
  // three.
  EXPECT_EQ(commands.filter("SWAP"), (QStringList{"PLAYLIST 1 SWAP 1 2", "PLAYLIST 2 SWAP 1 2",
                                                  "PLAYLIST 2 SWAP 1 3", "PLAYLIST 2 SWAP 2 3"}));
  EXPECT_TRUE(commands.filter("CARTWALL").isEmpty());
  EXPECT_TRUE(commands.contains("PLAYER 2-3 VOLUME"));
  EXPECT_FALSE(commands.contains("PLAYER 1-3 VOLUME"));
}

TEST_F(InstanceSettings, RepositoryItemsAreNoneWhenUnsetAndSayTheyAreNotAvailableWhenSet) {
  const Ref<TInstanceData> instance = CreateWithSettings("[Repository]\r\nHookOpener=/audio/opener.wav\r\n");
  // An item that is not set is an empty reference and no error, so callers can tell it from one
  // that is set but cannot be delivered.
  EXPECT_FALSE(instance->GetRepositoryItem(riHookCloser));
  EXPECT_THAT([&] { instance->GetRepositoryItem(riHookOpener); },
              testing::ThrowsMessage<Exception>(testing::HasSubstr("not available")));
}

TEST_F(InstanceSettings, NetworkClientsTakeTheTimeOutAndReportToTheSystemLog) {
  const Ref<TInstanceData> instance = CreateWithSettings("[Options]\r\nHTTPTimeout=2000\r\n");
  const TNetSettings settings = NetSettingsOf(*instance);
  EXPECT_EQ(settings.ReadTimeout, 2000);
  // Called directly, so the path into the log is checked without any network access.
  settings.ReportError("HTTP call to http://127.0.0.1:1/ failed: refused");
  EXPECT_TRUE(LogLines().contains("Error:HTTP call to http://127.0.0.1:1/ failed: refused"));
  EXPECT_EQ(NetSettingsOf(*CreateWithSettings("")).ReadTimeout, TNetSettings::kDefaultReadTimeout);
}

namespace {

// An object with a time value, stored in the form of its instance's options.
class TTimedRecord : public TSerializableObject {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTimedRecord, TSerializableObject>(
        QStringLiteral("TTimedRecord"),
        {PersistentFieldsAttribute({PersistentTimeValue(&TTimedRecord::fLength, "Length")})});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TTimedRecord(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {}

  // In seconds, whatever the stored form is.
  TTimeValue fLength = 0;
};

}  // namespace

TEST_F(InstanceSettings, VersionThreeCompatibilityStoresTimeValuesInHundredNanoseconds) {
  for (const bool compat : {false, true}) {
    const Ref<TInstanceData> instance =
        CreateWithSettings(QByteArray("[Options]\r\nCompat3x=") + (compat ? "on" : "off") + "\r\n");
    const auto record = MakeRef<TTimedRecord>(instance);
    record->fLength = 1.5;
    // With the option on, 1.5 seconds times 10,000,000 gives "15000000"; otherwise the seconds are
    // written with three decimals.
    EXPECT_EQ(record->GetXMLDoc()->GetDocumentElement()->GetChildNodeText("Length"),
              compat ? "15000000" : "1.500");
    record->LoadFromXML(CreateXMLDocFromXML("<R><Length>5000</Length></R>")->GetDocumentElement());
    // Reading goes the other way: 5000 units of 100 nanoseconds are 0.0005 seconds, while without
    // the option the same text means 5000 seconds.
    EXPECT_DOUBLE_EQ(record->fLength, compat ? 0.0005 : 5000) << compat;
    instance->Finalize();
  }
}

TEST_F(InstanceSettings, TheFactoryReadsTheFileImportSettings) {
  const Ref<IFactory> defaults = CreateWithSettings("")->GetFactory();
  // Compares the whole set, so an option added to the defaults or lost from them fails here.
  EXPECT_EQ(
      defaults->GetFileImportOptions(),
      (TFileImportOptions{fioImportComment, fioImportTags, fioTildeAsFadeOut, fioStripWhitespace,
                          fioImportReplayGain, fioReplayGainPreventClipping, fioArtistTitleFromFilename}));
  EXPECT_EQ(defaults->GetDefaultItemType(), pitUnknown);
  EXPECT_EQ(defaults->GetTMDFolder(), "");
  const Ref<IFactory> factory =
      CreateWithSettings(
          "[FileImport]\r\nImportComment=off\r\nLoudness=on\r\nDefaultItemType=music\r\n"
          "[Options]\r\nTMDFolder=/data/tmd\r\n")
          ->GetFactory();
  EXPECT_FALSE(factory->GetFileImportOptions().Contains(fioImportComment));
  EXPECT_TRUE(factory->GetFileImportOptions().Contains(fioLoudness));
  // Options the file does not name keep their defaults: changing two of them leaves the tag import
  // on.
  EXPECT_TRUE(factory->GetFileImportOptions().Contains(fioImportTags));
  EXPECT_EQ(factory->GetDefaultItemType(), pitMusic);
  EXPECT_EQ(factory->GetTMDFolder(), "/data/tmd");
}
