/*
 * Opens the station's main window in a designed layout and checks where each placed object ends
 * up: its parent, bounds, visibility and place in the stack. A test first writes the layout file
 * and settings, then opens the window through the fixture, then looks objects up by name and sends
 * LAYOUT commands as a remote would. A detached object is found under its name as the separate
 * window around it. Tests that need several starts in one body end the fixture and set it up again
 * after each round.
 */
#include "TLayoutFormGuiTest.h"

#include "modules/LayoutSkin/TDetachedScreenObjectContainerForm.h"
#include "modules/LayoutSkin/TLayoutSkinModule.h"
#include "modules/CoreGUI/Browsers/BrowserRegistration.h"
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"
#include "modules/Playout/GUI/TMainToolsForm.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"
#include "modules/Playout/GUI/TAutoMainForm.h"
#include "modules/Playout/GUI/TPlayoutMainWindow.h"
#include "modules/Playout/GUI/TProgressPanel.h"

#include "GUI/SkinCategory.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

#include <gtest/gtest.h>

// A class of its own gives these tests their own suite name, while the set-up and helpers stay
// shared through the base.
class LayoutMainFormGui : public TLayoutFormGuiTest {};

TEST_F(LayoutMainFormGui, WithoutSectionsTheObjectsCascadeFromTheCornerInPlacementOrder) {
  // The browser classes are registered once the instance runs but before the window is made, so
  // that the window can find them while it builds its objects.
  Open(
      1, false,
      [](IConfiguration& ioConfig) {
        ioConfig.WriteOnOff("gui", "ProgressBar", "Enabled", true);
        // This section belongs to none of the objects checked below, so each of them falls back to
        // its default bounds.
        ioConfig.WriteString("layout", "Unused", "Left", "1");
      },
      [this] { RegisterBrowserClasses(*fPlayout->GetFactory()); });
  struct TCase {
    const char* Name;
    QRect Bounds;
  };
  // The object at index i lies at 20 * i in both directions with the default size of 200 by 100.
  // Player0_1 has index 5 and so starts at 100, 100.
  const TCase cases[] = {
      {"ProgressBar", {0, 0, 200, 100}},   {"Browser", {20, 20, 200, 100}},    {"Toolbar", {40, 40, 200, 100}},
      {"Playlist0", {60, 60, 200, 100}},   {"Player0_0", {80, 80, 200, 100}},  {"Player0_1", {100, 100, 200, 100}},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    QWidget* object = fForm->PlacedObject(c.Name);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->parentWidget(), fForm->ClientArea());
    EXPECT_EQ(object->geometry(), c.Bounds);
    EXPECT_TRUE(object->isVisible());
    // Each has the stacking number of its place: the later lies above the earlier.
    if (i > 0) {
      // Comparing neighbours is enough: if each lies above the one before it, the whole order
      // holds.
      EXPECT_GT(StackIndex(c.Name), StackIndex(cases[i - 1].Name));
    }
  }
  EXPECT_EQ(fForm->PlacedObject("ProgressBar"), fForm->ProgressPanel());
  EXPECT_EQ(fForm->PlacedObject("Toolbar"), fForm->Toolbar());
  EXPECT_EQ(fForm->BrowserShowHideControl(), fForm->BrowserForm());
  // A name without an object in this window gives null.
  EXPECT_FALSE(fForm->PlacedObject("Cartwall"));
}

