/*
 * Checks how command text and configuration sections reach the screen objects. A small text window
 * class is registered with the factory in SetUp, so it can be created by its class ID. Commands
 * name a window by its remote ID and are then carried out by the shared text commands; sections
 * are turned into a list of windows with position, enabled state and remote ID.
 */
#include "TScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/Config/TToolWindowList.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"

// A text window that takes the shared text commands.
class TCommandTextWindow : public TBaseTextToolWindowForm {
public:
  // The static local builds the description once, so the constructor and the registration use the
  // same object.
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TCommandTextWindow, TBaseTextToolWindowForm>(
        "TCommandTextWindow", {ClassIDAttribute("CommandText"), ClassDescriptionAttribute("Command text")});
    return info;
  }
  TCommandTextWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseTextToolWindowForm(FormClassInfo(), iOwner, iInstance) {
    SetText("Start");
  }
  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }

protected:
  void DoExecuteCommand(const QString& iCommand) override { ExecuteTextCommand(iCommand); }
};

class ScreenObjectRoutingGui : public TScreenObjectTest {
protected:
  // Registration needs the instance, so it follows the base set-up, and it must precede any Create
  // of CommandText.
  void SetUp() override {
    TScreenObjectTest::SetUp();
    fInstance->GetFactory()->RegisterClass(IToolWindow::IID, TCommandTextWindow::FormClassInfo().CreateAdapter(), 0);
  }
};

TEST_F(ScreenObjectRoutingGui, CommandsReachTheirWindowInAnyCaseAndChangeTextFontAndColour) {
  auto* upper = Create<TCommandTextWindow>("CommandText", {"RemoteID=CLOCK1"});
  auto* lower = Create<TCommandTextWindow>("CommandText", {"RemoteID=clock2"});
  struct TCase {
    QString Command;
    QString UpperText, LowerText;
    TColor UpperFontColor;
  };
  // State carries over from row to row, so the order matters. The ID matches in any case but the
  // command word does not: "CLOCK1 text lower" leaves Hello. #GG0000 is no hex colour and leaves
  // black.
  const TCase cases[] = {
      {"clock1 TEXT Hello", "Hello", "Start", clBlack},
      {"CLOCK2 TEXT World", "Hello", "World", clBlack},
      {"Clock2 TEXT \"\"", "Hello", "", clBlack},
      // Without an argument no pattern matches and nothing changes.
      {"CLOCK1 TEXT", "Hello", "", clBlack},
      {"CLOCK1 FONTCOLOR #GG0000", "Hello", "", clBlack},
      {"CLOCK1 FONTCOLOR #ff0000", "Hello", "", clRed},
      {"CLOCK1 text lower", "Hello", "", clRed},
      {"CLOCK1TEXT glued", "Hello", "", clRed},
  };
  upper->TextPanel()->SetTextFont({"Tahoma", 24, 0, clBlack});
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Command.toStdString());
    Execute(example.Command);
    EXPECT_EQ(upper->Text(), example.UpperText);
    EXPECT_EQ(lower->Text(), example.LowerText);
    EXPECT_EQ(upper->TextPanel()->TextFont().Color, example.UpperFontColor);
  }
  // One string carries four commands split at semicolons; the space in Arial Black belongs to the
  // font name.
  Execute("CLOCK1 BACKGROUNDCOLOR #00FF00;CLOCK1 FONTNAME Arial Black;CLOCK1 FONTSIZE 30;CLOCK1 FONTSTYLE 3");
  EXPECT_EQ(upper->TextPanel()->BackgroundColor(), RGBToColor(0, 255, 0));
  EXPECT_EQ(upper->TextPanel()->TextFont().Name, "Arial Black");
  EXPECT_EQ(upper->TextPanel()->TextFont().Size, 30);
  EXPECT_EQ(upper->TextPanel()->TextFont().Style, 3);
  // The remote ID stays as stored.
  EXPECT_EQ(lower->RemoteID(), "clock2");
}

TEST_F(ScreenObjectRoutingGui, SectionsGiveEnabledWindowsAtTheirPositions) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteString("screenobjects", "ScreenObject0", "Type", "LEDClock");
  config->WriteString("screenobjects", "ScreenObject0", "Position", "ToolsWindowLeft");
  config->WriteString("screenobjects", "ScreenObject0", "Align", "Bottom");
  config->WriteString("screenobjects", "ScreenObject1", "Type", "OnAirStatus");
  config->WriteString("screenobjects", "ScreenObject1", "Position", "ToolsWindowRight");
  config->WriteString("screenobjects", "ScreenObject2", "Type", "TalkTimer");
  config->WriteOnOff("screenobjects", "ScreenObject2", "Enabled", false);
  const Ref<TToolWindowList> list = MakeRef<TToolWindowList>(fInstance);
  list->SetConfig(config->ReadMultiSectionValues("screenobjects", "ScreenObject"));
  // The disabled section keeps its place in the list, so index 2 is still the talk timer.
  ASSERT_EQ(list->GetCount(), 3);
  const auto form = [&](int iIndex) { return Supports<IToolWindow>(list->GetListItem(iIndex))->GetForm(); };
  // Left with Align=Bottom becomes the browser bottom position; without Align the second window
  // keeps ToolsWindowRight.
  EXPECT_EQ(form(0)->Position(), twcBrowserBottom);
  EXPECT_EQ(form(1)->Position(), twcToolsWindowRight);
  // Neither of the first two sections has an Enabled key, and a missing one counts as on.
  EXPECT_TRUE(list->GetItem(0)->GetEnabled());
  EXPECT_TRUE(list->GetItem(1)->GetEnabled());
  EXPECT_FALSE(list->GetItem(2)->GetEnabled());
  // The talk timer takes commands as TALKTIMER unless configured otherwise.
  EXPECT_EQ(form(2)->RemoteID(), "TALKTIMER");
  EXPECT_EQ(Supports<IConfigObject>(list->GetListItem(0))->GetCaption(), "LED Clock");
}
