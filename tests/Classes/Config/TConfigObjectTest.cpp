/*
 * Drives configured objects and lists of them through their settings: fields become key and value
 * text, loading applies such text back, and a change restarts an object that runs. The fixture
 * registers the item classes, which lists need to create members from a Type, and swaps the error
 * sink so that reported failures land in a list the tests compare. The hook counters of the test
 * remotes show when objects start and stop.
 */
#include "TConfigTestObjects.h"

#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "support/TObjectModelTest.h"

#include <gtest/gtest.h>

// Configured objects without a running instance; errors they report are collected.
class TConfigObjectTest : public TObjectModelFolderTest {
protected:
  void SetUp() override {
    TTestRemoteList::RegisterItemClasses();
    TTestSingleList::RegisterItemClasses();
    // The sink captures this fixture, so it must be taken out again before the fixture is gone;
    // TearDown puts back the one returned here.
    fPreviousSink = SetConfigErrorSink([this](const QString& iText) { fErrors.append(iText); });
  }
  void TearDown() override {
    SetConfigErrorSink(fPreviousSink);
    TObjectModelFolderTest::TearDown();
  }

  Ref<TTestRemote> Remote(const QString& iHost) {
    auto remote = MakeRef<TTestRemote>(fInstance);
    remote->fHost = iHost;
    return remote;
  }

  static Ref<IConfigValues> Values(const QString& iText) {
    Ref<IConfigValues> values = CreateConfigValues();
    values->SetText(iText);
    return values;
  }

  QStringList fErrors;

private:
  TConfigErrorSink fPreviousSink;
};

TEST_F(TConfigObjectTest, FieldsAreSettingsOwnClassFirst) {
  auto remote = Remote("studio");
  remote->fPort = 5000;
  remote->fGain = 0.5;
  remote->fPassword = "secret";
  remote->fDelay = 1.25;
  remote->fLevel = tlWarning;
  remote->fLogged = TTestLevels{tlInfo, tlWarning};
  remote->fShown = TTestLevels{};
  // The map has no single key: each entry becomes its own line, named by the field and an
  // underscore, so Accept is stored as Headers_Accept.
  remote->fHeaders->SetText("Accept=text\nX=1");
  EXPECT_EQ(
      remote->GetConfig()->GetText(),
      "Host=studio\r\nPort=5000\r\nGain=0.5\r\nPassword=base64:c2VjcmV0\r\nDelay=1.250\r\nLevel=Warning\r\n"
      "Info=on\r\nError=off\r\nWarning=on\r\nShown=-\r\nHeaders_Accept=text\r\nHeaders_X=1\r\nEnabled="
      "on\r\n");
  remote->fShown = TTestLevels::AllValues();
  EXPECT_EQ(remote->GetConfig()->ReadString("Shown", ""), "All");
}

TEST_F(TConfigObjectTest, LoadingKeepsMissingFieldsButDefaultsEnumerations) {
  auto remote = Remote("kept");
  remote->fPort = 7;
  remote->fLevel = tlWarning;
  remote->fLogged = TTestLevels{tlError};
  remote->fShown = TTestLevels{tlInfo};
  // Level and Shown are missing here and fall back to their declared defaults, Error and All. Host
  // and Port are missing too but keep their values. Logged has a key per level, so Info is
  // switched on while Error, without a key, stays as it was.
  remote->SetConfig(Values("Unknown=1\nInfo=on\nPassword=plain\nHeaders_A=1\nEnabled=off"));
  EXPECT_EQ(remote->fHost, "kept");
  EXPECT_EQ(remote->fPort, 7);
  EXPECT_EQ(remote->fLevel, tlError);
  EXPECT_EQ(remote->fLogged, (TTestLevels{tlInfo, tlError}));
  EXPECT_EQ(remote->fShown, TTestLevels::AllValues());
  EXPECT_EQ(remote->fPassword, "plain");
  EXPECT_EQ(remote->fHeaders->GetText(), "A=1\r\n");
  EXPECT_FALSE(remote->GetEnabled());

  // A name that is no level gives the default, and a port that is no number keeps 7. Decimal
  // commas are read like points.
  remote->SetConfig(Values("Level=NoSuchLevel\nShown=Info,Warning\nPort=x\nGain=0,25\nDelay=1,5"));
  EXPECT_EQ(remote->fLevel, tlError);
  EXPECT_EQ(remote->fShown, (TTestLevels{tlInfo, tlWarning}));
  EXPECT_EQ(remote->fPort, 7);
  EXPECT_DOUBLE_EQ(remote->fGain, 0.25);
  EXPECT_DOUBLE_EQ(remote->fDelay, 1.5);
}

