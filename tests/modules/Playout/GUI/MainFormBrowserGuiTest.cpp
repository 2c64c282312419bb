/*
 * Runs the station's main window with the real browser host inside it and checks where the browser
 * sits, how commands and the toolbar button show and hide it, and what reaches the first playlist.
 * A test first opens the window with the browser classes registered and its configuration written,
 * then shows it, then acts through remote commands, actions or the browser's own widgets. Results
 * that arrive through the event loop are waited for before they are checked. Tests that need
 * several windows rebuild the fixture between passes, and the font test restores the application
 * font it changes.
 */
#include "TMainFormGuiTest.h"
#include "ModalAnswer.h"

#include "modules/CoreGUI/Browsers/BrowserRegistration.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/Database/DatabaseBrowserRegistration.h"
#include "modules/CoreGUI/Database/TDatabasePlaylistBrowserForm.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "support/AudioFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

class MainFormBrowserGui : public TMainFormGuiTest {
protected:
  // The station's window with the browser of the core GUI module.
  void Open(const std::function<void(IConfiguration&)>& iConfigure = {}) {
    // The registration is handed over as a callback so that it runs inside OpenMainForm; the check
    // below expects the window to have its browser form as soon as that call returns.
    OpenMainForm(1, iConfigure, [this] { RegisterBrowserClasses(*fPlayout->GetFactory()); });
    ASSERT_TRUE(fForm->BrowserForm());
  }
  // Usable once the browser classes have been registered during opening. The cast does not check
  // the type, so a window opened without that registration must not be used with it.
  TBaseBrowserHostForm& Host() { return *static_cast<TBaseBrowserHostForm*>(fForm->BrowserForm()); }
  // Goes through the remote controller, then lets pending events run. Effects that may take longer
  // still need a WaitFor in the test.
  void Execute(const QString& iCommand) {
    fPlayout->GetRemoteController()->ExecuteCommand(iCommand);
    Idle();
  }
};

TEST_F(MainFormBrowserGui, TheBrowserFillsTheRightAreaAndTheCommandsShowAndHideIt) {
  // Started hidden, so that the first command in the table below has something to change.
  Open([](IConfiguration& ioConfig) { ioConfig.WriteOnOff("gui", "Browser", "VisibleAtStartup", false); });
  ShowMainForm();
  ASSERT_TRUE(fForm->RightArea());
  EXPECT_EQ(fForm->BrowserShowHideControl(), fForm->RightArea());
  EXPECT_TRUE(fForm->RightArea()->isAncestorOf(fForm->BrowserForm()));
  EXPECT_FALSE(fForm->RightArea()->isVisible());
  // The first show loads the default preset: without one, the recycle bin.
  ASSERT_EQ(Host().GetCount(), 1);
  EXPECT_EQ(Host().GetBrowser(0)->GetCaption(), "Recycle Bin");
  // isVisibleTo asks whether the button would show with its window, so the answer concerns the
  // button's own hidden state.
  EXPECT_FALSE(fForm->Toolbar()->widgetForAction(fForm->ToolbarAction("tbBrowser"))->isVisibleTo(fForm.get()));
  struct TCase {
    const char* Command;
    bool Visible;
  };
  // The steps share one window and build on each other: SHOW/HIDE toggles whatever the step before
  // left, so shown becomes hidden and then shown again. Reordering them changes the expected
  // values.
  for (const TCase& step : {TCase{"BROWSER SHOW", true}, TCase{"BROWSER SHOW/HIDE", false},
                            TCase{"BROWSER SHOW/HIDE", true}, TCase{"BROWSER HIDE", false}}) {
    Execute(step.Command);
    WaitFor([&] { return fForm->RightArea()->isVisible() == step.Visible; });
    EXPECT_EQ(fForm->RightArea()->isVisible(), step.Visible) << step.Command;
  }
}

TEST_F(MainFormBrowserGui, ASeparateBrowserWindowHasItsButtonAndNoRightArea) {
  Open([](IConfiguration& ioConfig) {
    ioConfig.WriteOnOff("gui", "Browser", "SeparateWindow", true);
    ioConfig.WriteOnOff("gui", "Browser", "ToolbarButton", true);
  });
  ShowMainForm();
  EXPECT_FALSE(fForm->RightArea());
  EXPECT_EQ(fForm->BrowserShowHideControl(), fForm->BrowserForm());
  EXPECT_TRUE(fForm->BrowserForm()->isWindow());
  EXPECT_TRUE(fForm->BrowserForm()->isVisible());
  EXPECT_TRUE(fForm->Toolbar()->widgetForAction(fForm->ToolbarAction("tbBrowser"))->isVisibleTo(fForm.get()));
  // The window is visible at this point, so the toggle has to hide it.
  fForm->ToolbarAction("tbBrowser")->trigger();
  EXPECT_FALSE(fForm->BrowserForm()->isVisible());
}

