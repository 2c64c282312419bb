/*
 * Operates the pages for item colours, default directories, standard actions and databases through
 * their widgets and compares the outcome with the INI files and objects behind them. Start() takes
 * the modules and the INI text a test needs, Open() gives the page, and SaveAll() or the page's
 * own Save() stores its state, which File() then reads back. Colour dialogs, message boxes and
 * context menus hold up the call that opens them, so the helpers arrange the answer before the
 * triggering event is sent.
 */
#include "ModalAnswer.h"
#include "TConfigPageTest.h"
#include "TTestDatabase.h"

#include "modules/CoreGUI/ConfigPages/TDatabasesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TDefaultDirectoriesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFolderEditLink.h"
#include "modules/CoreGUI/ConfigPages/TItemTypeColorsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TStandardActionsConfigPageForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/TBaseListTreeView.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IActionList.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <stdexcept>

namespace {

// sendEvent delivers at once and returns when the handler is done. If the click opens a modal
// dialog, this function returns only after that has been answered.
void ClickPanel(QWidget& ioPanel) {
  const QPoint at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, ioPanel.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&ioPanel, &press);
  // The button is named as the cause, but the set of buttons still held is empty, as in a real
  // release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, ioPanel.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(&ioPanel, &release);
}

// Opens the panel's context menu and chooses the entry with that text once the menu shows.
void ChooseFromContextMenu(QWidget& ioPanel, const QString& iEntry) {
  // The open menu runs an event loop of its own inside sendEvent below, and the timer fires in
  // that loop. It therefore has to be started before the event is sent.
  auto* timer = new QTimer(QApplication::instance());
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, iEntry] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // No menu is up yet, so the timer goes on and looks again at the next tick.
    if (!menu) return;
    // Stopped before the action is triggered: the action may run events itself, and a further tick
    // would choose the entry a second time.
    timer->stop();
    timer->deleteLater();
    for (QAction* action : menu->actions())
      if (action->text() == iEntry) action->trigger();
    // trigger() does not close the menu. Closing it ends its event loop, also when no entry had
    // the text, so the waiting sendEvent can return.
    menu->close();
  });
  timer->start();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), ioPanel.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&ioPanel, &event);
}

void AnswerColorDialog(const QColor& iColor, bool iAccept) {
  // The captures are copies because the answer runs after this function has returned. The colour
  // is set before a rejection too, so a cancelled dialog really has a different colour to discard.
  AnswerNextModal([iColor, iAccept](QWidget* iDialog) {
    auto* dialog = qobject_cast<QColorDialog*>(iDialog);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(iColor);
    iAccept ? dialog->accept() : dialog->reject();
  });
}

// Stops after 1000 rounds, so a condition that never comes true gives false and does not hang the
// test. The last call also takes in what the final round changed.
template <class TCondition>
bool WaitFor(TCondition iCondition) {
  // Events only: the state comes from the event loop, not from time passing.
  for (int round = 0; round < 1000 && !iCondition(); ++round) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return iCondition();
}

}  // namespace

class ListConfigPagesGui : public TConfigPageTest {
protected:
  // Asks the loaded modules in turn for the interface and returns the first that has it, or an
  // empty reference. A test that uses the result directly has to start with TCoreGUIModule.
  Ref<ICoreGUIModule> CoreGUI() {
    const Ref<IModuleList> modules = fInstance->GetModules();
    for (int i = 0; i < modules->GetCount(); ++i)
      if (const Ref<ICoreGUIModule> module = Supports<ICoreGUIModule>(modules->GetItem(i))) return module;
    return {};
  }
};

