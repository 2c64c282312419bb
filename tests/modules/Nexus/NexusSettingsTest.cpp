/*
 * Checks how a server's settings turn into configuration lines and back, how stations map fields
 * to numbers, and how a list of servers is searched. Most tests use a bare settings object on an
 * instance without modules, either fresh or filled from name=value lines through SetConfig. The
 * last test replaces that instance with one that has the module, and must write the configuration
 * before Initialize because the server list is filled at start.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Nexus/TNexusBackendSettings.h"
#include "modules/Nexus/TNexusBackendSettingsList.h"
#include "modules/Nexus/TNexusModule.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/InstanceTools.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class NexusSettings : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }

  Ref<TNexusBackendSettings> NewSettings() { return MakeRef<TNexusBackendSettings>(Ref<IInstanceData>(fInstance)); }

  // Settings loaded from these name=value lines (beside the class's "Type").
  Ref<TNexusBackendSettings> LoadedSettings(const QStringList& iLines) {
    const Ref<IConfigValues> values = CreateConfigValues();
    for (const QString& line : iLines) values->Add(line);
    const Ref<TNexusBackendSettings> settings = NewSettings();
    settings->SetConfig(values);
    return settings;
  }
};

TEST_F(NexusSettings, FreshSettingsMapTheDefaultFieldsForBothStations) {
  // Each row gives the built-in number of one field. Rows with 0 are fields that have no number of
  // their own until the configuration sets one.
  const struct {
    TNexusFixedField Field;
    int ID;
  } cases[] = {{nffArtist, 102},      {nffArtistKeywords, 104}, {nffTitle, 103},       {nffTitleKeywords, 105},
               {nffDuration, 12},     {nffFilename, 0},         {nffComment, 144},     {nffEndType, 111},
               {nffItemType, 0},      {nffMetadata, 0},         {nffIconFilename, 0},  {nffID, 101},
               {nffCategory, 3},      {nffNonMusic, 10},        {nffRegionalized, 0},  {nffRamp1Seconds, 0},
               {nffRamp2Seconds, 0},  {nffRamp3Seconds, 0},     {nffRamp1MMSS, 0},     {nffRamp2MMSS, 0},
               {nffRamp3MMSS, 0},     {nffColorKey, 3}};
  // Ties the table to the enumeration: a new field stops the build until a row is added here. It
  // compares counts only, so a row listed twice in place of another would still compile.
  static_assert(std::size(cases) == kNexusFixedFieldCount);
  const Ref<TNexusBackendSettings> settings = NewSettings();
  // Both stations are held against the same table, as the Master starts with the same numbers as
  // the Default, not with zeros.
  for (const TNexusStationType type : {nstDefault, nstMaster}) {
    const TNexusStationConfig station = settings->GetStationConfig(type);
    EXPECT_EQ(station.ID, QString());
    EXPECT_TRUE(station.AttributeFields.empty());
    for (const auto& c : cases)
      EXPECT_EQ(station.FieldID(c.Field), c.ID) << TEnum<TNexusFixedField>::ToKey(c.Field).toStdString();
  }
  EXPECT_EQ(settings->GetURL(), QStringLiteral("http://localhost:8080/"));
  EXPECT_EQ(TEnum<TNexusStationType>::ToCaption(nstMaster), QStringLiteral("Master/Parent"));
  EXPECT_EQ(TEnum<TNexusFixedField>::ToCaption(nffMetadata), QStringLiteral("XML Metadata"));
}

TEST_F(NexusSettings, LoadsStationsFromConfigurationValues) {
  // A default-constructed station already carries the built-in numbers, so each expectation below
  // changes just what its lines change.
  const auto defaults = [] { return TNexusStationConfig{}; };
  const struct {
    const char* Name;
    QStringList Lines;
    TNexusStationConfig Default;
    TNexusStationConfig Master;
  } cases[] = {
      {"no station keys keep the built-in mapping", {QStringLiteral("URL=http://mm/")}, defaults(), defaults()},
      {"Default keys only leave the Master as built in",
       {QStringLiteral("Default_ID=ROCK"), QStringLiteral("Default_FixedField_Artist=7"),
        QStringLiteral("Default_FixedField_Filename=200")},
       [&] {
         // Keys override field by field: Artist goes from 102 to 7 and Filename from 0 to 200,
         // while Title, which has no line, stays at 103.
         TNexusStationConfig station = defaults();
         station.ID = QStringLiteral("ROCK");
         station.FixedFields[nffArtist] = 7;
         station.FixedFields[nffFilename] = 200;
         return station;
       }(),
       defaults()},
      {"attribute entries by prefix, a value that is no number maps to 0",
       {QStringLiteral("Default_Attribute_Mood=17"), QStringLiteral("Default_Attribute_Tempo=fast"),
        QStringLiteral("Master_ID=MASTER"), QStringLiteral("Master_Attribute_Era=5")},
       [&] {
         // There is no Default_ID line here, so the ID stays empty. The Tempo entry is kept with 0
         // although "fast" is no number; it is not dropped.
         TNexusStationConfig station = defaults();
         station.AttributeFields = {{QStringLiteral("Mood"), 17}, {QStringLiteral("Tempo"), 0}};
         return station;
       }(),
       [&] {
         TNexusStationConfig station = defaults();
         station.ID = QStringLiteral("MASTER");
         station.AttributeFields = {{QStringLiteral("Era"), 5}};
         return station;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<TNexusBackendSettings> settings = LoadedSettings(c.Lines);
    // Comparing the whole station also catches a key that leaks into the other one, such as a
    // Default_ line changing the Master.
    EXPECT_TRUE(settings->GetStationConfig(nstDefault) == c.Default);
    EXPECT_TRUE(settings->GetStationConfig(nstMaster) == c.Master);
  }
}

TEST_F(NexusSettings, WritesStationKeysAfterTheFieldsAndReadsThemBack) {
  const Ref<TNexusBackendSettings> settings = NewSettings();
  settings->SetURL(QStringLiteral("http://mm:8080/api/"));
  settings->SetPassword(QStringLiteral("secret"));
  TNexusStationConfig master;
  master.ID = QStringLiteral("M1");
  // Title differs from its built-in 103 on purpose: an explicit 0 has to survive the round trip
  // and must not fall back to the default when read.
  master.FixedFields[nffTitle] = 0;
  master.AttributeFields = {{QStringLiteral("Mood"), 17}, {QStringLiteral("Era"), 18}};
  settings->SetStationConfig(nstMaster, master);
  const Ref<IConfigValues> values = settings->GetConfig();
  // The fallback "?" tells an empty value that was written from a key that is absent. The -1 in
  // the next lines does the same for numbers, where 0 is a valid value.
  EXPECT_EQ(values->ReadString(QStringLiteral("Default_ID"), QStringLiteral("?")), QString());
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Default_FixedField_Artist"), -1), 102);
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Master_FixedField_Title"), -1), 0);
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Master_Attribute_Era"), -1), 18);
  EXPECT_LT(values->IndexOfName(QStringLiteral("URL")), values->IndexOfName(QStringLiteral("Default_ID")));
  EXPECT_LT(values->IndexOfName(QStringLiteral("Default_ID")), values->IndexOfName(QStringLiteral("Master_ID")));
  // The password is stored in its encoded form, never as it stands.
  EXPECT_NE(values->ReadString(QStringLiteral("Password")), QStringLiteral("secret"));

  const Ref<TNexusBackendSettings> loaded = NewSettings();
  loaded->SetConfig(values);
  // A copy can come from the written values or from Clone, and both have to carry the same
  // password and stations.
  for (const Ref<INexusBackendSettings>& copy :
       {Ref<INexusBackendSettings>(loaded), Supports<INexusBackendSettings>(settings->Clone())}) {
    // Though the values hold the encoded form, the getter returns the plain password again.
    EXPECT_EQ(copy->GetPassword(), QStringLiteral("secret"));

    EXPECT_TRUE(copy->GetStationConfig(nstMaster) == master);
    EXPECT_TRUE(copy->GetStationConfig(nstDefault) == TNexusStationConfig{});
  }
}

TEST_F(NexusSettings, StationChangesMarkTheSettingsOnlyWhenTheyDiffer) {
  const Ref<TNexusBackendSettings> settings = NewSettings();
  TRecordingObserver observer(fInstance);
  settings->AddObserver(observer.Handle());
  TNexusStationConfig station = settings->GetStationConfig(nstDefault);
  // Writing back an equal station must stay silent, so that saving unchanged settings does not
  // count as a change.
  settings->SetStationConfig(nstDefault, station);
  // Messages arrive with a delay. Without this wait the list could be empty just because nothing
  // had been delivered yet.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(observer.Messages().empty());
  // One more attribute is enough to make the stations differ, and it must cause exactly one
  // message.
  station.AttributeFields.push_back({QStringLiteral("Mood"), 17});
  settings->SetStationConfig(nstDefault, station);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Messages().size(), 1u);
  // The observer is declared after the settings and so is destroyed before them; it has to be
  // taken off while its handle is still valid.
  settings->RemoveObserver(observer.Handle());
}

TEST_F(NexusSettings, FullURLCarriesUserAndPassword) {
  // Without user and password the URL stays as it is. Otherwise they go in front of the host, and
  // port, path and fragment are kept. In "p@ss:w" the @ becomes %40, since a bare one marks the
  // end of the login, while the colon may stay because only the first one separates user from
  // password.
  const struct {
    const char* URL;
    const char* User;
    const char* Password;
    const char* Expected;
  } cases[] = {
      {"http://mm:8080/api/", "", "", "http://mm:8080/api/"},
      {"http://mm:8080/api/", "dj", "pw", "http://dj:pw@mm:8080/api/"},
      {"http://mm/x#top", "dj", "p@ss:w", "http://dj:p%40ss:w@mm/x#top"},
  };
  for (const auto& c : cases) {
    const Ref<TNexusBackendSettings> settings = NewSettings();
    settings->SetURL(QString::fromUtf8(c.URL));
    settings->SetUser(QString::fromUtf8(c.User));
    settings->SetPassword(QString::fromUtf8(c.Password));
    EXPECT_EQ(settings->GetFullURL(), QString::fromUtf8(c.Expected)) << c.URL << " " << c.User;
  }
}

TEST_F(NexusSettings, AttributeFieldIsTheFirstExactMatch) {
  const Ref<TNexusBackendSettings> settings = LoadedSettings(
      {QStringLiteral("Default_Attribute_Mood=17"), QStringLiteral("Master_Attribute_Mood=40")});
  TNexusStationConfig station = settings->GetStationConfig(nstDefault);
  // A second Mood behind the loaded one: the lookup has to return 17 from the first entry, not 99.
  station.AttributeFields.push_back({QStringLiteral("Mood"), 99});
  settings->SetStationConfig(nstDefault, station);
  EXPECT_EQ(settings->GetAttributeFieldID(nstDefault, QStringLiteral("Mood")), 17);
  EXPECT_EQ(settings->GetAttributeFieldID(nstMaster, QStringLiteral("Mood")), 40);
  // Names are compared with case, and a name that is not mapped gives 0 instead of an exception.
  EXPECT_EQ(settings->GetAttributeFieldID(nstDefault, QStringLiteral("mood")), 0);
  EXPECT_EQ(settings->GetAttributeFieldID(nstDefault, QStringLiteral("Era")), 0);
}

// The module loads the servers of category "MusicMaster" at start; the list finds them by URL and
// Default station, and the caption shows both.
TEST_F(NexusSettings, ModuleLoadsServersAndTheListFindsThemByURLAndStation) {
  CreateInstance({&TNexusModule::ClassInfo()});
  QDir().mkpath(TempPath(QStringLiteral("config")));
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // Servers 0 and 2 are equal in URL and station, so a search for them shows which of two
  // duplicates wins.
  const char* servers[][2] = {{"http://a/", "ROCK"}, {"http://a/", "POP"}, {"http://a/", "ROCK"}, {"http://b/", ""}};
  for (int i = 0; i < int(std::size(servers)); ++i) {
    const QString section = QStringLiteral("NexusBackend%1").arg(i);
    config->WriteString(QStringLiteral("MusicMaster"), section, QStringLiteral("Type"), QStringLiteral("NexusBackendSettings"));
    config->WriteString(QStringLiteral("MusicMaster"), section, QStringLiteral("URL"), QString::fromUtf8(servers[i][0]));
    config->WriteString(QStringLiteral("MusicMaster"), section, QStringLiteral("Default_ID"), QString::fromUtf8(servers[i][1]));
    // The audio path holds the server's index, as a mark by which the result of a search can be
    // told from its duplicate.
    config->WriteString(QStringLiteral("MusicMaster"), section, QStringLiteral("AudioPath"), QString::number(i));
  }
  fInstance->Initialize();
  const Ref<INexusBackendSettingsList> list = GetModule<INexusModule>(fInstance, true)->GetBackends();
  ASSERT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->GetItem(1)->GetCaption(), QStringLiteral("http://a/ - POP"));

  const struct {
    const char* URL;
    const char* Station;
    const char* FoundAudioPath;  // none: not found
  } cases[] = {{"http://a/", "ROCK", "0"}, {"http://a/", "POP", "1"}, {"http://b/", "", "3"},
               {"http://A/", "ROCK", nullptr}, {"http://a/", "rock", nullptr}, {"http://c/", "X", nullptr}};
  for (const auto& c : cases) {
    const QString url = QString::fromUtf8(c.URL);
    const QString station = QString::fromUtf8(c.Station);
    if (c.FoundAudioPath) {
      EXPECT_EQ(list->FindByURLAndStation(url, station)->GetAudioPath(), QString::fromUtf8(c.FoundAudioPath));
      continue;
    }
    // A failed search throws rather than returning null. The line after the call is reached only
    // if something was found, and then reports the failure.
    try {
      list->FindByURLAndStation(url, station);
      ADD_FAILURE() << c.URL << " " << c.Station << " found";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Unknown Nexus API: %1, %2").arg(url, station));
    }
  }
}

}  // namespace