TEST_F(MainFormBrowserGui, TheToolbarSpansTheLeftAreaAndFullHeightGivesTheBrowserTheWholeHeight) {
  for (const bool fullHeight : {false, true}) {
    SCOPED_TRACE(fullHeight ? "full height" : "players across the window");
    Open([&](IConfiguration& ioConfig) { ioConfig.WriteOnOff("gui", "Browser", "FullHeight", fullHeight); });
    // A fixed size gives both layouts the same room for the comparisons below.
    fForm->resize(1000, 700);
    ShowMainForm();
    QWidget* right = fForm->RightArea();
    ASSERT_TRUE(right);
    ASSERT_TRUE(right->isVisible());
    // The widgets have different parents, so their positions are mapped to the form; without that
    // the rectangles would not share an origin.
    const auto rect = [&](QWidget* iWidget) { return QRect(iWidget->mapTo(fForm.get(), QPoint()), iWidget->size()); };
    const QRect client = rect(fForm->centralWidget());
    const QRect browser = rect(right);
    const QRect toolbar = rect(fForm->Toolbar());
    const QRect players = rect(fForm->PlayerRow());
    EXPECT_TRUE(fForm->LeftArea()->isAncestorOf(fForm->Toolbar()));
    EXPECT_EQ(toolbar.left(), client.left());
    // QRect::right() is left plus width minus one: a toolbar at 0 with a width of 600 ends at 599,
    // and a browser beside it starts at 600 or later. Hence the strict comparison, also for
    // bottom() against top() below.
    EXPECT_LT(toolbar.right(), browser.left());
    EXPECT_EQ(browser.top(), client.top());
    // A row of no height could satisfy the edge comparisons without showing anything.
    EXPECT_GT(players.height(), 0);
    if (fullHeight) {
      EXPECT_TRUE(fForm->LeftArea()->isAncestorOf(fForm->PlayerRow()));
      EXPECT_LT(players.right(), browser.left());
      EXPECT_EQ(browser.bottom(), client.bottom());
      EXPECT_EQ(players.bottom(), client.bottom());
    } else {
      EXPECT_EQ(players.left(), client.left());
      EXPECT_EQ(players.right(), client.right());
      EXPECT_EQ(players.bottom(), client.bottom());
      EXPECT_LT(browser.bottom(), players.top());
    }
    // A new fixture for the next layout. After the last pass the SetUp leaves a fresh one for the
    // TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormBrowserGui, ItemsFromTheBrowserGoToTheFirstPlaylist) {
  QDir().mkpath(TempPath("music"));
  // The copy gets a name of its own, because the title expected at the end is the file name
  // without its extension.
  ASSERT_TRUE(QFile::copy(AudioFixturePath({}), TempPath("music/tune.wav")));
  Open();
  ShowMainForm();
  Host().AddBrowser(Supports<IDirectoryBrowserClass>(fPlayout->GetFactory()->GetClasses(kDirectoryBrowserClasses).at(0))
                        ->CreateInstanceDirectory(Ref<IInstanceData>(fPlayout), TempPath("music")));
  // Relies on AddBrowser making the new browser the current one, so that GetIndex() leads to it.
  auto* folder = static_cast<TBaseDirectoryBrowserForm*>(Host().GetBrowser(Host().GetIndex()));
  // The folder's rows appear with a delay. The index is looked up again after the wait, since a
  // QModelIndex is not meant to be kept while its model changes.
  WaitFor([folder] { return folder->IndexOfPath(folder->Directory() + "/tune.wav").isValid(); });
  const QModelIndex tune = folder->IndexOfPath(folder->Directory() + "/tune.wav");
  ASSERT_TRUE(tune.isValid());
  folder->Tree()->selectionModel()->select(tune, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Execute("BROWSER INSERT BOTTOM");
  WaitFor([this] { return Control(0).GetCount() == 1; });
  ASSERT_EQ(Control(0).GetCount(), 1);
  EXPECT_EQ(Control(0).GetItem(0)->GetTitle(), "tune");
}

// Loading a database hour into the first playlist replaces its content only after the question
// about its unsaved changes, as opening a file does. Without databases the hour shown is empty.
TEST_F(MainFormBrowserGui, LoadingADatabaseHourAsksAboutTheFirstPlaylistsChangesFirst) {
  // Opened directly rather than through Open, because the database browsers need the additional
  // registration function.
  OpenMainForm(
      1, [](IConfiguration& ioConfig) { WriteConfig(ioConfig, "gui", "Playlist0", "SaveConfirmation", "on"); },
      [this] { RegisterBrowserClasses(*fPlayout->GetFactory(), RegisterDatabaseBrowserClasses); });
  ShowMainForm();
  TBaseBrowserForm* pane = nullptr;
  for (const Ref<IFactoryClass>& paneClass : fPlayout->GetFactory()->GetClasses(IBrowser::IID))
    if (paneClass->GetClassID() == "DatabasePlaylistBrowser")
      pane = Supports<IBrowserClass>(paneClass)->CreateInstanceDefault(Ref<IInstanceData>(fPlayout));
  ASSERT_TRUE(pane);
  Host().AddBrowser(pane);
  struct TCase {
    const char* Answer;
    int CountAfter;
  };
  // Cancel comes first and leaves the item in place, so the second pass starts with the same
  // changed playlist; No then lets the empty hour replace it, which takes the count from 1 to 0.
  for (const TCase& step : {TCase{"Cancel", 1}, TCase{"No", 0}}) {
    SCOPED_TRACE(step.Answer);
    if (Control(0).GetCount() == 0) Control(0).Add(CreateDummyPlaylistItem(Ref<IInstanceData>(fPlayout)));
    QString question;
    // Set up before the trigger, because a modal dialog keeps trigger() from returning until it is
    // answered.
    AnswerNextModal([&](QWidget* iDialog) {
      question = DialogText(iDialog);
      ClickButton(iDialog, step.Answer);
    });
    static_cast<TDatabasePlaylistBrowserForm*>(pane)->miLoad->trigger();
    Idle();
    EXPECT_TRUE(question.contains("Save changed playlist?")) << question.toStdString();
    EXPECT_EQ(Control(0).GetCount(), step.CountAfter);
  }
}

// At one and a half times the font every column of the station's window that does not stretch is
// at least as wide as its title: the playlist and each kind of browser the "Add" menu offers.
TEST_F(MainFormBrowserGui, AtOneAndAHalfTimesTheFontNoColumnTitleIsCut) {
  // The font belongs to the whole application, so the old one is kept and put back at the end for
  // the tests that follow in this process.
  const QFont normal = QApplication::font();
  QFont large = normal;
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  QApplication::setFont(large);
  Open();
  ShowMainForm();
  // Each kind of browser once: the entries before the presets' (a browser that asks for a folder
  // first is left out when its question is cancelled).
  QTimer cancelQuestions;
  // A browser's question blocks inside trigger(), but timers still fire in the dialog's event
  // loop, so this one can reject it from there.
  QObject::connect(&cancelQuestions, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  cancelQuestions.start(10);
  for (QAction* add : Host().AddMenu()->actions()) {
    // The mnemonic marker is removed first: "&Load Preset..." has to match as well.
    if (QString(add->text()).remove('&') == "Load Preset...") break;
    if (!add->isSeparator() && add->isEnabled()) add->trigger();
  }
  cancelQuestions.stop();
  Idle();
  int checked = 0;
  const auto checkVisibleHeaders = [&](const QString& iWhere) {
    for (QHeaderView* header : fForm->findChildren<QHeaderView*>()) {
      // Pages that are not current have hidden headers, which is why the loop below makes each
      // browser current before checking.
      if (!header->isVisible() || header->orientation() != Qt::Horizontal) continue;
      for (int section = 0; section < header->count(); ++section) {
        // The stretched last column is the last one on screen. Columns can be moved, so
        // logicalIndex translates that position into a section number.
        if (header->isSectionHidden(section) || header->sectionResizeMode(section) == QHeaderView::Stretch ||
            (header->stretchLastSection() && section == header->logicalIndex(header->count() - 1)))
          continue;
        ++checked;
        EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section))
            << iWhere.toStdString() << ": "
            << header->model()->headerData(section, Qt::Horizontal).toString().toStdString();
      }
    }
  };
  for (int browser = 0; browser < Host().GetCount(); ++browser) {
    Host().SetIndex(browser);
    Idle();
    checkVisibleHeaders(Host().GetBrowser(browser)->GetCaption());
  }
  QApplication::setFont(normal);
  // Without a single compared column the loops above would pass and prove nothing.
  EXPECT_GT(checked, 0);
}