TEST_F(ListConfigPagesGui, AFreshConfigurationHas32PanelsWithoutColourAndWrites32EmptyKeys) {
  Start({&TCoreGUIModule::ClassInfo()});
  auto& page = Open<TItemTypeColorsConfigPageForm>(true);
  for (int type = 0; type < 32; ++type) EXPECT_EQ(page.GetColor(type), clNone) << type;
  EXPECT_EQ(page.pnlColors[1]->findChild<QLabel*>()->text(), "Music");
  SaveAll();
  const TMemIniFile gui = File("gui");
  QStringList expected;
  // A type without a colour is written as its key with nothing after the equals sign. Comparing
  // whole lists also fixes the order of the keys and rules out further ones.
  for (int type = 0; type < 32; ++type) expected.append(TEnum<TPlaylistItemType>::ToKey(TPlaylistItemType(type)) + "=");
  EXPECT_EQ(gui.SectionLines("ItemTypeColors"), expected);
}

TEST_F(ListConfigPagesGui, ACancelledColourDialogKeepsTheColourAndNoColorTakesItAway) {
  Start({&TCoreGUIModule::ClassInfo()}, {{"gui", "[ItemTypeColors]\nNews=#FF0000\n"}});
  auto& page = Open<TItemTypeColorsConfigPageForm>(true);
  // TColor keeps red in its lowest byte: the stored #FF0000 becomes 0x0000FF, and the pure blue
  // chosen below becomes 0xFF0000.
  ASSERT_EQ(page.GetColor(int(pitNews)), TColor(0x0000FF));
  AnswerColorDialog(Qt::green, false);
  ClickPanel(*page.pnlColors[std::size_t(pitNews)]);
  EXPECT_EQ(page.GetColor(int(pitNews)), TColor(0x0000FF));
  AnswerColorDialog(QColor(0, 0, 255), true);
  ClickPanel(*page.pnlColors[std::size_t(pitMusic)]);
  EXPECT_EQ(page.GetColor(int(pitMusic)), TColor(0xFF0000));
  ChooseFromContextMenu(*page.pnlColors[std::size_t(pitNews)], "No color");
  EXPECT_EQ(page.GetColor(int(pitNews)), clNone);
  page.Save();
  // Read from the module and not from the page, to show that saving hands the colours on to their
  // user.
  const TPlaylistItemTypeColorArray colors = CoreGUI()->GetItemTypeColors();
  EXPECT_EQ(colors[std::size_t(pitMusic)], TColor(0xFF0000));
  EXPECT_EQ(colors[std::size_t(pitNews)], clNone);
}

TEST_F(ListConfigPagesGui, AFolderTypedIntoTheEditorIsStoredAsTyped) {
  Start({}, {{"defaultdirectories", "[DefaultDirectories]\nInsertFiles=/music\n"}});
  auto& page = Open<TDefaultDirectoriesConfigPageForm>();
  page.show();
  // Only one folder is stored, yet all 19 rows are shown.
  ASSERT_EQ(page.tvDirectories->topLevelItemCount(), 19);
  EXPECT_EQ(page.tvDirectories->topLevelItem(6)->text(0), "InsertFiles");
  EXPECT_EQ(page.tvDirectories->topLevelItem(6)->text(1), "/music");
  page.tvDirectories->setCurrentItem(page.tvDirectories->topLevelItem(18));
  // The editor for the chosen row is created through the event loop, so it is not there yet when
  // setCurrentItem returns.
  ASSERT_TRUE(WaitFor([&] { return page.fEditLink->Editor() != nullptr; }));
  auto* edit = page.fEditLink->Editor()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText("/no/such/folder");
  // The editor is still open and nothing has confirmed its text, so saving has to fetch it from
  // there. The folder does not exist and is stored all the same.
  SaveAll();
  const TMemIniFile file = File("defaultdirectories");
  const QStringList lines = file.SectionLines("DefaultDirectories");
  ASSERT_EQ(lines.size(), 19);
  EXPECT_EQ(Value(file, "DefaultDirectories", "AddDirectoryBrowser"), "");
  EXPECT_EQ(Value(file, "DefaultDirectories", "InsertFiles"), "/music");
  EXPECT_EQ(Value(file, "DefaultDirectories", "FileRecorder"), "/no/such/folder");
}

