/*
 * Follows tool windows from their saved sections to their live forms and back: loading, saving,
 * painting, commands and dialogs. The fixture registers two window classes, one with capabilities
 * and one without, together with a general dialog and one meant for the clock alone. Tests write
 * numbered sections into the configuration and then call LoadList, which creates the windows from
 * the Type values. Form looks into that list, so it needs the load first, while Execute sends its
 * text through the remote controller, just as a real remote command travels.
 */
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TBaseToolWindowConfigForm.h"
#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/Config/TToolWindowList.h"
#include "GUI/FormAttributes.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Objects/TBaseMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QSpinBox>

#include <QDir>

#include <memory>

// A clock that takes commands and hides itself.
class TTestClockWindow : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TTestClockWindow, TBaseToolWindowForm>(
        "TTestClockWindow", {ClassIDAttribute("TestClock"), ClassDescriptionAttribute("Clock")});
    return info;
  }
  TTestClockWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance) {}
  // Being able to execute commands is what lets this window keep a remote ID and receive texts;
  // the countdown lacks it and serves as the counterpart.
  TToolWindowCapabilities GetCapabilities() const override { return {twcAutoHide, twcExecuteCommand}; }
  QStringList fCommands;

protected:
  void DoExecuteCommand(const QString& iCommand) override { fCommands.append(iCommand); }
};

// A countdown with no capabilities.
class TTestCountdownWindow : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TTestCountdownWindow, TBaseToolWindowForm>(
        "TTestCountdownWindow", {ClassIDAttribute("TestCountdown"), ClassDescriptionAttribute("Countdown")});
    return info;
  }
  TTestCountdownWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance) {}
  QStringList fCommands;

protected:
  // Records like the clock does, so that a command delivered here in spite of the missing
  // capability would show up in a test.
  void DoExecuteCommand(const QString& iCommand) override { fCommands.append(iCommand); }
};

// The dialog of the clock.
class TTestClockConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo() {
    // The attribute ties the dialog to the clock's class, which gives it a higher score for clocks
    // than the general dialog and none for other windows.
    static const auto info = TConfigFormClass::Declare<TTestClockConfigForm, TBaseToolWindowConfigForm>(
        "TTestClockConfigForm", {SupportsToolWindowAttribute(TTestClockWindow::FormClassInfo())});
    return info;
  }
  TTestClockConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                       const Ref<IInstanceData>& iInstance)
      : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}
};

class TToolWindowGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    QDir().mkpath(TempPath("config"));
    CreateInstance();
    const Ref<IFactory> factory = fInstance->GetFactory();
    factory->RegisterClass(IToolWindow::IID, TTestClockWindow::FormClassInfo().CreateAdapter(), 0);
    factory->RegisterClass(IToolWindow::IID, TTestCountdownWindow::FormClassInfo().CreateAdapter(), 0);
    factory->RegisterClass(IConfigFormAdapter::IID,
                           TBaseToolWindowConfigForm::FormClassInfo().CreateAdapter(), 0);
    factory->RegisterClass(IConfigFormAdapter::IID, TTestClockConfigForm::FormClassInfo().CreateAdapter(), 0);
  }
  void TearDown() override {
    // The windows in the list belong to the instance's world, so they are released before the
    // instance goes.
    fList = {};
    TInstanceTest::TearDown();
  }
  // The list loaded from the sections of category "screenobjects".
  Ref<TToolWindowList> LoadList() {
    fList = MakeRef<TToolWindowList>(fInstance);
    // Gathers the sections ScreenObject0, ScreenObject1 and so on, one for each window.
    fList->SetConfig(fInstance->GetConfig()->ReadMultiSectionValues("screenobjects", "ScreenObject"));
    return fList;
  }
  // The pointer is borrowed from the window in fList; use it only while the list holds that
  // window.
  TBaseToolWindowForm* Form(int iIndex) {
    return Supports<IToolWindow>(fList->GetListItem(iIndex))->GetForm();
  }
  // Posts the text to the controller as a message and waits until it has been handled, so that the
  // caller can check the effects right away. A failed wait ends only this helper, not the calling
  // test.
  void Execute(const QString& iText) {
    const Ref<TRemoteController> controller = Supports<TRemoteController>(fInstance->GetRemoteController());
    fInstance->GetMessageDispatcher()->PostMessage(
        controller->GetMessageHandle(), MakeRef<TBaseMessage>("REMOTE_COMMAND", QVariantList{iText}, 0));
    ASSERT_TRUE(WaitUntilMessagesIdle());
  }

  Ref<TToolWindowList> fList;
};