TEST_F(LayoutMainFormGui, LayoutCommandsChangeTheNamedObjectOnly) {
  // Only Playlist0 has stored bounds, yet it still uses up a step of the cascade. After the
  // toolbar at 0 and the playlist's step at 20, Player0_0 gets 40 and Player0_1 gets 60, as the
  // cases below expect.
  WriteLayout("[Playlist0]\r\nLeft=300\r\nTop=200\r\nWidth=400\r\nHeight=300\r\n");
  Open(1, false);
  struct TCase {
    const char* Command;
    const char* Name;
    QRect Bounds;
    bool Visible;
  };
  // The cases run on one window in this order, so each starts from what the former left. After the
  // first move to 10, 10 the next four must change nothing: a name in the wrong case, a negative
  // number, one too large for 32 bits and a trailing space. RESIZE then keeps the position.
  const TCase cases[] = {
      {"LAYOUT MOVE Playlist0 10 10", "Playlist0", {10, 10, 400, 300}, true},
      {"LAYOUT MOVE playlist0 50 50", "Playlist0", {10, 10, 400, 300}, true},
      {"LAYOUT MOVE Playlist0 -5 10", "Playlist0", {10, 10, 400, 300}, true},
      {"LAYOUT MOVE Playlist0 99999999999 10", "Playlist0", {10, 10, 400, 300}, true},
      {"LAYOUT MOVE Playlist0 10 10 ", "Playlist0", {10, 10, 400, 300}, true},
      {"LAYOUT RESIZE Playlist0 320 240", "Playlist0", {10, 10, 320, 240}, true},
      {"LAYOUT SET Toolbar 0 0 800 40", "Toolbar", {0, 0, 800, 40}, true},
      {"LAYOUT HIDE Player0_1", "Player0_1", {60, 60, 200, 100}, false},
      {"LAYOUT SHOW Player0_1", "Player0_1", {60, 60, 200, 100}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    Execute(c.Command);
    QWidget* object = fForm->PlacedObject(c.Name);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->geometry(), c.Bounds);
    EXPECT_EQ(object->isVisible(), c.Visible);
  }
  Execute("LAYOUT BRINGTOFRONT Playlist0");
  EXPECT_GT(StackIndex("Playlist0"), StackIndex("Player0_1"));
  Execute("LAYOUT SENDTOBACK Playlist0");
  // The toolbar is placed first and so starts lowest; lying under it shows that the playlist went
  // right to the bottom, not just one step down.
  EXPECT_LT(StackIndex("Playlist0"), StackIndex("Toolbar"));
  // A command that does nothing says so; the window declared its commands to the remote controller.
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("Warning:Layout command ignored (unknown object or number): LAYOUT MOVE playlist0 50 50"));
  EXPECT_FALSE(log.contains("Warning:Unknown command: LAYOUT SET Toolbar 0 0 800 40"));
  EXPECT_FALSE(log.contains("Warning:Unknown command: LAYOUT BRINGTOFRONT Playlist0"));
}

TEST_F(LayoutMainFormGui, ADetachedObjectLivesInAWindowTheUserCannotClose) {
  WriteLayout("[Playlist0]\r\nDetached=on\r\nLeft=30\r\nTop=40\r\nWidth=500\r\nHeight=350\r\n"
              "[Player0_0]\r\nDetached=off\r\n");
  Open(1, false);
  // For a detached object the name leads to the container, so LAYOUT commands act on the window
  // and not on the playlist inside it.
  auto* container = dynamic_cast<TDetachedScreenObjectContainerForm*>(fForm->PlacedObject("Playlist0"));
  ASSERT_TRUE(container);
  EXPECT_TRUE(container->isWindow());
  EXPECT_EQ(container->windowType(), Qt::Window);
  EXPECT_EQ(container->windowTitle(), "Trevalon");
  EXPECT_EQ(fForm->PlaylistWindow(0)->parentWidget(), container);
  // Width and Height are the playlist's size, and the container has the same size without its
  // frame, so the playlist fills it.
  EXPECT_EQ(fForm->PlaylistWindow(0)->size(), QSize(500, 350));
  EXPECT_EQ(container->geometry(), QRect(30, 40, 500, 350));
  // An object that is not detached is found directly, with no container around it.
  EXPECT_EQ(fForm->PlacedObject("Player0_0"), fForm->PlayerPanel(0, 0));

  // close() returns false when the window refuses the close event. Escape is tried separately,
  // because a Qt dialog would hide itself on that key without being closed this way.
  EXPECT_FALSE(container->close());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(container, &escape);
  EXPECT_TRUE(container->isVisible());
  // Only closing is refused: hiding and showing by command still work on the container.
  Execute("LAYOUT HIDE Playlist0");
  EXPECT_FALSE(container->isVisible());
  Execute("LAYOUT SHOW Playlist0");
  EXPECT_TRUE(container->isVisible());
  // The station's close lets it close with the application.
  EXPECT_TRUE(fForm->close());
  // The same call was refused above while the main window was still open, so the order of these
  // two closes matters.
  EXPECT_TRUE(container->close());
}