TEST_F(ListConfigPagesGui, SavingTheStandardActionsRewritesAllTenFiles) {
  Start({&TCoreModule::ClassInfo()});
  auto& page = Open<TStandardActionsConfigPageForm>(true);
  ASSERT_EQ(page.cbList->count(), 10);
  EXPECT_EQ(page.cbList->itemText(3), "When playlist runs empty during automation");
  // The editor works on the very list object the page holds for the chosen kind, which the change
  // to entry 4 confirms.
  EXPECT_EQ(page.fEditor->ActionList(), page.List(0));
  page.cbList->setCurrentIndex(4);
  EXPECT_EQ(page.fEditor->ActionList(), page.List(4));
  page.Save();
  for (int kind = 0; kind < 10; ++kind) {
    const QString file = StandardActionListFilename(fInstance->GetConfigFolder(), TStandardActionList(kind));
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
  }
  // The names above come from the same function the program can use, so one is also checked as
  // literal text.
  EXPECT_TRUE(QFile::exists(TempPath("config/ExtPFLOffActions.tra")));
}

TEST_F(ListConfigPagesGui, ADatabaseTestConnectsAndAlwaysLeavesTheDatabaseDisconnected) {
  struct TCase {
    QString Outcome;
    bool Raises;
  };
  // The text scripts the next connection attempt: "ok" lets it succeed, the other one makes it
  // fail with an error.
  const TCase cases[] = {{"ok", false}, {"Connection refused", true}};
  Start({&TCoreModule::ClassInfo()});
  const Ref<IDatabaseList> databases = fInstance->GetDatabases();
  ASSERT_TRUE(databases);
  const Ref<TTestDatabase> database = MakeRef<TTestDatabase>(fInstance);
  databases->Add(database);
  auto& page = Open<TDatabasesConfigPageForm>(true);
  // Without a selected row there is nothing to test, so the action is disabled until index 0 is
  // chosen.
  EXPECT_FALSE(page.acTest->isEnabled());
  page.TreeView()->setCurrentIndex(page.TreeView()->model()->index(0, 0));
  EXPECT_TRUE(page.acTest->isEnabled());
  for (const TCase& test : cases) {
    database->ScriptConnects({test.Outcome});
    QString shown;
    if (test.Raises) {
      // The error passes out of acTestExecute. No dialog is answered in this case, and shown stays
      // empty for the check below.
      EXPECT_THROW(page.acTestExecute(), std::exception);
    } else {
      AnswerNextModal([&](QWidget* iDialog) {
        shown = DialogText(iDialog);
        ClickButton(iDialog, "OK");
      });
      EXPECT_NO_THROW(page.acTestExecute());
    }
    // Holds for both outcomes: a successful test closes its connection again as well.
    EXPECT_EQ(database->GetState(), dsDisconnected) << test.Outcome.toStdString();
    EXPECT_FALSE(database->GetActive());
    EXPECT_EQ(shown.contains("Database connection OK!"), !test.Raises) << shown.toStdString();
  }
  SaveAll();
  const TMemIniFile file = File("database");
  EXPECT_EQ(Value(file, "Database0", "Type"), "TestDB");
  // Sections are numbered from 0, so a single database must not produce a Database1.
  EXPECT_FALSE(file.SectionExists("Database1"));
}

TEST_F(ListConfigPagesGui, WithoutADatabaseListTheDatabasesPageSaysSoAndWritesNothing) {
  // Started without modules, the instance has no database list, although the INI file names a
  // database.
  Start({}, {{"database", "[Database0]\nType=Other\n"}});
  ASSERT_FALSE(fInstance->GetDatabases());
  auto& page = Open<TDatabasesConfigPageForm>(true);
  const auto* notice = page.findChild<QLabel*>("lblNotAvailable");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "Database access is not available.");
  EXPECT_FALSE(page.acTest->isEnabled());
  EXPECT_FALSE(page.acAdd->isEnabled());
  SaveAll();
  // The stored section survives: having no list must not be saved as an empty one.
  EXPECT_EQ(File("database").SectionLines("Database0"), QStringList{"Type=Other"});
}