TEST_F(TToolWindowGui, AnAlignBottomSectionLoadsAsBelowBrowserAndSavesThePosition) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "TestClock");
  // The section has only an Align key and no Position. Loading maps Bottom to the place below the
  // browser, and saving writes that under Position.
  config->WriteString("screenobjects", "ScreenObject0", "Align", "Bottom");
  config->WriteString("screenobjects", "ScreenObject0", "RemoteID", "CLOCK1");
  LoadList();
  ASSERT_EQ(fList->GetCount(), 1);
  TBaseToolWindowForm* form = Form(0);
  EXPECT_EQ(form->Position(), twcBrowserBottom);
  EXPECT_EQ(form->RemoteID(), "CLOCK1");
  EXPECT_EQ(Supports<IConfigObject>(fList->GetListItem(0))->GetCaption(), "Clock");

  config->WriteMultiSectionValues("screenobjects", "ScreenObject", fList->GetConfig());
  const Ref<IConfigValues> saved = config->ReadSectionValues("screenobjects", "ScreenObject0");
  EXPECT_EQ(saved->ReadString("Type"), "TestClock");
  EXPECT_EQ(saved->ReadString("Position"), "BrowserBottom");
  // The old key must be gone after saving, so the section is replaced and not merged with what it
  // held before.
  EXPECT_EQ(saved->IndexOfName("Align"), -1);
  EXPECT_EQ(saved->ReadString("RemoteID"), "CLOCK1");
  // The default passed here is true, so a false result proves that the value was really written.
  EXPECT_EQ(saved->ReadOnOff("AutoHide", true), false);
}

TEST_F(TToolWindowGui, AnUnknownPositionFallsBackAndAWindowWithoutCapabilitiesKeepsNoRemoteID) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "TestCountdown");
  config->WriteString("screenobjects", "ScreenObject0", "Position", "Nowhere");
  config->WriteString("screenobjects", "ScreenObject0", "RemoteID", "COUNT");
  LoadList();
  EXPECT_EQ(Form(0)->Position(), twcBrowserTop);
  // A window that cannot execute commands drops the ID while loading, and so has none to write
  // when it is saved.
  EXPECT_EQ(Form(0)->RemoteID(), "");
  EXPECT_EQ(fList->GetConfig()->GetItem(0)->IndexOfName("RemoteID"), -1);
}

// The border colour used to fill the whole window, behind the controls of windows that do not paint
// their own background.
TEST_F(TToolWindowGui, TheBorderColourShowsAroundTheMainPanelOnly) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "TestCountdown");
  config->WriteString("screenobjects", "ScreenObject0", "BorderWidth", "3");
  config->WriteString("screenobjects", "ScreenObject0", "BorderColor", "#0000FF");
  LoadList();
  TBaseToolWindowForm& form = *Form(0);
  form.resize(100, 50);
  form.show();
  const QImage picture = form.grab().toImage();
  // With a border of 3, the point (1, 1) lies in the margin, while (50, 25) is the middle of the
  // 100 by 50 window and so belongs to the main panel.
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::blue));
  EXPECT_EQ(picture.pixelColor(50, 25), form.pnlMain->palette().color(QPalette::Window));
  // Rules out that the check before it passes merely because the panel's own colour is blue.
  EXPECT_NE(picture.pixelColor(50, 25), QColor(Qt::blue));
}

TEST_F(TToolWindowGui, CommandsReachAWindowByItsRemoteIDAndABlank) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "TestClock");
  config->WriteString("screenobjects", "ScreenObject0", "RemoteID", "CLOCK1");
  config->WriteString("screenobjects", "ScreenObject1", "Type", "TestClock");
  config->WriteString("screenobjects", "ScreenObject1", "RemoteID", "clock2");
  config->WriteString("screenobjects", "ScreenObject2", "Type", "TestCountdown");
  LoadList();
  // Even with the same ID as the first clock, a window without the command capability must get
  // nothing.
  Form(2)->SetRemoteID("CLOCK1");
  // Semicolons separate five commands. The first and third reach window 0 as "start", with the
  // extra blanks removed; the second has no blank after the ID and matches no window; the last two
  // reach window 1 as "stop".
  Execute("clock1 start;CLOCK1START;CLOCK1   start  ;clock2 stop;CLOCK2 stop");
  EXPECT_EQ(static_cast<TTestClockWindow*>(Form(0))->fCommands, (QStringList{"start", "start"}));
  // A remote ID stored in lower case is addressed in any case too, and stays as stored.
  EXPECT_EQ(static_cast<TTestClockWindow*>(Form(1))->fCommands, (QStringList{"stop", "stop"}));
  EXPECT_EQ(Form(1)->RemoteID(), "clock2");
  EXPECT_TRUE(static_cast<TTestCountdownWindow*>(Form(2))->fCommands.isEmpty());
  // The controller calls unknown exactly the texts that no window took.
  EXPECT_EQ(LogLines().filter("Unknown command"),
            QStringList{"Warning:Unknown command: CLOCK1START"});
}

