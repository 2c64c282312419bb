/*
 * Drives the aircheck tool window in the three ways a user reaches it: remote commands, toolbar
 * buttons and configuration dialogs. The fixture builds one window on the test instance; a command
 * goes through the instance's remote controller, and the test waits for the messages to settle
 * before it looks at the recorder. The results are read from the recorder state, the toolbar, the
 * filename panel, the folder on disk and the log. Played time reaches the panel through the
 * encoder, so the duration checks wait for the encoder first.
 */
#include "ModalAnswer.h"
#include "TAudioEngineTest.h"

#include "modules/AircheckRecorder/GUI/TAircheckRecorderGUIModule.h"
#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowConfigForm.h"
#include "modules/AircheckRecorder/GUI/TAircheckRecorderToolWindowForm.h"
#include "modules/AircheckRecorder/GUI/TBaseAircheckRecorderActionConfigForm.h"
#include "modules/AircheckRecorder/TAircheckRecorder.h"
#include "modules/AircheckRecorder/TAircheckRecorderActions.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/IFileEncoder.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TToolWindowList.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TButtons = std::vector<TAircheckRecorderToolbarButton>;

}  // namespace

// An aircheck window on the instance's first aircheck input (the no-audio output on the test
// clock), writing MP3 into a folder of the test by default.
class AircheckRecorderWindowGui : public TAudioEngineTest {
protected:
  // Extends the base list instead of replacing it, so the modules the base fixture asks for stay
  // in the instance.
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    auto modules = TAudioEngineTest::InstanceModules();
    modules.push_back(&TAircheckRecorderGUIModule::ClassInfo());
    return modules;
  }
  void SetUp() override {
    TAudioEngineTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone. Without this check the
    // window would be built on an instance that may not exist.
    if (HasFatalFailure()) return;
    fWindow = std::make_unique<TAircheckRecorderToolWindowForm>(nullptr, Ref<IInstanceData>(fInstance));
    const Ref<IConfigValues> values = CreateConfigValues();
    // The folder is named here but not created, so a file found in it later shows that opening a
    // recording made the folder too.
    values->WriteString("DefaultFolder", TempPath("checks"));
    fWindow->SetConfig(values);
  }
  void TearDown() override {
    // The window holds a reference to the instance, so it goes before the base fixture takes the
    // instance down.
    fWindow.reset();
    TAudioEngineTest::TearDown();
  }
  // Returns once the messages are idle, so a state read on the next line already reflects the
  // command. The assertion leaves this helper alone: after a timeout the test is marked as failed
  // but its remaining lines still run.
  void Execute(const QString& iCommand) {
    fInstance->GetRemoteController()->ExecuteCommand(iCommand);
    ASSERT_TRUE(WaitUntilMessagesIdle());
  }
  TAircheckState State() const { return fWindow->Recorder()->GetState(); }
  // Collects the buttons in the fixed order Record, Pause, Open, Close. The vectors are compared
  // element by element, so expected lists must keep this order: {artbRecord, artbClose} matches,
  // the reverse would not.
  TButtons Enabled() const {
    TButtons buttons;
    for (const auto button : {artbRecord, artbPause, artbOpen, artbClose})
      if (fWindow->Toolbar().GetButton(button).isEnabled()) buttons.push_back(button);
    return buttons;
  }
  // Asks for the active mark and not for the enabled state; the two differ, as while paused, when
  // Pause is highlighted but disabled. The order is the same as in Enabled().
  TButtons Highlighted() const {
    TButtons buttons;
    for (const auto button : {artbRecord, artbPause, artbOpen, artbClose})
      if (fWindow->Toolbar().IsActive(button)) buttons.push_back(button);
    return buttons;
  }
  // The panel once the encoder has taken every block the clock produced.
  QString Panel() {
    fWindow->Recorder()->WaitForEncoder();
    // Refreshes the label by hand, since its text may still come from an earlier update.
    fWindow->UpdateFilenamePanel();
    return fWindow->pnlFilename->text();
  }
  // Gives bare file names sorted by name, without subfolders. A folder that does not exist gives
  // an empty list, not an error.
  QStringList Files(const QString& iFolder = QStringLiteral("checks")) const {
    return QDir(TempPath(iFolder)).entryList(QDir::Files);
  }

  std::unique_ptr<TAircheckRecorderToolWindowForm> fWindow;
};

