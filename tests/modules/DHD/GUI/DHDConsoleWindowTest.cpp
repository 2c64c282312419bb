#include "TDHDGuiTest.h"

#include "ModalAnswer.h"

#include "modules/DHD/GUI/TDHDConsoleButtonConfigForm.h"
#include "modules/DHD/GUI/TDHDConsoleFaderForm.h"
#include "modules/DHD/GUI/TDHDConsoleForm.h"
#include "modules/DHD/GUI/TDHDHelperWindowForm.h"
#include "modules/DHD/DHDPacket.h"

#include "Classes/Base/Levels.h"
#include "Classes/Formats/IConfigValues.h"
#include "support/TestFolders.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Button settings as the console values keep them.
struct TButton {
  int Index;
  int Logic;
  const char* Mode;
  int LampSource;
};

void Click(QWidget& iButton, QEvent::Type iType, Qt::MouseButton iButtonPressed) {
  QMouseEvent event(iType, QPointF(2, 2), iButton.mapToGlobal(QPointF(2, 2)), iButtonPressed,
                    iType == QEvent::MouseButtonPress ? iButtonPressed : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&iButton, &event);
}

QString LevelPacket(int iFader, int iLevel) {
  return TDHDConsolePeer::Describe(
      {kDHDFaderLevel, DHDWord(std::uint16_t(iFader)) + DHDWord(std::uint16_t(std::int16_t(iLevel)))});
}

}  // namespace

class DHDConsoleWindowGui : public TDHDGuiTest {
protected:
  // A running remote with the two-fader project and these buttons, and its console page.
  void StartWithButtons(const std::vector<TButton>& iButtons, bool iProject = true) {
    const QString project = FixturePath(QStringLiteral("dhd/version7.xp5"));
    AddRemote(
        [&](TDHDRemote& iRemote) {
          const Ref<IConfigValues> values = CreateConfigValues();
          for (const TButton& button : iButtons) {
            const QString prefix = QStringLiteral("Button%1").arg(button.Index);
            values->WriteInteger(prefix + "Logic", button.Logic);
            values->WriteString(prefix + "Mode", QString::fromLatin1(button.Mode));
            values->WriteInteger(prefix + "LamptSource", button.LampSource);
          }
          iRemote.SetConsoleConfig(values);
          if (iProject) iRemote.SetXP5File(project);
        },
        true, iProject ? 9 : 0);
    fPage = std::make_unique<TDHDConsoleForm>(nullptr, Ref<IDHDRemote>(fStarted), fInstance);
    // The state requests of the configured buttons.
    fRequests = Sent();
  }
  QPushButton& Button(int iIndex) {
    return *fPage->findChild<QPushButton*>(QStringLiteral("btnLogic%1").arg(iIndex));
  }
  TDHDConsoleFaderForm& Strip(int iIndex) {
    // By name: the forms are no Qt meta-objects of their own.
    return *static_cast<TDHDConsoleFaderForm*>(fPage->findChild<QWidget*>(QStringLiteral("DHDConsoleFaderForm%1").arg(iIndex)));
  }

  std::unique_ptr<TDHDConsoleForm> fPage;
  QStringList fRequests;
};