TEST_F(TConfigObjectTest, HooksRunExactlyWhenTheObjectStartsOrStops) {
  struct TSwitchStep {
    bool Enable;
    bool Value;
    int Activations;
    int Deactivations;
  };
  // Disable while inactive, activate while disabled, enable, deactivate, reactivate, disable.
  const TSwitchStep steps[] = {{true, false, 0, 0},  {false, true, 0, 0}, {true, true, 1, 0},
                               {false, false, 1, 1}, {false, true, 2, 1}, {true, false, 2, 2}};
  // An object runs while it is both enabled and active. The second step asks a disabled object to
  // start and no hook runs, but the request is remembered, so enabling it in the third step is
  // enough. The counts are running totals.
  auto remote = Remote("switch");
  for (const TSwitchStep& step : steps) {
    if (step.Enable)
      remote->SetEnabled(step.Value);
    else
      remote->SetActive(step.Value);
    EXPECT_EQ(remote->fActivations, step.Activations);
    EXPECT_EQ(remote->fDeactivations, step.Deactivations);
  }
  EXPECT_TRUE(fErrors.isEmpty());
}

TEST_F(TConfigObjectTest, FailedActivationKeepsTheOldStateAndReportsOnce) {
  auto remote = Remote("busy");
  // DoActivate now throws; SetActive does not pass the exception on but hands its text, after the
  // object's caption, to the error sink.
  remote->fFailActivate = true;
  const int state = remote->GetUpdateState();
  remote->SetActive(true);
  EXPECT_FALSE(remote->GetActive());
  EXPECT_EQ(remote->GetUpdateState(), state);
  EXPECT_EQ(fErrors, QStringList({"Error (de-)activating object \"Remote busy\": port busy"}));
}

TEST_F(TConfigObjectTest, SetConfigRestartsARunningObjectOnce) {
  auto remote = Remote("restart");
  remote->SetConfig(remote->GetConfig());
  EXPECT_EQ(remote->fActivations, 0);
  remote->SetActive(true);
  // Now it runs, so the load stops it once and starts it again: one start from SetActive plus one
  // from here makes 2.
  remote->SetConfig(remote->GetConfig());
  EXPECT_EQ(remote->fActivations, 2);
  EXPECT_EQ(remote->fDeactivations, 1);
  remote->SetPort(1234);
  EXPECT_EQ(remote->fActivations, 3);
  remote->SetPort(1234);
  EXPECT_EQ(remote->fActivations, 3);
  {
    // While the guard lives, restarts are held back, and its end brings a single one for both
    // loads: starts go from 3 to 4, not to 5.
    TUpdateGuard bracket(*remote);
    remote->SetConfig(Values("Port=1"));
    remote->SetConfig(Values("Port=2"));
  }
  EXPECT_EQ(remote->fActivations, 4);
  EXPECT_EQ(remote->fDeactivations, 3);
}