TEST_F(LayoutMainFormGui, EqualStackingNumbersPutTheLaterPlacedOnTop) {
  // From bottom to top this gives Player0_1 (1), Playlist0 (5), Player0_0 (5), Toolbar (9). The
  // two fives are settled by placement, where the playlist comes before its players.
  WriteLayout("[Playlist0]\r\nZOrder=5\r\n[Player0_0]\r\nZOrder=5\r\n[Player0_1]\r\nZOrder=1\r\n"
              "[Toolbar]\r\nZOrder=9\r\n");
  Open(1, false);
  EXPECT_GT(StackIndex("Player0_0"), StackIndex("Playlist0"));
  EXPECT_LT(StackIndex("Player0_1"), StackIndex("Playlist0"));
  // The toolbar is placed before the others, so only its number 9 can bring it to the top.
  EXPECT_GT(StackIndex("Toolbar"), StackIndex("Player0_0"));
  // Every later show stacks them again.
  fForm->PlacedObject("Player0_1")->raise();
  // The window has to be hidden first, as showing a visible window again would bring no new show
  // event.
  fForm->hide();
  fForm->show();
  EXPECT_LT(StackIndex("Player0_1"), StackIndex("Playlist0"));
}

TEST_F(LayoutMainFormGui, TheSkinsBackgroundLiesUnderEverythingAndAnUnreadableOneIsLogged) {
  const QString picture = TempPath("background.png");
  // The picture is just 8 by 8 pixels, so a background that covers the client area cannot owe its
  // size to the picture.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(picture));
  const QString broken = TempPath("broken.png");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file exists and can be opened, but its content is no image, so it is the decoding that
  // fails.
  file.write("no picture");
  file.close();
  for (const QString& background : {picture, broken}) {
    SCOPED_TRACE(background.toStdString());
    // The module has to be listed before Open starts the playout, and again in each round because
    // the fixture is set up anew.
    fMoreModuleClasses = {&TLayoutSkinModule::ClassInfo()};
    // No modal box may hold up the start: a dialog would block this test.
    Open(1, false, [&](IConfiguration& ioConfig) { ioConfig.WriteString("skin", "MainWindow", "Background", background); });
    const bool readable = background == picture;
    ASSERT_EQ(fForm->Background() != nullptr, readable);
    const QStringList errors = LogLines().filter("Error:Error loading skin: " + broken);
    EXPECT_EQ(errors.size(), readable ? 0 : 1);
    if (readable) {
      EXPECT_EQ(fForm->Background()->geometry(), fForm->ClientArea()->rect());
      Execute("LAYOUT SENDTOBACK Playlist0");
      // Qt keeps child widgets in stacking order, the lowest first. The raw list is used because
      // StackIndex takes the name of a placed object, and the background is reached through its
      // own accessor.
      const QObjectList stack = fForm->ClientArea()->children();
      for (const char* name : {"Toolbar", "Playlist0", "Player0_0", "Player0_1"})
        EXPECT_LT(stack.indexOf(fForm->Background()), stack.indexOf(fForm->PlacedObject(name))) << name;
    }
    // Ends this round's window and playout and prepares fresh ones. The last SetUp is matched by
    // the TearDown that the test framework calls itself.
    TearDown();
    SetUp();
  }
}

