/*
 * Runs core actions in the fake playout of TActionTest and compares their effects with exact
 * expectations. The helpers build actions, containers and lists; a test executes them and then
 * reads a record of what happened. Playback controls and serial ports write to fCalls, errors
 * caught by a list go to the playout's system log, and executed commands reach a
 * TRecordingObserver on the remote controller. A test that uses this observer adds it first and
 * removes it before the local object ends.
 */
#include "TActionTest.h"

#include "Actions/IActionKinds.h"
#include "Actions/TComPortAction.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IFactoryClass.h"

#include <gtest/gtest.h>

#include <thread>

class SmallActions : public TActionTest {
protected:
  Ref<IActionList> NewList(const std::vector<Ref<IAction>>& iActions) {
    const Ref<IActionList> list = CreateActionList(fPlayout);
    for (const Ref<IAction>& action : iActions) list->Add(action);
    return list;
  }
  // The variables option is on, so placeholders such as %h:%m:%s are replaced when the command
  // runs; the offset test reads the shifted time from that text.
  Ref<IAction> Command(const QString& iCommand, int iTimeOffset = 0) {
    const Ref<IExecuteCommandAction> action = NewActionAs<IExecuteCommandAction>("ExecuteCommand");
    action->SetCommand(iCommand);
    action->SetTimeOffset(iTimeOffset);
    action->SetOptions({aoUseVariables});
    return action;
  }
  Ref<IAction> Container(const QString& iClassID, const std::vector<Ref<IAction>>& iActions, int iTimeOffset = 0) {
    const Ref<IAction> container = NewAction(iClassID);
    container->SetTimeOffset(iTimeOffset);
    for (const Ref<IAction>& action : iActions)
      Supports<IActionListAction>(container)->GetActionList()->Add(action);
    return container;
  }
  Ref<IAction> SendTo(const QString& iPort, const QString& iData) {
    const Ref<IComPortAction> action = NewActionAs<IComPortAction>("ComPortSend");
    action->SetPort(iPort);
    action->SetData(iData);
    return action;
  }
  // The commands the remote controller sent to its observers.
  QStringList ExecutedCommands(const TRecordingObserver& iObserver) {
    // Waiting first lets messages still on their way arrive. They stay in the observer, so a later
    // call returns the earlier commands again unless Clear came in between.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    for (const TRecordedMessage& message : iObserver.Messages())
      if (message.MessageType == "EXECUTE") result.append(message.Data.value(0).toString());
    return result;
  }
};

TEST_F(SmallActions, TheCoreRegistersItsActionsInTheirOrder) {
  QStringList classIDs;
  for (const Ref<IFactoryClass>& actionClass : fPlayout->GetFactory()->GetClasses(IAction::IID))
    classIDs.append(actionClass->GetClassID());
  // Order counts as well as content: a newly registered action class has to be entered here at its
  // position.
  EXPECT_EQ(classIDs, (QStringList{"ComPortSend", "ExecuteCommand", "ActionContainer", "EmergencyActionContainer",
                                   "DummyAction", "PlayFile", "InsertFile", "LoadPlaylist", "LoadAndPlayPlaylist",
                                   "InsertPlaylist", "InsertAndPlayPlaylist", "AppendPlaylist", "ShufflePlaylist",
                                   "AutomationOn", "AutomationOff", "AutomationPlay", "AutomationNext",
                                   "AutomationStop", "PlayNetworkFile", "InsertNetworkFile", "PlayStream",
                                   "InsertStream", "DatabaseLoadPlaylist", "DatabaseLoadAndPlayPlaylist",
                                   "DatabaseInsertPlaylist", "DatabaseInsertAndPlayPlaylist", "DatabaseAppendPlaylist",
                                   "DownloadFile", "SendEmail", "MuteMixer", "UnmuteMixer"}));
  EXPECT_EQ(NewAction("DummyAction")->GetCaption(), "No action");
  EXPECT_TRUE(Supports<IDummyAction>(NewAction("DummyAction")));
  EXPECT_EQ(Command("SYSTEMLOG x")->GetCaption(), "Execute command (SYSTEMLOG x)");
  EXPECT_EQ(SendTo("COM2", "$0D")->GetCaption(), "Send data to serial port (COM2, $0D)");
  EXPECT_EQ(NewAction("AutomationNext")->GetCaption(), "Fade to next item");
}

TEST_F(SmallActions, AutomationActionsDriveTheirPlaybackControl) {
  const Ref<IAction> stop = NewAction("AutomationStop");
  stop->SetPlaylist(1);
  NewList({NewAction("AutomationOn"), NewAction("AutomationPlay"), NewAction("AutomationNext"), stop,
           NewAction("AutomationOff")})
      ->Execute(0, 0);
  EXPECT_EQ(fCalls.Take(), (QStringList{"control 0: automation on", "control 0: play", "control 0: next",
                                        "control 1: stop", "control 0: automation off"}));
  // The fixture has controls 0 and 1, so 2 is the first invalid number. The list catches the error
  // and logs it, which is why the log is searched and no exception is expected from Execute.
  stop->SetPlaylist(2);
  NewList({stop})->Execute(0, 0);
  EXPECT_TRUE(PlayoutLogLines().contains("Error:Error executing action Stop automation playback: Invalid playlist 2"));
}

