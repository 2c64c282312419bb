/*
 * Checks the windows that have one panel for on and one for off, and what switches them. The
 * on-air windows follow the instance: a click changes its on-air state, and its message then turns
 * the windows, while the status display is turned by commands. Configuration keys carry a prefix
 * for each panel, and the dialog edits both panels through previews before OK writes them to the
 * window.
 */
#include "TScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TBaseStatusToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Formats/IConfigValues.h"

#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

class StatusWindowsGui : public TScreenObjectTest {};

TEST_F(StatusWindowsGui, AClickOnTheSwitchTurnsEveryOnAirWindowWhenTheInstanceAnnouncesIt) {
  auto* first = Create<TOnAirStatusToolWindowForm>("OnAirStatus");
  auto* second = Create<TOnAirStatusToolWindowForm>("OnAirStatus");
  auto* onAirSwitch = Create<TOnAirSwitchToolWindowForm>("OnAirSwitch");
  // The cast gives the braced list one element type, which the loop needs to deduce it; the switch
  // window is itself an on-air status window.
  for (auto* window : {first, second, static_cast<TOnAirStatusToolWindowForm*>(onAirSwitch)}) {
    EXPECT_FALSE(window->State());
    EXPECT_EQ(window->pnlOff->text(), "OFF AIR");
    EXPECT_EQ(window->Text(), "ON AIR");
  }
  onAirSwitch->pnlOff->OnClick();
  EXPECT_TRUE(fInstance->GetOnAir());
  // The instance is on air at once, but the windows hear of it through queued messages, so their
  // state is read only when the queue is idle.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  for (auto* window : {first, second, static_cast<TOnAirStatusToolWindowForm*>(onAirSwitch)})
    EXPECT_TRUE(window->State());
  onAirSwitch->TextPanel()->OnClick();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(fInstance->GetOnAir());
  EXPECT_FALSE(first->State());
  // A plain status window takes no clicks.
  EXPECT_FALSE(first->pnlOff->OnClick);
}

TEST_F(StatusWindowsGui, TheStatusDisplayFollowsOnAndOffOnly) {
  auto* display = Create<TStatusDisplayToolWindowForm>("StatusDisplay", {"RemoteID=STUDIO"});
  EXPECT_TRUE(display->State());
  // Each ignored command asks for the opposite of the present state, so obeying it would show:
  // "STUDIO on" comes while off, "studio off" while on. A space after OFF is accepted.
  const std::pair<QString, bool> steps[] = {
      {"STUDIO OFF", false}, {"STUDIO on", false}, {"STUDIO ON", true}, {"studio off", true}, {"STUDIO OFF ", false}};
  for (const auto& [command, state] : steps) {
    SCOPED_TRACE(command.toStdString());
    Execute(command);
    EXPECT_EQ(display->State(), state);
  }
}

TEST_F(StatusWindowsGui, BothPanelsKeepTheirKeysUnderTheirPrefixesAndShareTheBorder) {
  auto* onAir = Create<TOnAirStatusToolWindowForm>(
      "OnAirStatus", {"OnAirCaption=LIVE", "OffAirCaption=QUIET", "OffAirFontColor=#00FF00",
                      "OffAirAlignment=Right", "OnAirBackgroundColor=#000080", "BorderWidth=4"});
  EXPECT_EQ(onAir->Text(), "LIVE");
  EXPECT_EQ(onAir->pnlOff->text(), "QUIET");
  EXPECT_EQ(onAir->pnlOff->TextFont().Color, RGBToColor(0, 255, 0));
  // No OffAirFontName was given, so the default remains.
  EXPECT_EQ(onAir->pnlOff->TextFont().Name, "Arial");
  EXPECT_EQ(onAir->pnlOff->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(onAir->TextPanel()->BackgroundColor(), RGBToColor(0, 0, 128));
  EXPECT_EQ(onAir->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
  EXPECT_EQ(onAir->pnlOff->parentWidget(), onAir);
  const Ref<IConfigValues> saved = onAir->GetConfig();
  QStringList names;
  for (int i = 0; i < saved->GetCount(); ++i) names.append(saved->GetItem(i).section('=', 0, 0));
  // Leaves out the keys stored before the first panel key; the names and the order of the rest
  // must match exactly.
  const QStringList own = names.mid(names.indexOf("OnAirFontName"));
  EXPECT_EQ(own, (QStringList{"OnAirFontName", "OnAirFontSize", "OnAirFontStyle", "OnAirFontColor",
                              "OnAirBackgroundColor", "OnAirAlignment", "OnAirCaption", "OffAirCaption",
                              "OffAirFontName", "OffAirFontSize", "OffAirFontStyle", "OffAirFontColor",
                              "OffAirBackgroundColor", "OffAirAlignment"}));

  // This window uses the prefixes On and Off in place of OnAir and OffAir.
  auto* display = Create<TStatusDisplayToolWindowForm>("StatusDisplay", {"OnCaption=REC", "OffFontColor=#0000FF"});
  EXPECT_EQ(display->Text(), "REC");
  EXPECT_EQ(display->pnlOff->TextFont().Color, RGBToColor(0, 0, 255));
  EXPECT_EQ(display->GetPreferredHeight(), 32);
}

TEST_F(StatusWindowsGui, TheDialogEditsBothPanels) {
  auto* display = Create<TStatusDisplayToolWindowForm>("StatusDisplay", {"OffAlignment=Left"});
  const std::unique_ptr<TBaseConfigForm> dialog(
      TBaseStatusToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fInstance));
  auto& statusDialog = static_cast<TBaseStatusToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(statusDialog.edOnText->text(), "ON");
  EXPECT_EQ(statusDialog.edOffText->text(), "OFF");
  EXPECT_EQ(statusDialog.pnlOffPreview->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  statusDialog.edOffText->setText("STANDBY");
  // The preview follows the edit field at once, before OK is clicked.
  EXPECT_EQ(statusDialog.pnlOffPreview->text(), "STANDBY");
  statusDialog.edOnText->setText("RECORDING");
  // This button acts on the on panel, so after OK that one is right aligned and the off panel
  // keeps the Left from its values.
  statusDialog.rbRight->click();
  dialog->btnOkClick();
  EXPECT_EQ(display->Text(), "RECORDING");
  EXPECT_EQ(display->pnlOff->text(), "STANDBY");
  EXPECT_EQ(display->TextPanel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(display->pnlOff->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(TBaseStatusToolWindowConfigForm::FormClassInfo().SupportsObject(fWindows.back()), 3);
}