TEST_F(LayoutMainFormGui, ALayoutIsUsedOnlyWithTheLayoutModuleWhichAloneReadsTheSkin) {
  struct TCase {
    bool Module;
    bool LayoutFile;
    bool Designed;
  };
  // Only module and layout file together give the designed window; if either is absent, the
  // automatic one is made.
  for (const TCase c : {TCase{true, true, true}, TCase{false, true, false}, TCase{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "module " << c.Module << " layout file " << c.LayoutFile);
    // Removes what an earlier round may have written, so that the file exists only when the case
    // asks for it.
    QFile::remove(TempPath("config/layout.ini"));
    if (c.LayoutFile) WriteLayout("[Playlist0]\r\nLeft=10\r\n");
    fMoreModuleClasses.clear();
    if (c.Module) fMoreModuleClasses.push_back(&TLayoutSkinModule::ClassInfo());
    // Open would create the designed window directly. Here the choice is left to
    // CreatePlayoutMainForm, which is what the test is about.
    StartPlayout([](IConfiguration& ioConfig) { ioConfig.WriteInteger("Trevalon", "General", "PlaylistCount", 1); });
    {
      // The inner block destroys the window before TearDown ends the playout it belongs to.
      const std::unique_ptr<TMainForm> form = CreatePlayoutMainForm(fPlayout);
      EXPECT_EQ(dynamic_cast<TLayoutMainForm*>(form.get()) != nullptr, c.Designed);
      EXPECT_EQ(dynamic_cast<TAutoMainForm*>(form.get()) != nullptr, !c.Designed);
      // The skin depends on the module alone: in the third round there is no layout file, yet the
      // category is still "skin".
      EXPECT_EQ(SkinCategory() == "skin", c.Module);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LayoutMainFormGui, ToolWindowsArePlacedUnderTheirSectionNamesAndOnlyThoseOfTheWindowDetach) {
  WriteLayout("[ScreenObject1]\r\nLeft=500\r\nTop=10\r\nWidth=220\r\nHeight=90\r\nDetached=on\r\n"
              "[ScreenObject2]\r\nDetached=on\r\n");
  const auto section = [](IConfiguration& ioConfig, int iIndex, const char* iType, const char* iPosition,
                          bool iEnabled) {
    const QString name = QString("ScreenObject%1").arg(iIndex);
    ioConfig.WriteString("screenobjects", name, "Type", iType);
    ioConfig.WriteString("screenobjects", name, "Position", iPosition);
    ioConfig.WriteOnOff("screenobjects", name, "Enabled", iEnabled);
  };
  Open(
      1, false,
      [&](IConfiguration& ioConfig) {
        section(ioConfig, 0, "LEDClock", "BrowserTop", true);
        section(ioConfig, 1, "OnAirSwitch", "BrowserBottom", true);
        section(ioConfig, 2, "Time", "ToolsWindowTop", true);
        section(ioConfig, 3, "TalkTimer", "BrowserTop", false);
      },
      [this] {
        // Each class must be known to the factory before the window looks for its tool windows,
        // hence the step between start and creation.
        for (const TFormClass* window : {&TTimeToolWindowForm::FormClassInfo(), &TLEDClockToolWindowForm::FormClassInfo(),
                                         &TOnAirSwitchToolWindowForm::FormClassInfo(),
                                         &TTalkTimerToolWindowForm::FormClassInfo()})
          fPlayout->GetFactory()->RegisterClass(IToolWindow::IID, window->CreateAdapter(), 0);
      });
  // The disabled tool window is counted as well, although no object can be found under its name
  // below.
  ASSERT_EQ(fForm->ToolWindowCount(), 4);
  // Toolbar first, then the tool windows in list order: 20 pixels further each.
  EXPECT_EQ(fForm->PlacedObject("ScreenObject0"), fForm->ToolWindow(0));
  EXPECT_EQ(fForm->ToolWindow(0)->parentWidget(), fForm->ClientArea());
  EXPECT_EQ(fForm->ToolWindow(0)->geometry(), QRect(20, 20, 200, 100));
  QWidget* detached = fForm->PlacedObject("ScreenObject1");
  ASSERT_TRUE(dynamic_cast<TDetachedScreenObjectContainerForm*>(detached));
  EXPECT_EQ(fForm->ToolWindow(1)->parentWidget(), detached);
  EXPECT_EQ(detached->geometry(), QRect(500, 10, 220, 90));
  // In the tools window it is never detached.
  EXPECT_EQ(fForm->PlacedObject("ScreenObject2"), fForm->ToolWindow(2));
  EXPECT_EQ(fForm->ToolWindow(2)->parentWidget(), fForm->ToolsForm());
  EXPECT_FALSE(fForm->PlacedObject("ScreenObject3"));
  // The offset of 80 is four steps of 20: the toolbar and three of the four tool windows take
  // their places before the playlist.
  EXPECT_EQ(fForm->PlacedObject("Playlist0")->pos(), QPoint(80, 80));
}