TEST_F(SmallActions, ContainersRunTheirListsAndOnlyTheirOwnActionsFail) {
  TRecordingObserver commands(fPlayout);
  Supports<IObservable>(fPlayout->GetRemoteController())->AddObserver(commands.Handle());
  const Ref<IAction> failing = NewAction("AutomationOn");
  failing->SetPlaylist(7);

  // A failure inside a container stays there: the enclosing list's emergency actions do not run.
  NewList({Container("ActionContainer", {failing, Command("A"), Container("EmergencyActionContainer", {Command("B")})}),
           Command("C"), Container("EmergencyActionContainer", {Command("D")})})
      ->Execute(0, 0);
  // The failure skips A and starts the inner emergency container, giving B. The outer list counts
  // the container as done, goes on with C and leaves D alone, since an emergency container does
  // nothing in a run without a failure.
  EXPECT_EQ(ExecutedCommands(commands), (QStringList{"B", "C"}));

  // After a failure of the list itself the emergency container runs its ordinary actions.
  commands.Clear();
  NewList({failing, Command("E"), Container("EmergencyActionContainer", {Command("F"), Command("G")})})->Execute(0, 0);
  EXPECT_EQ(ExecutedCommands(commands), (QStringList{"F", "G"}));
  Supports<IObservable>(fPlayout->GetRemoteController())->RemoveObserver(commands.Handle());
}

TEST_F(SmallActions, OffsetsAddUpAlongTheNesting) {
  TRecordingObserver commands(fPlayout);
  Supports<IObservable>(fPlayout->GetRemoteController())->AddObserver(commands.Handle());
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 0, 0));
  const Ref<IAction> outer =
      Container("ActionContainer", {Container("ActionContainer", {Command("AT %h:%m:%s", 30)}, 60)}, 5);
  NewList({outer})->Execute(0, 0);
  // The container's own Playlist does not matter to its list.
  outer->SetPlaylist(9);
  outer->Execute(0, 100);
  // The first run adds 5 + 60 + 30 = 95 seconds to 10:00:00, which is 10:01:35. The second starts
  // from an offset of 100, so 195 seconds give 10:03:15.
  EXPECT_EQ(ExecutedCommands(commands), (QStringList{"AT 10:01:35", "AT 10:03:15"}));

  // The nested list is stored inside the container as "Actions".
  const QString xml = NewList({outer})->GetXML();
  // Default values are left out: the inner container and the command have no Playlist element,
  // while the outer container shows the 9 set above.
  EXPECT_TRUE(xml.contains(R"(<Action Class="ActionContainer"><Actions><Action Class="ActionContainer"><Actions>)"
                           R"(<Action Class="ExecuteCommand"><Command>AT %h:%m:%s</Command><TimeOffset>30</TimeOffset>)"
                           R"(<Options><Option Name="UseVariables" Value="on"/></Options></Action></Actions>)"
                           R"(<TimeOffset>60</TimeOffset></Action></Actions><TimeOffset>5</TimeOffset>)"
                           R"(<Playlist>9</Playlist></Action>)"))
      << xml.toStdString();
  const Ref<IActionList> copy = CreateActionList(fPlayout);
  copy->LoadFromXML(CreateXMLDocFromXML(xml)->GetDocumentElement());
  EXPECT_TRUE(copy->GetItem(0)->Equals(outer));
  Supports<IObservable>(fPlayout->GetRemoteController())->RemoveObserver(commands.Handle());
}

TEST_F(SmallActions, ACommandPauseHoldsTheRun) {
  TRecordingObserver commands(fPlayout);
  Supports<IObservable>(fPlayout->GetRemoteController())->AddObserver(commands.Handle());
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Taken before the thread starts. The test clock stands still until Advance, so a pause of 500
  // begun now ends at exactly this tick.
  const std::int64_t pauseEnd = fClock.Ticks() + 500;
  std::thread run([&] { Command("FIRST; SLEEP 500 ;THIRD")->Execute(0, 0); });
  // The run sleeps on the clock (other threads of the instance wait on it too).
  EXPECT_TRUE(fClock.AwaitWaiterUntil(pauseEnd));
  EXPECT_EQ(ExecutedCommands(commands), QStringList{"FIRST"});
  fClock.Advance(500);
  run.join();
  EXPECT_EQ(ExecutedCommands(commands), (QStringList{"FIRST", "THIRD"}));
  Supports<IObservable>(fPlayout->GetRemoteController())->RemoveObserver(commands.Handle());
}

TEST_F(SmallActions, SerialDataIsTextOrHexadecimalBytes) {
  struct TCase {
    const char* Data;
    const char* Sent;
  };
  // After a leading $ the rest is read as pairs of hexadecimal digits in either case. $$ stands
  // for a dollar sign followed by text, so $$1 sends 24 31. An odd last digit is dropped, so $0D0
  // sends 0d, and $ alone sends an empty block that still appears in the log.
  for (const TCase& entry : {TCase{"$0D0A", "0d 0a"}, TCase{"$$1", "24 31"}, TCase{"$0D0", "0d"}, TCase{"$", ""},
                             TCase{"abc", "61 62 63"}, TCase{"$ff7F", "ff 7f"}}) {
    const Ref<IAction> action = SendTo("com3", entry.Data);
    action->SetOptions({aoUseVariables});
    action->Execute(0, 0);
    EXPECT_EQ(fCalls.Take(), QStringList{QStringLiteral("COM3: ") + entry.Sent}) << entry.Data;
  }
  // Empty data is not sent at all, unlike $ alone, so no entry is logged.
  SendTo("COM1", "")->Execute(0, 0);
  EXPECT_TRUE(fCalls.Take().isEmpty());
  // G and the space below are not hexadecimal digits. Executed outside a list, the action lets the
  // exception through to its caller.
  EXPECT_THROW(SendTo("COM1", "$0G")->Execute(0, 0), EConvertError);
  EXPECT_THROW(SendTo("COM1", "$ 1")->Execute(0, 0), EConvertError);
  try {
    SendTo("COM9", "x")->Execute(0, 0);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid serial port: COM9");
  }
  EXPECT_TRUE(fCalls.Take().isEmpty());
}
