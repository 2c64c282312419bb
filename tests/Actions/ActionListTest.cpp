/*
 * Tests action lists and single actions on instances whose module supplies the test actions:
 * failing over to emergency actions, asynchronous runs, title expansion, XML storage and the
 * choice of a playback control. The recording actions and the playback control double write what
 * they do into one process-wide record, guarded by a mutex because asynchronous runs write from
 * another thread. The fixture empties that record in SetUp, and the tests take it out to compare
 * it, which leaves it empty for the next step.
 */
#include "Classes/Instance/TInstanceTest.h"
#include "TStubPlaybackControl.h"

#include "Actions/ActionClasses.h"
#include "Actions/EActionError.h"
#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Actions/TActionList.h"
#include "Actions/TBaseAction.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"

#include <QDir>
#include <QRegularExpression>

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// What the test actions did, in order, with the thread they ran on.
struct TActionRun {
  QString Text;
  std::thread::id Thread;
};
std::mutex gActionRunsMutex;
std::vector<TActionRun> gActionRuns;

// Stores the id of the calling thread, so it has to be called directly from the code whose thread
// a test wants to check.
void RecordActionRun(const QString& iText) {
  std::lock_guard lock(gActionRunsMutex);
  gActionRuns.push_back({iText, std::this_thread::get_id()});
}

// Takes the runs out and empties the record under one lock, so a run recorded at the same time
// lands either in this result or in the next one, and is neither lost nor reported twice.
std::vector<TActionRun> TakeActionRuns() {
  std::lock_guard lock(gActionRunsMutex);
  return std::exchange(gActionRuns, {});
}

QStringList ActionRunTexts(const std::vector<TActionRun>& iRuns) {
  QStringList texts;
  for (const TActionRun& run : iRuns) texts.append(run.Text);
  return texts;
}