TEST_F(TConfigObjectTest, OtherFormsPassThroughTheSettings) {
  auto remote = Remote("xml");
  remote->fPort = 99;
  const QString xml = remote->GetXML();
  EXPECT_TRUE(xml.contains("Class=\"TESTREMOTE\"")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<Port>99</Port>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<Info>off</Info>")) << xml.toStdString();
  auto copy = Remote("other");
  copy->LoadFromXML(remote->GetXMLDoc()->GetDocumentElement());
  EXPECT_EQ(copy->fHost, "xml");
  EXPECT_EQ(copy->fPort, 99);

  const Ref<IPersistentObject> json = remote->Save()->AsObject();
  EXPECT_EQ(json->FindString("Type", ""), "TESTREMOTE");
  EXPECT_EQ(json->FindString("Port", ""), "99");
  json->SetString("Port", "100");
  // A number where text is expected is passed over, so Host keeps the value that came from the
  // XML.
  json->SetNumber("Host", 1);
  copy->Load(json);
  EXPECT_EQ(copy->fPort, 100);
  EXPECT_EQ(copy->fHost, "xml");

  auto assigned = Remote("assigned");
  assigned->Assign(Ref<ISerializable>(copy));
  EXPECT_EQ(assigned->fPort, 100);
  EXPECT_EQ(assigned->GetConfig()->GetText(), copy->GetConfig()->GetText());
}

TEST_F(TConfigObjectTest, ListFromNumberedSectionsActivatesSkipsUnknownAndWritesBack) {
  QDir().mkpath(TempPath("config"));
  // Remote1 names an unknown class, oldother matches a second ID of the other class in a different
  // case, and the missing Remote4 ends the reading before Remote5. That leaves Remote0, Remote2
  // and Remote3 as items 0 to 2.
  WriteTempFile("config/remote.ini",
                "[Remote0]\nType=TESTREMOTE\nHost=one\nPort=1\n"
                "[Remote1]\nType=NOSUCH\nHost=lost\n"
                "[Remote2]\nType=oldother\nName=second\n"
                "[Remote3]\nType=TESTREMOTE\nHost=three\nEnabled=off\n"
                "[RemoteX]\nKeep=1\n"
                "[Remote5]\nType=TESTREMOTE\nHost=after the gap\n");
  auto settings = std::make_shared<const TLocalSettings>();
  auto config = MakeRef<TIniFileConfiguration>(TempPath("config"), settings);

  auto list = MakeRef<TTestRemoteList>(fInstance);
  ASSERT_EQ(list->GetSectionPrefix(), "Remote");
  list->SetConfig(config->ReadMultiSectionValues("remote", list->GetSectionPrefix()));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(fErrors, QStringList({"Error creating object NOSUCH: Unknown class: NOSUCH"}));

  // These references keep the objects alive after the list lets go of them, so their counters can
  // still be read.
  auto first = Ref<TTestRemote>(dynamic_cast<TTestRemote*>(list->GetItem(0)->GetImplementor()));
  auto third = Ref<TTestRemote>(dynamic_cast<TTestRemote*>(list->GetItem(2)->GetImplementor()));
  EXPECT_EQ(first->fHost, "one");
  EXPECT_EQ(first->fActivations, 0);
  list->SetActive(true);
  EXPECT_TRUE(first->GetActive());
  EXPECT_EQ(first->fActivations, 1);
  EXPECT_TRUE(third->GetActive());
  // Disabled in its section: it takes over the active state of the list, yet its hook does not
  // run.
  EXPECT_EQ(third->fActivations, 0);
  EXPECT_TRUE(list->GetItem(1)->GetActive());

  first->SetConfig(first->GetConfig());
  EXPECT_EQ(first->fActivations, 2);
  EXPECT_EQ(first->fDeactivations, 1);

  list->Delete(2);
  EXPECT_FALSE(third->GetActive());
  const Ref<IConfigValuesList> stored = list->GetConfig();
  ASSERT_EQ(stored->GetCount(), 2);
  EXPECT_EQ(stored->GetItem(1)->GetText(), "Type=OTHER\r\nName=second\r\nEnabled=on\r\n");
  config->WriteMultiSectionValues("remote", list->GetSectionPrefix(), stored);
  config->Flush();
  // The old numbered sections are removed, even Remote5 beyond the gap, and the two members are
  // numbered anew after the section that was kept.
  EXPECT_EQ(config->GetSections("remote")->GetText(), "RemoteX\r\nRemote0\r\nRemote1\r\n");
  EXPECT_EQ(config->ReadSectionValues("remote", "Remote0")->GetName(0), "Type");
  EXPECT_EQ(config->ReadString("remote", "Remote0", "Host", ""), "one");

  // Reloading replaces the members: the old ones stop, the new ones start.
  list->SetConfig(stored);
  // One stop came from the restart through SetConfig, the second from being replaced.
  EXPECT_EQ(first->fDeactivations, 2);
  EXPECT_FALSE(first->GetActive());
  auto reloaded = Ref<TTestRemote>(dynamic_cast<TTestRemote*>(list->GetItem(0)->GetImplementor()));
  EXPECT_EQ(reloaded->fActivations, 1);
  list->SetActive(false);
  EXPECT_EQ(reloaded->fDeactivations, 1);
  EXPECT_FALSE(reloaded->GetActive());
}

TEST_F(TConfigObjectTest, MembersWithoutType) {
  auto singles = MakeRef<TTestSingleList>(fInstance);
  Ref<IConfigValuesList> entries = CreateConfigValuesList();
  // With one class registered for the list the type can be left out; the remote list below has two
  // and reports an error for the same entry.
  entries->Add(Values("Value=untyped"));
  singles->SetConfig(entries);
  ASSERT_EQ(singles->GetCount(), 1);
  EXPECT_EQ(singles->GetConfig()->GetItem(0)->GetText(), "Type=SINGLE\r\nValue=untyped\r\nEnabled=on\r\n");
  EXPECT_EQ(singles->GetSectionPrefix(), "Item");

  auto remotes = MakeRef<TTestRemoteList>(fInstance);
  remotes->SetConfig(entries);
  EXPECT_EQ(remotes->GetCount(), 0);
  EXPECT_EQ(fErrors, QStringList({"Error creating object : Type is not specified."}));

  // Its class has no ID, so no Type line is written.
  remotes->Add(Ref<IInterface>(MakeRef<TTestAnonymousRemote>(fInstance)));
  EXPECT_EQ(remotes->GetConfig()->GetItem(0)->GetText(), "Enabled=on\r\n");
}

TEST_F(TConfigObjectTest, PassiveCopiesNeverSwitchTheirMembers) {
  auto list = MakeRef<TTestRemoteList>(fInstance);
  list->SetActive(true);
  auto running = Remote("running");
  list->Add(Ref<IInterface>(running));
  EXPECT_EQ(running->fActivations, 1);

  // A list made by CreateEmpty holds settings without running them: it is told to be active, and
  // its member still does not start.
  const Ref<IConfigObjectList> copy = Supports<IConfigObjectList>(list->CreateEmpty());
  ASSERT_TRUE(copy);
  copy->SetActive(true);
  copy->SetConfig(list->GetConfig());
  ASSERT_EQ(copy->GetCount(), 1);
  auto* copied = dynamic_cast<TTestRemote*>(Supports<ISerializable>(copy->GetListItem(0))->GetImplementor());
  EXPECT_FALSE(copied->GetActive());
  EXPECT_EQ(copied->fActivations, 0);
}

TEST_F(TConfigObjectTest, DestroyingAnActiveListStopsItsMembers) {
  // Held outside the inner block so that it outlives the list.
  auto member = Remote("member");
  {
    auto list = MakeRef<TTestRemoteList>(fInstance);
    list->Add(Ref<IInterface>(member));
    list->SetActive(true);
    EXPECT_EQ(member->fActivations, 1);
  }
  EXPECT_EQ(member->fDeactivations, 1);
  EXPECT_FALSE(member->GetActive());
}

TEST_F(TConfigObjectTest, SectionPrefixes) {
  EXPECT_EQ(MakeRef<TTestPrefixedList>(fInstance)->GetSectionPrefix(), "Base");
  EXPECT_EQ(MakeRef<TTestPrefixedSubList>(fInstance)->GetSectionPrefix(), "Base");
  EXPECT_EQ(MakeRef<TConfigObjectList>(fInstance)->GetSectionPrefix(), "Item");
}