TEST_F(TToolWindowGui, DialogsScoreOneForEveryWindowAndTwoForTheirOwnKind) {
  const Ref<IInterface> clock = fInstance->GetFactory()->CreateObjectByClassID(IToolWindow::IID, "TestClock");
  const Ref<IInterface> countdown =
      fInstance->GetFactory()->CreateObjectByClassID(IToolWindow::IID, "TestCountdown");
  // The score tells how well a dialog fits an object: 0 not at all, 1 for tool windows in general,
  // 2 for its own kind. A list of windows is not itself a window and scores 0.
  EXPECT_EQ(TBaseToolWindowConfigForm::FormClassInfo().SupportsObject(clock), 1);
  EXPECT_EQ(TBaseToolWindowConfigForm::FormClassInfo().SupportsObject(countdown), 1);
  EXPECT_EQ(TTestClockConfigForm::FormClassInfo().SupportsObject(clock), 2);
  EXPECT_EQ(TTestClockConfigForm::FormClassInfo().SupportsObject(countdown), 0);
  EXPECT_EQ(TBaseToolWindowConfigForm::FormClassInfo().SupportsObject(MakeRef<TToolWindowList>(fInstance)),
            0);
  // The clock's dialog scores 0 here, so the general one is what remains to be found for a
  // countdown.
  EXPECT_TRUE(FindConfigFormAdapter(fInstance, countdown));
}

TEST_F(TToolWindowGui, TheDialogEditsTheLiveFormAndHidesRemoteControlWithoutCommands) {
  const Ref<IInterface> countdown =
      fInstance->GetFactory()->CreateObjectByClassID(IToolWindow::IID, "TestCountdown");
  // The dialog works on the window object itself, so this form must show the changes after OK
  // without being loaded again.
  TBaseToolWindowForm* form = Supports<IToolWindow>(countdown)->GetForm();
  const std::unique_ptr<TBaseConfigForm> dialog(
      TBaseToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, countdown, fInstance));
  auto& toolDialog = static_cast<TBaseToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(dialog->windowTitle(), "Countdown");
  // The dialog is never shown, so isVisible would be false for every control; isHidden tells
  // whether this one was hidden explicitly.
  EXPECT_TRUE(toolDialog.gbRemoteControl->isHidden());
  EXPECT_FALSE(toolDialog.cbAutoHide->isEnabled());
  EXPECT_EQ(toolDialog.cbPosition->count(), 7);
  // The entries stand in the order of the position values, so a value can be used directly as an
  // index.
  toolDialog.cbPosition->setCurrentIndex(twcToolsWindowFill);
  toolDialog.udBorderWidth->setValue(5);
  toolDialog.SetShapeColor(clRed);
  dialog->btnOkClick();
  EXPECT_EQ(form->Position(), twcToolsWindowFill);
  EXPECT_EQ(form->BorderColor(), clRed);
  // The border is made of layout margins, the same width on all four sides.
  EXPECT_EQ(form->layout()->contentsMargins(), QMargins(5, 5, 5, 5));
  EXPECT_THROW(form->SetBorderWidth(-1), ERangeError);
}

TEST(ToolWindowAlignment, TextsOfAlignmentsAndBack) {
  EXPECT_EQ(AlignmentToString(Qt::AlignLeft), "Left");
  EXPECT_EQ(AlignmentToString(Qt::AlignRight), "Right");
  EXPECT_EQ(AlignmentToString(Qt::AlignHCenter), "Center");
  EXPECT_EQ(StringToAlignment("Center", Qt::AlignLeft), Qt::AlignHCenter);
  // The comparison is case-sensitive: "center" matches no text, so the fallback comes back. The
  // line before uses a different fallback from its expected result, which shows that "Center" was
  // really recognised.
  EXPECT_EQ(StringToAlignment("center", Qt::AlignRight), Qt::AlignRight);
}