// Records its title, the run's arguments and its expanded title.
class TRecordingAction : public TBaseAction {
public:
  // The class ID is the name the factory creates the action by and the one stored lists refer to.
  // The description is what captions and error lines show. The static makes the declaration once,
  // on the first call.
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TRecordingAction, TBaseAction>(
        "TRecordingAction",
        {ClassIDAttribute("TestRecord"), ClassDescriptionAttribute("Recording Test Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  // Executing an action titled "first" with (1, 0) records "first 1 0 first". All four values go
  // into a single arg call, so text in a title that looks like a placeholder is not replaced by a
  // later value.
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override {
    RecordActionRun(QStringLiteral("%1 %2 %3 %4")
                        .arg(GetTitle(), QString::number(iDefaultPlaylist), QString::number(iTimeOffset),
                             ExpandTemplate(GetTitle(), iTimeOffset, false)));
  }
};

// Throws on each run. The list's error line joins its description and the message: "Failing Test
// Action: Boom".
class TFailingAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TFailingAction, TBaseAction>(
        "TFailingAction", {ClassIDAttribute("TestFail"), ClassDescriptionAttribute("Failing Test Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  void DoExecute(int, int) override { throw Exception("Boom"); }
};

// Records exactly as its base does. What sets it apart for a list is the IEmergencyAction
// interface: the tests expect it to be passed over in a normal run and to run once another action
// has failed.
class TEmergencyTestAction : public TRecordingAction, public virtual IEmergencyAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TEmergencyTestAction, TRecordingAction>(
        "TEmergencyTestAction",
        {ClassIDAttribute("TestEmergency"), ClassDescriptionAttribute("Emergency Test Action")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TRecordingAction::TRecordingAction;
};

// Drives the playback control its Playlist names and records which one it reached.
class TAutomationTestAction : public TBaseAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TAutomationTestAction, TBaseAction>(
        "TAutomationTestAction",
        {ClassIDAttribute("TestAutomation"), ClassDescriptionAttribute("Automation On")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseAction::TBaseAction;

protected:
  // The lookup can throw, and then SetAutomation is not reached and nothing is recorded. The last
  // test uses this to check the error messages.
  void DoExecute(int iDefaultPlaylist, int) override {
    GetPlaybackControl(iDefaultPlaylist)->SetAutomation(true);
  }
};

// Stands for the encoder's input switch, which older files name after the input and its state.
class TSwitchInputTestAction : public TRecordingAction {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TSwitchInputTestAction, TRecordingAction>(
        "TSwitchInputTestAction",
        {ClassIDAttribute("EncoderSwitchInput"), ClassDescriptionAttribute("Switch Input")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TRecordingAction::TRecordingAction;

  // Keeps the name found in the file as the title, so a test can see that it was handed over: an
  // element of class EncoderMicInputEnable becomes an EncoderSwitchInput action titled
  // "EncoderMicInputEnable".
  void HandleTranslatedClassName(const QString& iClassName) override { SetTitle(iClassName); }
};

// Makes the test actions known to an instance. A new test action has to be added to the loop below
// before NewAction can create it by its class ID.
class TActionsTestModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = [] {
      // Starts with the attributes of the regular actions and appends one entry per test action,
      // then the module's own class ID.
      TAttributeList attributes = ActionClassAttributes();
      for (const TInstanceObjectClass* action :
           {&TRecordingAction::ClassInfo(), &TFailingAction::ClassInfo(), &TEmergencyTestAction::ClassInfo(),
            &TAutomationTestAction::ClassInfo(), &TSwitchInputTestAction::ClassInfo()})
        attributes.push_back(ProvidesClassAttribute(IAction::IID, *action, 0));
      attributes.push_back(ClassIDAttribute("ActionsTest"));
      return TInstanceObjectClass::Declare<TActionsTestModule, TModule>("TActionsTestModule", attributes);
    }();
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// A playlist that records what the actions ask of it and plays nothing.
class TTestPlaybackControl : public TStubPlaybackControl {
public:
  TTestPlaybackControl(const Ref<IInstanceData>& iInstance, int iIndex) : TStubPlaybackControl(iInstance), fIndex(iIndex) {}
  // The index comes first and the state second, with true written as 1: "automation 0 1" means
  // that control 0 was switched on.
  void SetAutomation(bool iValue) override {
    RecordActionRun(QStringLiteral("automation %1 %2").arg(fIndex).arg(iValue));
  }

private:
  const int fIndex;
};

// A running instance with two playback controls, as the playout's instance is.
class TTestPlayoutInstance : public TStubPlayoutInstance {
public:
  static Ref<TTestPlayoutInstance> Create(const TInstanceArguments& iArguments) {
    // The local reference is taken before the release below, so the object survives giving up its
    // first hold.
    Ref<TTestPlayoutInstance> instance(new TTestPlayoutInstance(iArguments));
    // Ends the hold of construction, as TInstanceData::Create does.
    instance->Release();
    return instance;
  }
  int GetPlaybackControlCount() override { return static_cast<int>(fControls.size()); }
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override {
    // With the two controls made below, 0 and 1 are valid. Checking for negative values first also
    // keeps the conversion to an unsigned index sound.
    if (iIndex < 0 || iIndex >= GetPlaybackControlCount()) throw ERangeError("Range check error");
    return fControls[static_cast<std::size_t>(iIndex)];
  }
  // A step of its own, called after Initialize. Until then the count is 0 and each index raises
  // ERangeError. A control's position in the vector equals the index it records.
  void CreateControls() {
    for (int i = 0; i < 2; ++i)
      fControls.push_back(MakeRef<TTestPlaybackControl>(Ref<IInstanceData>(this), i));
  }
  // The controls were constructed with a reference to this instance, so they are let go before the
  // base class finalizes.
  void Finalize() override {
    fControls.clear();
    TInstanceData::Finalize();
  }

private:
  using TStubPlayoutInstance::TStubPlayoutInstance;
  std::vector<Ref<IPlaybackControl>> fControls;
};

}  // namespace

class ActionList : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TActionsTestModule::ClassInfo()})->Initialize();
    // The result is dropped on purpose: this clears whatever an earlier test left in the
    // process-wide record.
    TakeActionRuns();
  }

  // Creates the action through the factory instead of a constructor, so the module's registration
  // and the class IDs are tested along with it.
  Ref<IAction> NewAction(const QString& iClassID, const QString& iTitle) {
    const Ref<IAction> action =
        Supports<IAction>(fInstance->GetFactory()->CreateObjectByClassID(IAction::IID, iClassID));
    action->SetTitle(iTitle);
    return action;
  }
  // The system log's errors since the instance's creation.
  QStringList ErrorLines() { return LogLines().filter(QRegularExpression("^Error:")); }
  Ref<IActionList> NewList(const std::vector<Ref<IAction>>& iActions) {
    const Ref<IActionList> list = CreateActionList(fInstance);
    for (const Ref<IAction>& action : iActions) list->Add(action);
    return list;
  }
};

TEST_F(ActionList, AFailureSwitchesTheRestOfTheRunToEmergencyActions) {
  const Ref<IActionList> list =
      NewList({NewAction("TestRecord", "first"), NewAction("TestFail", "broken"),
               NewAction("TestRecord", "skipped"), NewAction("TestEmergency", "rescue"),
               NewAction("TestFail", "again"), NewAction("TestEmergency", "more")});
  // "first" runs, "broken" fails, "skipped" is passed over as an ordinary action, then "rescue"
  // and "more" run. The call itself does not throw: the failure shows up only in the log. The 1
  // and 0 return in each recorded text as default playlist and time offset.
  list->Execute(1, 0);
  EXPECT_EQ(ActionRunTexts(TakeActionRuns()),
            (QStringList{"first 1 0 first", "rescue 1 0 rescue", "more 1 0 more"}));
  // The second failing action is no emergency action: it does not run.
  EXPECT_EQ(ErrorLines(), QStringList{"Error:Error executing action Failing Test Action: Boom"});

  // Without a failure the emergency actions stay out.
  NewList({NewAction("TestRecord", "a"), NewAction("TestEmergency", "b"), NewAction("TestRecord", "c")})
      ->Execute(0, 5);
  EXPECT_EQ(ActionRunTexts(TakeActionRuns()), (QStringList{"a 0 5 a", "c 0 5 c"}));
  // A single action lets its error reach the caller.
  EXPECT_THROW(NewAction("TestFail", "alone")->Execute(0, 0), Exception);
}

TEST_F(ActionList, DebugModeSavesAReportOfTheFailure) {
  fInstance->SetOptions({goDebugMode});
  NewList({NewAction("TestFail", "broken")})->Execute(0, 0);
  const QStringList reports = QDir(fInstance->GetRootFolder() + "bugreports").entryList(QDir::Files);
  // An assertion that ends the test, because the next check reads the first entry.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(LogLines().contains("Info:Bug report saved as " + fInstance->GetRootFolder() + "bugreports/" +
                                  reports[0]));
}

TEST_F(ActionList, AsynchronousRunsWorkOnACopyOnTheInstancesThread) {
  const Ref<IActionList> list = NewList({NewAction("TestRecord", "one"), NewAction("TestRecord", "two")});
  list->ExecuteAsync(3, 7);
  // Comes after the asynchronous start. The run still has to record "one", which shows that it
  // works on a copy taken when ExecuteAsync was called.
  list->GetItem(0)->SetTitle("changed");
  // The test keeps no reference to this action, so the pending run must not depend on the caller
  // holding one.
  NewAction("TestRecord", "single")->ExecuteAsync(4, 0);
  // An empty list is a valid run too: it records nothing and must not keep the messages from
  // becoming idle.
  NewList({})->ExecuteAsync(0, 0);
  // The record is complete only when the queued runs are done, so taking it earlier could miss
  // some of them.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::vector<TActionRun> runs = TakeActionRuns();
  EXPECT_EQ(ActionRunTexts(runs), (QStringList{"one 3 7 one", "two 3 7 two", "single 4 0 single"}));
  // The runs must not have happened on the test's own thread. The order of the texts above also
  // shows that they ran in the order they were started.
  for (const TActionRun& run : runs) EXPECT_NE(run.Thread, std::this_thread::get_id());
}

TEST_F(ActionList, TextsAreExpandedOnlyWithTheOption) {
  // Half an hour before the new year, so that an offset of one hour changes the year.
  fClock.SetNow(EncodeDateTime(2024, 12, 31, 23, 30, 0));
  const Ref<IAction> action = NewAction("TestRecord", "news-%Y");
  action->Execute(0, 0);
  action->SetOptions({aoUseVariables});
  action->Execute(0, 0);
  // 23:30 plus 3600 seconds is 00:30 on 1 January 2025, hence "news-2025". The recorded offset
  // stays 0, because that column holds the argument of the run and not the action's own offset.
  action->SetTimeOffset(3600);
  action->Execute(0, 0);
  EXPECT_EQ(ActionRunTexts(TakeActionRuns()),
            (QStringList{"news-%Y 0 0 news-%Y", "news-%Y 0 0 news-2024", "news-%Y 0 0 news-2025"}));
}

TEST_F(ActionList, StoredListsNameTheirActionsByClass) {
  const Ref<IActionList> list = CreateActionList(fInstance);
  // Covers three ways to name a class: the Class attribute, an element named after the class ID,
  // and an older class name that is translated to the current one.
  list->LoadFromXML(CreateXMLDocFromXML(R"(<ActionList>
      <Action Class="TestRecord"><Title>One</Title><Playlist>2</Playlist>
        <Options><Option Name="UseVariables" Value="on"/></Options></Action>
      <TestFail><Title>Two</Title><TimeOffset>-60</TimeOffset></TestFail>
      <Action Class="EncoderMicInputEnable"/>
    </ActionList>)")
                        ->GetDocumentElement());
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetItem(0)->GetPlaylist(), 2);
  EXPECT_EQ(list->GetItem(0)->GetOptions(), TActionOptions{aoUseVariables});
  EXPECT_EQ(list->GetItem(1)->GetTimeOffset(), -60);
  // The element gives no playlist, which reads as -1: the action then uses the default playlist of
  // the run.
  EXPECT_EQ(list->GetItem(1)->GetPlaylist(), -1);
  EXPECT_EQ(list->GetItem(2)->GetTitle(), "EncoderMicInputEnable");
  // Captions are built from the class descriptions, not from the titles "One" and "Two".
  EXPECT_EQ(list->GetCaptions(), "Recording Test Action, Failing Test Action, Switch Input");

  const QString saved = list->GetXML();
  // The action read from a TestFail element is written back in the form with the Class attribute,
  // and the playlist it does not set is left out.
  EXPECT_TRUE(
      saved.contains(R"(<Action Class="TestFail"><Title>Two</Title><TimeOffset>-60</TimeOffset></Action>)"))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(<Option Name="UseVariables" Value="on"/>)"));
  const Ref<IActionList> copy = CreateActionList(fInstance);
  // A round trip through XML has to give an equal list, and so does cloning a single action.
  copy->LoadFromXML(list->GetXMLDoc()->GetDocumentElement());
  EXPECT_TRUE(copy->Equals(list));
  EXPECT_TRUE(list->GetItem(0)->CloneAsAction()->Equals(list->GetItem(0)));

  try {
    copy->LoadFromXML(
        CreateXMLDocFromXML(R"(<ActionList><Action Class="Teleport"/></ActionList>)")->GetDocumentElement());
    // Reached only if loading did not throw. Without it the test would pass when an unknown class
    // is silently accepted.
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unknown class: Teleport");
  }
}

TEST_F(ActionList, ActionsFindTheirPlaybackControl) {
  // The instance of this fixture plays nothing.
  NewList({NewAction("TestAutomation", "on")})->Execute(0, 0);
  // The lookup fails inside a list run, so the error is logged and not thrown. Below, the action
  // is executed directly and its errors reach the test.
  EXPECT_EQ(ErrorLines(), QStringList{"Error:Error executing action Automation On: No playout instance."});

  // A second instance with a root folder of its own, since the fixture's instance has no playback
  // controls.
  TInstanceArguments arguments;
  arguments.RootFolder = TempPath("playout");
  arguments.ModuleClasses = {&TActionsTestModule::ClassInfo()};
  const Ref<TTestPlayoutInstance> playout = TTestPlayoutInstance::Create(arguments);
  playout->Initialize();
  playout->CreateControls();
  const Ref<IAction> action =
      Supports<IAction>(playout->GetFactory()->CreateObjectByClassID(IAction::IID, "TestAutomation"));
  action->Execute(1, 0);
  // The first run had no playlist of its own and used the default 1. Now the action names playlist
  // 0, which wins over the default 1 passed again.
  action->SetPlaylist(0);
  action->Execute(1, 0);
  EXPECT_EQ(ActionRunTexts(TakeActionRuns()), (QStringList{"automation 1 1", "automation 0 1"}));
  // The controls are 0 and 1, so 2 is the first index past the end. The valid default 0 must not
  // be used in its place.
  action->SetPlaylist(2);
  try {
    action->Execute(0, 0);
    ADD_FAILURE();
  } catch (const EActionError& error) {
    EXPECT_EQ(error.Message(), "Invalid playlist 2");
  }
  action->SetPlaylist(-1);
  // Neither the action nor the run names a playlist, which is an error too and does not fall back
  // to control 0.
  EXPECT_THROW(action->Execute(-1, 0), EActionError);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // The test created this instance itself rather than through CreateInstance, so it also finalizes
  // it, which releases the controls.
  playout->Finalize();
}