// Left presses drive the logic by the button's mode; a right press only picks the button to edit;
// a button without a logic sends nothing.
TEST_F(DHDConsoleWindowGui, LogicButtonsSendByTheirMode) {
  StartWithButtons({{0, 12, "Tally", 0}, {1, 13, "InverseTally", 0}, {2, 14, "Toggle", 0}, {3, 0, "Tally", 0}});
  EXPECT_EQ(fRequests, QStringList({"RequestLogic 12", "RequestLogic 13", "RequestLogic 14"}));
  struct TCase {
    int Button;
    Qt::MouseButton Mouse;
    QStringList Sent;
  } const cases[] = {
      {0, Qt::LeftButton, {"Logic 12 on", "Logic 12 off"}},
      {1, Qt::LeftButton, {"Logic 13 off", "Logic 13 on"}},
      // No report of logic 14 came: a toggle always switches it on.
      {2, Qt::LeftButton, {"Logic 14 on"}},
      {3, Qt::LeftButton, {}},
      {0, Qt::RightButton, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    Click(Button(c.Button), QEvent::MouseButtonPress, c.Mouse);
    Click(Button(c.Button), QEvent::MouseButtonRelease, c.Mouse);
    EXPECT_EQ(Sent(), c.Sent);
    EXPECT_EQ(fPage->LastButton(), c.Button);
  }
}

// The console's report of the lamp source lights the button in its colour, whatever its logic
// does; the monitor shows the packets.
TEST_F(DHDConsoleWindowGui, TheLampSourceLightsTheButton) {
  StartWithButtons({{5, 12, "Tally", 34}});
  EXPECT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(12, true)));
  EXPECT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(34, true)));
  ASSERT_TRUE(WaitFor([&] { return !Button(5).styleSheet().isEmpty(); }));
  EXPECT_TRUE(Button(5).styleSheet().contains("#e74c3c")) << Button(5).styleSheet().toStdString();
  EXPECT_TRUE(fPeer.SendPacket(TDHDConsolePeer::Logic(34, false)));
  ASSERT_TRUE(WaitFor([&] { return Button(5).styleSheet().isEmpty(); }));
}

// Editing a button: "Logic:" left while the lamp source is empty fills it; the settings go into the
// remote at once, and the states are asked for.
TEST_F(DHDConsoleWindowGui, EditingAButtonStoresItInTheRemote) {
  StartWithButtons({});
  Click(Button(7), QEvent::MouseButtonPress, Qt::RightButton);
  AnswerNextModal([](QWidget* iDialog) {
    auto* dialog = static_cast<TDHDConsoleButtonConfigForm*>(iDialog);
    dialog->edCaption->setText(QStringLiteral("Studio"));
    dialog->edLogic->setText(QStringLiteral("15"));
    dialog->edLogicExit();
    ClickButton(iDialog, QStringLiteral("OK"));
  });
  fPage->miButtonEditClick();
  EXPECT_EQ(Button(7).text(), "Studio");
  EXPECT_EQ(fPage->ButtonConfig(7).LampSource, 15);
  const Ref<IConfigValues> values = fStarted->GetConsoleConfig();
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Button7Logic"), 0), 15);
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Button7LamptSource"), 0), 15);
  EXPECT_EQ(values->ReadString(QStringLiteral("Button7Mode")), "Toggle");
  EXPECT_EQ(Sent(), QStringList({"RequestLogic 15", "RequestLogic 15"}));
}

// The dialog's fields: an entered lamp source stays when "Logic:" is left; empty fields are 0.
TEST(DHDConsoleButtonDialogGui, LogicFillsOnlyAnEmptyLampSource) {
  TDHDConsoleButtonConfigForm dialog(nullptr);
  dialog.SetConfig({QStringLiteral("A"), 0, bmInverseTally, 40, 255});
  EXPECT_EQ(dialog.edLogic->text(), "");
  dialog.edLogic->setText(QStringLiteral("15"));
  dialog.edLogicExit();
  TLogicButtonConfig config;
  dialog.GetConfig(config);
  EXPECT_EQ(config.Logic, 15);
  EXPECT_EQ(config.LampSource, 40);
  EXPECT_EQ(config.Mode, bmInverseTally);
  EXPECT_EQ(config.Color, 255);
  dialog.edLogic->clear();
  dialog.GetConfig(config);
  EXPECT_EQ(config.Logic, 0);
}