// Commands and buttons lead through the states; the toolbar and the meter follow each step.
TEST_F(AircheckRecorderWindowGui, CommandsAndButtonsLeadThroughTheStates) {
  // The steps share one window and each starts in the state the previous one left, so they cannot
  // be reordered or run singly: "Record" needs the paused state that "OPEN" produced.
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    TAircheckState State;
    TButtons Enabled;
    TButtons Highlighted;
  };
  // The inner lambda runs long after this call has returned, so it copies iButton; a reference
  // would dangle. click() does nothing on a disabled button, so a click step also depends on the
  // button having been enabled by the step before.
  const auto click = [this](TAircheckRecorderToolbarButton iButton) {
    return [this, iButton] { fWindow->Toolbar().GetButton(iButton).click(); };
  };
  const auto command = [this](const QString& iText) { return [this, iText] { Execute(iText); }; };
  const TStep steps[] = {
      {"new", [] {}, asNotInitialized, {artbOpen}, {}},
      {"ON while closed", command("AIRCHECK ON"), asNotInitialized, {artbOpen}, {}},
      {"OPEN", command("AIRCHECK OPEN"), asPaused, {artbRecord, artbClose}, {artbPause}},
      {"Record", click(artbRecord), asActive, {artbPause}, {artbRecord}},
      {"OPEN while recording", command("AIRCHECK OPEN"), asActive, {artbPause}, {artbRecord}},
      {"Pause", click(artbPause), asPaused, {artbRecord, artbClose}, {artbPause}},
      {"ON", command("AIRCHECK ON"), asActive, {artbPause}, {artbRecord}},
      {"OFF", command("AIRCHECK OFF"), asPaused, {artbRecord, artbClose}, {artbPause}},
      {"Close", click(artbClose), asNotInitialized, {artbOpen}, {}},
      {"CLOSE while recording", [&] { Execute("AIRCHECK OPEN"); Execute("AIRCHECK ON"); Execute("AIRCHECK CLOSE"); },
       asNotInitialized, {artbOpen}, {}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // Button steps do not wait for messages as Execute() does, so the state has to be changed by
    // the time click() returns.
    step.Act();
    EXPECT_EQ(State(), step.State);
    EXPECT_EQ(Enabled(), step.Enabled);
    EXPECT_EQ(Highlighted(), step.Highlighted);
    // Paused counts as muted too: the meter shows a signal in the recording state alone, whereas
    // the panel below keeps its text for as long as a file is open.
    EXPECT_EQ(fWindow->fPeakmeter->Muted(), step.State != asActive);
    EXPECT_EQ(fWindow->pnlFilename->text().isEmpty(), step.State == asNotInitialized);
  }
  // Both opens named the file by the instance's date and time, in the default folder.
  EXPECT_EQ(Files(), QStringList{"20240115-120000.mp3"});
}

// The first opening gives no name and gets date and time in the default folder; the second gives a
// full path outside that folder, which is used as it stands.
TEST_F(AircheckRecorderWindowGui, OpenWritesTheDefaultNameOrExactlyTheGivenOne) {
  Execute("AIRCHECK OPEN");
  EXPECT_EQ(State(), asPaused);
  EXPECT_EQ(fWindow->Recorder()->GetCurrentFilename(), TempPath("checks/20240115-120000.mp3"));
  // The panel shows the recorded time in front of the file name without its folder. Nothing has
  // been recorded yet, hence 0:00.
  EXPECT_EQ(fWindow->pnlFilename->text(), "(0:00) 20240115-120000.mp3");
  Execute("AIRCHECK ON");
  Play(500);
  Execute("AIRCHECK CLOSE");
  EXPECT_EQ(Files(), QStringList{"20240115-120000.mp3"});

  // The extension of the given name stays, whatever the format.
  Execute("AIRCHECK OPEN " + TempPath("named/x.wav"));
  EXPECT_EQ(State(), asPaused);
  Execute("AIRCHECK CLOSE");
  EXPECT_EQ(Files("named"), QStringList{"x.wav"});
}

