/*
 * Checks where the main window puts its configured screen objects, which toolbar buttons follow
 * from them, and how they hear of selections in the playlist views. The window types are
 * registered with the instance's factory in OpenMainForm's second callback, and the sections
 * written by the first callback then name them by type and position. A probe window records each
 * selection it is told about, so that a test can select rows in a view and wait for the news to
 * arrive.
 */
#include "TMainFormGuiTest.h"

#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"
#include "modules/Playout/GUI/TMainToolsForm.h"
#include "modules/Playout/GUI/TPlaybackForm.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "modules/Playout/TPlaybackControl.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/FormAttributes.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include <QAction>
#include <QToolBar>

// A screen object that keeps what the playlist views' selections told it.
class TSelectionProbeWindow : public TBaseToolWindowForm {
public:
  // The static local makes one description that the constructor and the factory registration
  // share. "SelectionProbe" is the name by which a configuration section asks for this window.
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TSelectionProbeWindow, TBaseToolWindowForm>(
        "TSelectionProbeWindow", {ClassIDAttribute("SelectionProbe"), ClassDescriptionAttribute("Selection")});
    return info;
  }
  TSelectionProbeWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance) {}
  // Nothing is copied here: the probe holds references to the view's playlist and to a second
  // playlist made up of the selected items.
  void PlaylistItemsSelected(const Ref<IPlaylist>& iParent, const Ref<IPlaylist>& iSelection) override {
    fParent = iParent;
    fSelection = iSelection;
  }
  // Before the first notification fSelection is null, and the loop condition then yields an empty
  // list, so tests can poll this at any time.
  QStringList SelectedTitles() const {
    QStringList titles;
    for (int i = 0; fSelection && i < fSelection->GetCount(); ++i) titles.append(fSelection->GetItem(i)->GetTitle());
    return titles;
  }

  Ref<IPlaylist> fParent;
  Ref<IPlaylist> fSelection;
};

class MainFormToolWindowsGui : public TMainFormGuiTest {
protected:
  // The screen objects of the core GUI module, registered as the module does.
  void RegisterScreenObjects() {
    // The configuration finds a window by its registered type, so this has to run before the form
    // creates its screen objects.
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
    // The key is written only to switch a window off; otherwise it stays absent, and the tests
    // rely on a window being enabled by default.
    if (!iEnabled) ioConfig.WriteString("screenobjects", section, "Enabled", "off");
  }
  bool ButtonVisible(const char* iName) {
    // Asks the button that the toolbar made for the action. isVisibleTo tells whether it would be
    // seen if the form were, so the answer does not depend on the form being on screen.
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
  // Six sections give five windows, because the unknown type is left out. The disabled one still
  // counts, so the indexes 0 to 4 match the section numbers.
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
  // Two enabled windows stand here, at (32 + 6) * 2 + 4 = 80 pixels. The disabled TalkTimer also
  // names this window as its place but adds no height.
  EXPECT_EQ(tools->height(), (32 + 6) * 2 + 4);
  EXPECT_EQ(tools->windowTitle(), "Tools");
  // A disabled entry is made but never shown.
  EXPECT_FALSE(fForm->ToolWindow(2)->Active());
  EXPECT_FALSE(fForm->ToolWindow(2)->parentWidget());
  EXPECT_TRUE(ButtonVisible("tbTools"));
  fForm->Action(acTools)->trigger();
  EXPECT_TRUE(tools->isVisible());
  // The skipped section leaves a trace in the log, and the windows after and before it are
  // unaffected.
  EXPECT_TRUE(LogLines().join("\n").contains("Error creating object EncoderStatus"));
}

TEST_F(MainFormToolWindowsGui, WithoutToolWindowsThereIsNeitherRightAreaNorToolsButton) {
  OpenMainForm(1, {}, [this] { RegisterScreenObjects(); });
  ShowMainForm();
  EXPECT_FALSE(fForm->RightArea());
  EXPECT_FALSE(ButtonVisible("tbTools"));
  EXPECT_FALSE(ButtonVisible("tbSeparator3"));
}

// The area's presence follows from the configured position, not from whether a window in it is
// enabled.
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
  // Read after the form is gone, so anything it stores on its way out is included. The default of
  // 0 makes a lost key fail the check.
  EXPECT_EQ(fPlayout->GetConfig()->ReadInteger("preferences", "MainForm", "BrowserWidth", 0), 200);
}

TEST_F(MainFormToolWindowsGui, EveryScreenObjectLearnsThePlaylistViewsSelection) {
  OpenMainForm(
      2,
      [](IConfiguration& ioConfig) {
        Section(ioConfig, 0, "SelectionProbe", "BrowserTop");
        Section(ioConfig, 1, "SelectionProbe", "ToolsWindowTop");
        Section(ioConfig, 2, "SelectionProbe", "BrowserTop", false);
      },
      [this] {
        // Only the probe is registered here, as no other type appears in the sections.
        fPlayout->GetFactory()->RegisterClass(IToolWindow::IID,
                                              TSelectionProbeWindow::FormClassInfo().CreateAdapter(), 0);
      });
  ShowMainForm();
  ASSERT_EQ(fForm->ToolWindowCount(), 3);
  // The items are added after the show, since loading the default playlists would replace them.
  // They go to the second playlist, so the test also tells whose selection was reported.
  for (const char* title : {"a", "b", "c"}) Control(1).Add(IndexItem(title, 20));
  TPlaybackTreeView& view = *static_cast<TPlaybackForm*>(fForm->PlaylistWindow(1))->TreeView();
  WaitFor([&] { return view.model()->rowCount() == 3; });
  const auto probe = [&](int iIndex) { return static_cast<TSelectionProbeWindow*>(fForm->ToolWindow(iIndex)); };
  // Both rows are gathered into one selection and applied in a single call. Rows 0 and 2 are not
  // adjacent, so the expected "a" and "c" would expose a range that took in "b".
  QItemSelection rows;
  for (const int row : {0, 2}) rows.select(view.model()->index(row, 0), view.model()->index(row, 0));
  view.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Waits on the disabled probe; the loop below then checks all three.
  WaitFor([&] { return probe(2)->SelectedTitles().size() == 2; });
  // Shown or not, in the right area or the tools window: each one hears it.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probe(i)->SelectedTitles(), (QStringList{"a", "c"}));
    // Compares identity: the parent must be the very playlist of the second view, not one with
    // equal content.
    EXPECT_TRUE(probe(i)->fParent == Ref<IPlaylist>(&Control(1)));
  }
  // An emptied selection has to be passed on as well, or the windows would go on showing items
  // that are no longer selected.
  view.selectionModel()->clearSelection();
  WaitFor([&] { return probe(0)->SelectedTitles().isEmpty(); });
  EXPECT_EQ(probe(1)->SelectedTitles(), QStringList());
}
