#include "TMainFormGuiTest.h"

#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"
#include "modules/Playout/GUI/TMainToolsForm.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Instance/IFactory.h"

#include <QAction>
#include <QToolBar>

class MainFormToolWindowsGui : public TMainFormGuiTest {
protected:
  // The screen objects of the core GUI module, registered as the module does.
  void RegisterScreenObjects() {
    for (const TFormClass* window :
         {&TTimeToolWindowForm::FormClassInfo(), &TLEDClockToolWindowForm::FormClassInfo(),
          &THourCountdownToolWindowForm::FormClassInfo(), &TOnAirSwitchToolWindowForm::FormClassInfo(),
          &TTalkTimerToolWindowForm::FormClassInfo()})
      fPlayout->GetFactory()->RegisterClass(IToolWindow::IID, window->CreateAdapter(), 0);
  }
  static void Section(IConfiguration& ioConfig, int iIndex, const QString& iType, const QString& iPosition,
                      bool iEnabled = true) {
    const QString section = QString("ScreenObject%1").arg(iIndex);
    ioConfig.WriteString("screenobjects", section, "Type", iType);
    ioConfig.WriteString("screenobjects", section, "Position", iPosition);
    if (!iEnabled) ioConfig.WriteString("screenobjects", section, "Enabled", "off");
  }
  bool ButtonVisible(const char* iName) {
    return fForm->Toolbar()->widgetForAction(fForm->ToolbarAction(iName))->isVisibleTo(fForm.get());
  }
};

TEST_F(MainFormToolWindowsGui, WindowsGoToTheRightAreaOrTheToolsWindowByTheirPosition) {
  OpenMainForm(
      1,
      [](IConfiguration& ioConfig) {
        Section(ioConfig, 0, "LEDClock", "BrowserTop");
        Section(ioConfig, 1, "OnAirSwitch", "ToolsWindowTop");
        Section(ioConfig, 2, "TalkTimer", "ToolsWindowTop", false);
        Section(ioConfig, 3, "Time", "ToolsWindowBottom");
        Section(ioConfig, 4, "HourCountdown", "BrowserTop");
        // A module that is not loaded: the section is skipped.
        Section(ioConfig, 5, "EncoderStatus", "BrowserTop");
      },
      [this] { RegisterScreenObjects(); });
  ShowMainForm();
  ASSERT_EQ(fForm->ToolWindowCount(), 5);
  QWidget* right = fForm->RightArea();
  ASSERT_TRUE(right);
  TBaseToolWindowForm* ledClock = fForm->ToolWindow(0);
  TBaseToolWindowForm* countdown = fForm->ToolWindow(4);
  EXPECT_TRUE(right->isAncestorOf(ledClock));
  EXPECT_TRUE(right->isAncestorOf(countdown));
  EXPECT_EQ(ledClock->height(), 150 + 6);
  // Placed from the last entry to the first, each before the others: the list's order from the top.
  EXPECT_LT(ledClock->y(), countdown->y());
  EXPECT_TRUE(ledClock->Active());
  EXPECT_TRUE(ledClock->isVisible());

  TMainToolsForm* tools = fForm->ToolsForm();
  EXPECT_EQ(fForm->ToolWindow(1)->parentWidget(), tools);
  EXPECT_EQ(fForm->ToolWindow(3)->parentWidget(), tools);
  EXPECT_EQ(tools->height(), (32 + 6) * 2 + 4);
  EXPECT_EQ(tools->windowTitle(), "Tools");
  // A disabled entry is made but never shown.
  EXPECT_FALSE(fForm->ToolWindow(2)->Active());
  EXPECT_FALSE(fForm->ToolWindow(2)->parentWidget());
  EXPECT_TRUE(ButtonVisible("tbTools"));
  fForm->Action(acTools)->trigger();
  EXPECT_TRUE(tools->isVisible());
  EXPECT_TRUE(LogLines().join("\n").contains("Error creating object EncoderStatus"));
}

TEST_F(MainFormToolWindowsGui, WithoutToolWindowsThereIsNeitherRightAreaNorToolsButton) {
  OpenMainForm(1, {}, [this] { RegisterScreenObjects(); });
  ShowMainForm();
  EXPECT_FALSE(fForm->RightArea());
  EXPECT_FALSE(ButtonVisible("tbTools"));
  EXPECT_FALSE(ButtonVisible("tbSeparator3"));
}

TEST_F(MainFormToolWindowsGui, ADisabledWindowKeepsTheRightAreaAndItsWidthIsKept) {
  OpenMainForm(
      1,
      [](IConfiguration& ioConfig) {
        Section(ioConfig, 0, "LEDClock", "BrowserTop", false);
        ioConfig.WriteInteger("preferences", "MainForm", "BrowserWidth", 200);
      },
      [this] { RegisterScreenObjects(); });
  ShowMainForm();
  ASSERT_TRUE(fForm->RightArea());
  EXPECT_EQ(fForm->RightArea()->width(), 200);
  EXPECT_FALSE(ButtonVisible("tbTools"));
  fForm.reset();
  EXPECT_EQ(fPlayout->GetConfig()->ReadInteger("preferences", "MainForm", "BrowserWidth", 0), 200);
}