// The address in any letter case, the command word exactly. A remote ID with small letters is
// addressed too: the tool windows compare both sides upper-cased, which the recorder alone did not.
TEST_F(AircheckRecorderWindowGui, CommandsReachTheWindowOfTheirRemoteID) {
  struct TCase {
    QString RemoteID;
    QString Command;
    bool Opens;
  };
  // The first case proves little by itself, because ON leaves a closed recorder closed whether or
  // not the address matches; the lines after the loop repeat it on an open recorder.
  // "AIRCHECKOPEN" fails for want of the space between address and command word.
  const TCase cases[] = {{"AIRCHECK", "aircheck ON", false},  {"AIRCHECK", "aircheck OPEN", true},
                         {"AIRCHECK", "AIRCHECK open", false}, {"AIRCHECK", "AIRCHECKOPEN", false},
                         {"STUDIO", "AIRCHECK OPEN", false},   {"Studio", "STUDIO OPEN", true},
                         {"Studio", "studio OPEN", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(qPrintable(c.RemoteID + " / " + c.Command));
    fWindow->SetRemoteID(c.RemoteID);
    Execute(c.Command);
    EXPECT_EQ(State(), c.Opens ? asPaused : asNotInitialized);
    // Closes the recorder directly and without asking whether it is open, so every case starts
    // from the closed state although the window is shared.
    fWindow->Recorder()->CloseRecording();
  }
  // The last case left the ID at "Studio". With the recorder open, "aircheck ON" now visibly
  // starts it, while the small "off" is no command word and leaves it recording.
  fWindow->SetRemoteID("AIRCHECK");
  Execute("AIRCHECK OPEN");
  Execute("aircheck ON");
  EXPECT_EQ(State(), asActive);
  Execute("AIRCHECK off");
  EXPECT_EQ(State(), asActive);
}

// The panel reads what the encoder took: it stands still while paused and grows after a resume.
TEST_F(AircheckRecorderWindowGui, TheDurationStaysWhilePausedAndGrowsAfterAResume) {
  // Of the 7000 ms played in this test, 3000 fall into recording: 1000 while paused give 0:00,
  // 2000 recorded give 0:02, 3000 paused add nothing, and the last 1000 make 0:03.
  Execute("AIRCHECK OPEN");
  Play(1000);
  EXPECT_EQ(Panel(), "(0:00) 20240115-120000.mp3");
  Execute("AIRCHECK ON");
  Play(2000);
  Execute("AIRCHECK OFF");
  EXPECT_EQ(Panel(), "(0:02) 20240115-120000.mp3");
  Play(3000);
  EXPECT_EQ(Panel(), "(0:02) 20240115-120000.mp3");
  Execute("AIRCHECK ON");
  Play(1000);
  EXPECT_EQ(Panel(), "(0:03) 20240115-120000.mp3");
}

// A scheduled OPEN that fails has nobody to tell but the log; the Open button shows the error.
TEST_F(AircheckRecorderWindowGui, AnOpenThatFailsIsLoggedAndLeavesTheRecorderClosed) {
  // The settings object is shared with the recorder, so the changes apply to the next opening. The
  // command line names a program that does not exist, which makes the start of the encoder fail,
  // and "out" becomes the extension of the default file name.
  const Ref<IFileEncoderSettings> settings = fWindow->Recorder()->GetEncoderSettings();
  settings->SetAudioFormat(effCustom);
  settings->SetFileExtension("out");
  settings->SetEncoderOptions("no-such-encoder-program $FILENAME");
  Execute("AIRCHECK OPEN");
  EXPECT_EQ(State(), asNotInitialized);
  EXPECT_EQ(Enabled(), TButtons{artbOpen});
  const QStringList errors = LogLines().filter("Error:Aircheck: ");
  // Fatal, because errors[0] is read next and would be out of range on an empty list.
  ASSERT_EQ(errors.size(), 1) << qPrintable(LogLines().join('\n'));
  EXPECT_TRUE(errors[0].startsWith("Error:Aircheck: Error starting encoder for " +
                                   TempPath("checks/20240115-120000.out")))
      << qPrintable(errors[0]);

  // The dialog is expected to start in this folder, so it is made to exist whatever the failed
  // opening left behind. mkpath() also succeeds when the folder is already there.
  ASSERT_TRUE(QDir().mkpath(TempPath("checks")));
  QString shown;
  // The answer has to be set up before the click, since the click runs the modal dialog and does
  // not return until it is closed.
  AnswerNextModal([this, &shown](QWidget* iDialog) {
    auto* dialog = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Select Output File");
    EXPECT_EQ(dialog->defaultSuffix(), "out");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"OUT files (*.out)"});
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), TempPath("checks"));
    dialog->selectFile(TempPath("checks/take.out"));
    // The error box comes up during the same click, after the file dialog is accepted, so its
    // answer is registered first. Registered later, it would leave the box open and the click
    // waiting.
    AnswerNextModal([&shown](QWidget* iError) {
      shown = DialogText(iError);
      ClickButton(iError, "OK");
    });
    // QFileDialog::accept() is protected, but as a slot it can be invoked by name.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  fWindow->Toolbar().GetButton(artbOpen).click();
  EXPECT_TRUE(shown.contains("Error starting encoder for " + TempPath("checks/take.out"))) << qPrintable(shown);
  EXPECT_EQ(State(), asNotInitialized);
  // Still the one line from the command: the failure behind the button went to the dialog and was
  // not logged as well.
  EXPECT_EQ(LogLines().filter("Error:Aircheck: ").size(), 1);
}