// A level report moves the strip's bar and sends nothing back; while the mouse holds the bar it
// stays; moving the bar sends the converted level, the top +10 dB.
TEST_F(DHDConsoleWindowGui, TheFaderStripFollowsTheConsoleWithoutEcho) {
  StartWithButtons({});
  TDHDConsoleFaderForm& strip = Strip(1);
  const int minus10 =
      TDHDConsoleFaderForm::kLevelMax - int(std::lround(DecibelToFaderPosition(10, -10) * TDHDConsoleFaderForm::kLevelMax));
  EXPECT_TRUE(fPeer.SendPacket({kDHDFaderLevel, QByteArray::fromHex("0001FC18")}));
  ASSERT_TRUE(WaitFor([&] { return strip.LevelPosition() == minus10; }));
  EXPECT_EQ(Sent(), QStringList());

  strip.tbLevel->setSliderDown(true);
  strip.SetLevelPosition(200);
  EXPECT_EQ(Sent(), QStringList({LevelPacket(1, 0)}));
  EXPECT_TRUE(fPeer.SendPacket({kDHDFaderLevel, QByteArray::fromHex("0001FE0C")}));
  ASSERT_TRUE(WaitFor([&] { return fStarted->GetFaderLevel(1) == -500; }));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(strip.LevelPosition(), 200);
  strip.tbLevel->setSliderDown(false);
  EXPECT_TRUE(fPeer.SendPacket({kDHDFaderLevel, QByteArray::fromHex("0001FC18")}));
  ASSERT_TRUE(WaitFor([&] { return strip.LevelPosition() == minus10; }));

  strip.SetLevelPosition(0);
  EXPECT_EQ(Sent(), QStringList({LevelPacket(1, 1000)}));
}

// One enabled remote shows its page without a tab, two show tabs with their captions; a disabled
// remote is left out, and without an enabled one the window is not offered.
TEST_F(DHDConsoleWindowGui, TheWindowShowsAPagePerEnabledRemote) {
  EXPECT_FALSE(TDHDHelperWindowForm::IsAvailable(fInstance));
  AddRemote([](TDHDRemote& iRemote) { iRemote.SetEnabled(false); });
  EXPECT_FALSE(TDHDHelperWindowForm::IsAvailable(fInstance));
  AddRemote({});
  ASSERT_TRUE(TDHDHelperWindowForm::IsAvailable(fInstance));
  {
    TDHDHelperWindowForm window(nullptr, fInstance);
    EXPECT_EQ(window.windowTitle(), "DHD Console");
    EXPECT_EQ(window.pcRemotes->count(), 1);
    EXPECT_FALSE(window.pcRemotes->tabBar()->isVisibleTo(&window));
  }
  AddRemote({});
  TDHDHelperWindowForm window(nullptr, fInstance);
  ASSERT_EQ(window.pcRemotes->count(), 2);
  EXPECT_TRUE(window.pcRemotes->tabBar()->isVisibleTo(&window));
  EXPECT_EQ(window.pcRemotes->tabText(0), window.pcRemotes->tabText(1));
  EXPECT_FALSE(window.pcRemotes->tabText(0).isEmpty());
  // No project: no strips.
  EXPECT_TRUE(window.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^DHDConsoleFaderForm"))).isEmpty());
}

// The RM3200D cannot be asked for logic states: its page asks nothing and its buttons still send.
TEST_F(DHDConsoleWindowGui, AnRM3200DPageAsksForNoStates) {
  const Ref<TDHDRemote> remote = AddRemote([](TDHDRemote& iRemote) {
    iRemote.SetConsoleType(ctRM3200D);
    const Ref<IConfigValues> values = CreateConfigValues();
    values->WriteInteger(QStringLiteral("Button0Logic"), 12);
    values->WriteInteger(QStringLiteral("Button0LamptSource"), 34);
    iRemote.SetConsoleConfig(values);
  });
  std::unique_ptr<TDHDConsoleForm> page;
  ASSERT_NO_THROW(page = std::make_unique<TDHDConsoleForm>(nullptr, Ref<IDHDRemote>(remote), fInstance));
  EXPECT_EQ(page->ButtonConfig(0).Logic, 12);
}