// The window keeps its settings in its section; an input outside 1..8 is clamped.
TEST_F(AircheckRecorderWindowGui, TheSettingsRoundTripThroughTheSectionAndTheDialog) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // The section is written before the list reads it. "Type" selects the kind of window, and input
  // 12 is deliberately too large, so the recorder must end up on 8.
  config->WriteString("screenobjects", "ScreenObject0", "Type", "AircheckRecorder");
  config->WriteInteger("screenobjects", "ScreenObject0", "InputNumber", 12);
  config->WriteString("screenobjects", "ScreenObject0", "FilenameFormat", "take-%h");
  config->WriteString("screenobjects", "ScreenObject0", "AudioFormat", "WAV16");
  const auto list = MakeRef<TToolWindowList>(Ref<IInstanceData>(fInstance));
  list->SetConfig(config->ReadMultiSectionValues("screenobjects", "ScreenObject"));
  ASSERT_EQ(list->GetCount(), 1);
  const Ref<IToolWindow> entry = Supports<IToolWindow>(list->GetListItem(0));
  // The pointer is borrowed from the list entry and not deleted here; entry and list live until
  // the end of the test.
  auto* window = dynamic_cast<TAircheckRecorderToolWindowForm*>(entry->GetForm());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->RemoteID(), "AIRCHECK");
  EXPECT_EQ(window->Recorder()->GetInputNumber(), 8);
  EXPECT_EQ(window->Recorder()->GetEncoderSettings()->GetExtension(), "wav");

  // The dialog is looked up through the object to be configured, as opposed to being constructed
  // by its class, so the test also covers the registration of the form for this window.
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fInstance), entry);
  ASSERT_TRUE(adapter);
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  std::unique_ptr<TAircheckRecorderToolWindowConfigForm> dialog(dynamic_cast<TAircheckRecorderToolWindowConfigForm*>(
      dialogClass.CreateDialog(nullptr, nullptr, entry, Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Configure Aircheck Recorder");
  EXPECT_EQ(dialog->pcMain->tabText(0), "General");
  ASSERT_EQ(dialog->cbInput->count(), 8);
  EXPECT_EQ(dialog->cbInput->currentText(), "Aircheck Input 8");
  EXPECT_EQ(dialog->edFilenameFormat->text(), "take-%h");
  // The box counts from 0 and the inputs from 1, so index 2 is stored as input 3.
  dialog->cbInput->setCurrentIndex(2);
  dialog->edDefaultFolder->setText(TempPath("elsewhere"));
  // Save() writes the fields back into the window, so the result is read from the window's own
  // configuration. Values not touched in the dialog, such as WAV16, must come through unchanged.
  dialog->Save();

  const Ref<IConfigValues> saved = window->GetConfig();
  EXPECT_EQ(saved->ReadInteger("InputNumber", 0), 3);
  EXPECT_EQ(saved->ReadString("DefaultFolder"), TempPath("elsewhere"));
  EXPECT_EQ(saved->ReadString("FilenameFormat"), "take-%h");
  EXPECT_EQ(saved->ReadString("AudioFormat"), "WAV16");
  EXPECT_EQ(saved->ReadString("RemoteID"), "AIRCHECK");
  // Saving stores the path as text; the folder is not created by it.
  EXPECT_FALSE(QDir(TempPath("elsewhere")).exists());
}

// The action is created on its own, with "AIRCHECK" as its default ID. The dialog edits the very
// object it was created for, so the new ID is read from the action after Save().
TEST_F(AircheckRecorderWindowGui, TheActionDialogEditsTheRemoteID) {
  const auto action = MakeRef<TAircheckRecorderOpenAction>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Ref<IInstanceData>(fInstance), action);
  ASSERT_TRUE(adapter);
  const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
  std::unique_ptr<TBaseAircheckRecorderActionConfigForm> dialog(dynamic_cast<TBaseAircheckRecorderActionConfigForm*>(
      dialogClass.CreateDialog(nullptr, nullptr, action, Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->pcMain->tabText(0), "General");
  EXPECT_EQ(dialog->edRemoteID->text(), "AIRCHECK");
  dialog->edRemoteID->setText("STUDIO");
  dialog->Save();
  EXPECT_EQ(action->GetRemoteID(), "STUDIO");
}
