/*
 * Works the main window's commands from the outside, as toolbar buttons, menu entries, remote
 * commands and status bar double clicks, and checks the playlists, dialogs, files and log lines
 * that result. The fixture adds helpers that fill and read playlists by an index from zero, read
 * menus as lists of text and write library databases into the configuration. Configuration and
 * modules have to be in place when the window opens, and the answer to a dialog is set up before
 * the step that lets it appear. Tests that open the window more than once call TearDown and SetUp
 * in between, while the temporary folder and its files stay.
 */
#include "TMainFormGuiTest.h"
#include "ModalAnswer.h"
#include "GUI/Editors/TVTRecorderForm.h"
#include "modules/VoiceTracking/TVTModule.h"

#include "modules/Playout/GUI/TPlaybackForm.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "GUI/Editors/TMixEditorForm.h"
#include "GUI/TSystemLogViewerForm.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "Actions/TExecuteCommandAction.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Playlist/IActionList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/StandardActionListFiles.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/PlaylistImporters.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Base/EInterfaceCastError.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class MainFormCommandsGui : public TMainFormGuiTest {
protected:
  // The index counts from zero while the menus count from one, so View(1) belongs to "Playlist 2".
  // The reference is good until TearDown destroys the window.
  TPlaybackTreeView& View(int iPlaylist) {
    return *static_cast<TPlaybackForm*>(fForm->PlaylistWindow(iPlaylist))->TreeView();
  }
  // Gives the view the keyboard focus in the active window, as a click would.
  void FocusView(int iPlaylist) {
    // A widget has the keyboard focus only inside the active window, so activation comes first.
    // Both may take effect later, in the event loop, hence the wait.
    fForm->activateWindow();
    View(iPlaylist).setFocus();
    WaitFor([&] { return View(iPlaylist).hasFocus(); });
    ASSERT_TRUE(View(iPlaylist).hasFocus());
  }
  // Read from the playback control and not from the view, so it shows the content even where the
  // view has not caught up yet.
  QStringList Titles(int iPlaylist) {
    QStringList titles;
    for (int i = 0; i < Control(iPlaylist).GetCount(); ++i) titles.append(Control(iPlaylist).GetItem(i)->GetTitle());
    return titles;
  }
  void Fill(int iPlaylist, const QStringList& iTitles) {
    for (const QString& title : iTitles) Control(iPlaylist).Add(IndexItem(title, 20));
    // The rows of the view follow the playlist. Tests go on to set the cursor with
    // model()->index(1, 0), which would be an invalid index while the row is missing.
    WaitFor([&] { return View(iPlaylist).model()->rowCount() == Control(iPlaylist).GetCount(); });
  }
  // Compares the whole text, including the dots at its end. A miss is recorded as a test failure
  // and yields null. The button must have a menu: ToolbarMenu returns null for one that acts
  // directly, such as "tbNew" with a single playlist.
  QAction* MenuEntry(const QString& iButton, const QString& iText) {
    for (QAction* entry : fForm->ToolbarMenu(iButton)->actions())
      if (entry->text() == iText) return entry;
    ADD_FAILURE() << "no entry " << iText.toStdString() << " in " << iButton.toStdString();
    return nullptr;
  }
  // Separators become "-", so that an expected list also fixes where the groups end.
  QStringList MenuTexts(const QString& iButton) {
    QStringList texts;
    for (QAction* entry : fForm->ToolbarMenu(iButton)->actions())
      texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return texts;
  }
  // Finds the text anywhere in a line, so whatever the log puts in front of a message does not
  // matter.
  bool Logged(const QString& iStart) {
    for (const QString& line : LogLines())
      if (line.contains(iStart)) return true;
    return false;
  }
  // A library database as section "Database<iIndex>": a new library file unless iMissing (then it
  // never connects), and the extra keys given. The folder outlives the cases of a table: every
  // library has a file of its own.
  void WriteDatabase(IConfiguration& ioConfig, int iIndex, const QStringList& iKeys, bool iMissing = false) {
    const QString section = QString("Database%1").arg(iIndex);
    // The counter runs on over the calls of one test and is independent of iIndex: the first
    // library is lib1.trdb, the next lib2.trdb, even if both are written as section Database0 in
    // different cases.
    const QString file = TempPath(QString("lib%1.trdb").arg(++fLibraries));
    QString id = QStringLiteral("missing");
    if (!iMissing) {
      // Schema only, written without waiting for the disk: nothing here has to survive a crash.
      const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(file, QStringLiteral("OFF"), {});
      // The new schema's id goes into the configuration beside the file name, so the section
      // describes the library just created. The local reference to the connection ends with this
      // block, before the window opens the file.
      id = CreateDBSchema(*library, QStringLiteral("sqlite"));
    }
    WriteConfig(ioConfig, "database", section, "Type", "TrevalonDBLite");
    WriteConfig(ioConfig, "database", section, "DatabaseID", id);
    WriteConfig(ioConfig, "database", section, "Filename", file);
    WriteConfig(ioConfig, "database", section, "Synchronous", "OFF");
    // Splits at the first equals sign: "CustomCaption=Music" gives the key CustomCaption and the
    // value Music. Everything after that sign belongs to the value, further equals signs included.
    for (const QString& key : iKeys) WriteConfig(ioConfig, "database", section, key.section('=', 0, 0), key.section('=', 1));
  }
  // Each case starts without the databases of the one before.
  void OpenMainFormWithDatabases(const std::vector<QStringList>& iDatabases, bool iMissing = false) {
    QFile::remove(TempPath("config/database.ini"));
    // Each element becomes one section, numbered from Database0. An empty list of keys still makes
    // a database, with just the entries that WriteDatabase adds itself.
    OpenMainForm(1, [&](IConfiguration& ioConfig) {
      for (int i = 0; i < int(iDatabases.size()); ++i) WriteDatabase(ioConfig, i, iDatabases[std::size_t(i)], iMissing);
    });
    // A missing library is a start-up error, whose report opens once the window is up and the start
    // is idle: it is answered before anything else, so that it cannot take the place of a dialog the
    // test answers (on a loaded machine it came after the test's own steps had begun).
    const auto reported = std::make_shared<bool>(false);
    // The handler shares ownership of the flag, so it can still write to it if it runs after this
    // function has returned.
    if (iMissing)
      AnswerNextModal([reported](QWidget* iDialog) {
        *reported = DialogText(iDialog).contains("Error connecting to database");
        ClickButton(iDialog, "Continue");
      });
    ShowMainForm();
    if (iMissing) WaitFor([&] { return *reported; });
  }
  // The action and its toolbar entry have to be visible together; one of the two alone counts as
  // not shown.
  bool DatabaseButtonShown() {
    return fForm->Action(acDatabase)->isVisible() && fForm->ToolbarAction("tbDatabase")->isVisible();
  }

  int fLibraries = 0;
};

TEST_F(MainFormCommandsGui, PlaylistMenusNumberTheirEntriesOnlyWithSeveralPlaylists) {
  OpenMainForm(1);
  // With one playlist the button clears it directly, so there is no menu to read.
  EXPECT_EQ(fForm->ToolbarMenu("tbNew"), nullptr);
  EXPECT_EQ(MenuTexts("tbOpen"), QStringList({"Open Playlist...", "Open Default Playlist", "-"}));
  EXPECT_EQ(MenuTexts("tbSave"),
            QStringList({"Save Playlist", "Save Playlist as...", "Save Default Playlist", "-"}));
  TearDown();
  SetUp();
  OpenMainForm(2);
  EXPECT_EQ(MenuTexts("tbNew"), QStringList({"Clear Playlist 1...", "Clear Playlist 2..."}));
  EXPECT_EQ(MenuTexts("tbOpen"), QStringList({"Open Playlist 1...", "Open Default Playlist 1...", "-",
                                              "Open Playlist 2...", "Open Default Playlist 2...", "-"}));
  // Skips the first playlist's three entries and their separator, positions 0 to 3, and takes the
  // three entries of the second.
  EXPECT_EQ(MenuTexts("tbSave").mid(4, 3),
            QStringList({"Save Playlist 2", "Save Playlist 2 as...", "Save Default Playlist 2"}));
  EXPECT_EQ(MenuTexts("tbAbout"), QStringList({"Control Panel", "Lock Control Panel", "System Log", "Run Script...",
                                               "Generate Bug Report", "-", "-", "Check for Update", "-",
                                               "About Trevalon..."}));
}

// New with one playlist is the button itself; with several the entry's number picks the playlist.
TEST_F(MainFormCommandsGui, NewClearsThePlaylistItNamesAfterTheSaveQuestion) {
  // First and Second are the titles expected afterwards. Second is compared only in a case with
  // two playlists.
  struct TCase {
    int Playlists;
    const char* Answer;
    QStringList First;
    QStringList Second;
  };
  const TCase cases[] = {
      {1, "No", {}, {}},
      {1, "Cancel", {"a"}, {}},
      {2, "No", {"a"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Playlists << " " << c.Answer);
    // The question is switched on for every playlist of the case, so one raised for the wrong
    // playlist would appear too and be told apart by its text.
    OpenMainForm(c.Playlists, [&](IConfiguration& ioConfig) {
      for (int i = 0; i < c.Playlists; ++i)
        WriteConfig(ioConfig, "gui", QString("Playlist%1").arg(i), "SaveConfirmation", "on");
    });
    ShowMainForm();
    for (int i = 0; i < c.Playlists; ++i) Fill(i, {"a"});
    QString question;
    // Set up before the trigger: the question is modal, and trigger() returns only after it has
    // been answered.
    AnswerNextModal([&](QWidget* iDialog) {
      question = DialogText(iDialog);
      ClickButton(iDialog, c.Answer);
    });
    if (c.Playlists == 1)
      fForm->ToolbarAction("tbNew")->trigger();
    else
      MenuEntry("tbNew", "Clear Playlist 2...")->trigger();
    Idle();
    EXPECT_TRUE(question.contains(c.Playlists == 1 ? "Save changed playlist?" : "Save changed playlist 2?"))
        << question.toStdString();
    // With two playlists the first must keep its "a" whatever the answer, since the entry names
    // the second.
    EXPECT_EQ(Titles(0), c.Playlists == 1 ? c.First : QStringList({"a"}));
    if (c.Playlists == 2) {
      EXPECT_EQ(Titles(1), c.Second);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormCommandsGui, SaveOnUntitledContentGoesToSaveAs) {
  OpenMainForm(1);
  ShowMainForm();
  Fill(0, {"a"});
  bool chooserShown = false;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* chooser = qobject_cast<QFileDialog*>(iDialog);
    // A failed assertion here leaves just this handler, not the test; chooserShown then stays
    // false and the check after the trigger reports it.
    ASSERT_NE(chooser, nullptr);
    chooserShown = true;
    chooser->setDirectory(TempPath());
    // Types the name into the line edit that Qt's own file dialog names "fileNameEdit". A native
    // system dialog would have no such child.
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText("saved.trp");
    // QFileDialog makes accept() protected, while it is public in QDialog. The call through the
    // base still reaches the file dialog's version, because it is virtual.
    static_cast<QDialog*>(chooser)->accept();
  });
  MenuEntry("tbSave", "Save Playlist")->trigger();
  Idle();
  EXPECT_TRUE(chooserShown);
  EXPECT_TRUE(QFile::exists(TempPath("saved.trp")));
  // Filling the playlist was a local change; saving it under a name has to clear that mark.
  EXPECT_FALSE(Control(0).GetContentInfo()->GetStatusFlags().Contains(pcsfModifiedLocally));
}

// The browser's items always go to the first playlist; the keys held pick the place for ipAuto.
TEST_F(MainFormCommandsGui, BrowserItemsGoToTheFirstPlaylistWhereverTheFocusIs) {
  struct TCase {
    const char* Name;
    TInsertPosition Position;
    Qt::KeyboardModifiers Keys;
    QStringList Titles;
  };
  // The cursor is on row 1 of the first playlist, so without a key "new" lands between "a" and
  // "b". The last row holds Shift together with ipBottom and still expects the end: keys count for
  // ipAuto alone. Nothing is started here, and ipNext is then the top.
  const TCase cases[] = {
      {"Ctrl appends", ipAuto, Qt::ControlModifier, {"a", "b", "c", "new"}},
      {"Shift goes to the top", ipAuto, Qt::ShiftModifier, {"new", "a", "b", "c"}},
      {"Shift beats Ctrl", ipAuto, Qt::ShiftModifier | Qt::ControlModifier, {"new", "a", "b", "c"}},
      {"no key: before the cursor", ipAuto, Qt::NoModifier, {"a", "new", "b", "c"}},
      {"next to play", ipNext, Qt::NoModifier, {"new", "a", "b", "c"}},
      {"bottom", ipBottom, Qt::ShiftModifier, {"a", "b", "c", "new"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenMainForm(2);
    ShowMainForm();
    Fill(0, {"a", "b", "c"});
    Fill(1, {"x"});
    View(0).setCurrentIndex(View(0).model()->index(1, 0));
    // The focus goes to the other playlist on purpose; an insertion that followed it would turn up
    // in Titles(1).
    FocusView(1);
    const Ref<IPlaylist> dropped = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    dropped->Add(IndexItem("new", 20));
    fForm->InsertFromBrowser(nullptr, dropped, c.Position, c.Keys);
    EXPECT_EQ(Titles(0), c.Titles);
    EXPECT_EQ(Titles(1), QStringList({"x"}));
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormCommandsGui, ItemActionsAreEnabledOnlyWhileAPlaylistViewHasTheFocus) {
  OpenMainForm(2);
  ShowMainForm();
  // Another control of the window.
  auto* other = new QLineEdit(fForm.get());
  // A child created after its window was shown stays hidden until it is shown itself, and a hidden
  // widget cannot take the focus. The form is its parent and deletes it.
  other->show();
  fForm->activateWindow();
  other->setFocus();
  WaitFor([&] { return other->hasFocus(); });
  // UpdateActions is not called in this test, so the states have to follow the focus by
  // themselves.
  EXPECT_FALSE(fForm->Action(acDeleteItem)->isEnabled());
  EXPECT_FALSE(fForm->ToolbarAction("tbInsert")->isEnabled());
  EXPECT_EQ(fForm->FocusedTreeView(), nullptr);
  FocusView(1);
  EXPECT_EQ(fForm->FocusedTreeView(), &View(1));
  for (const TMainAction action : {acDeleteItem, acInsertFiles, acInsertPlaylist, acInsertContainer})
    EXPECT_TRUE(fForm->Action(action)->isEnabled()) << action;
  EXPECT_TRUE(fForm->ToolbarAction("tbDelete")->isEnabled());
  // Elsewhere the last view is remembered, its actions off.
  other->setFocus();
  WaitFor([&] { return other->hasFocus(); });
  // LastFocusedTreeView keeps its view after the focus has moved on, so it does not tell whether
  // the item actions are enabled.
  EXPECT_EQ(fForm->LastFocusedTreeView(), &View(1));
  EXPECT_FALSE(fForm->Action(acInsertFiles)->isEnabled());
}

TEST_F(MainFormCommandsGui, InsertFilesPutsTheChosenFilesBeforeTheCursorOfTheFocusedView) {
  OpenMainForm(2);
  ShowMainForm();
  Fill(1, {"a", "b"});
  // With the cursor on "b", row 1, the chosen file is expected at index 1 and "b" moves to index
  // 2.
  View(1).setCurrentIndex(View(1).model()->index(1, 0));
  FocusView(1);
  const QString folder = TempPath("audio");
  QDir().mkpath(folder);
  // Borrows the audio file behind a test item and gives it a name of its own in a folder of its
  // own, so the inserted path can be recognised.
  ASSERT_TRUE(QFile::copy(IndexItem("x", 20)->AsFile()->GetFilename(), folder + "/jingle.wav"));
  AnswerNextModal([&](QWidget* iDialog) {
    auto* chooser = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "Insert Files");
    chooser->setDirectory(folder);
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText("jingle.wav");
    static_cast<QDialog*>(chooser)->accept();
  });
  fForm->Action(acInsertFiles)->trigger();
  Idle();
  // Fatal, because the next line reads index 1 and needs the item to be there.
  ASSERT_EQ(Control(1).GetCount(), 3);
  EXPECT_EQ(Control(1).GetItem(1)->AsFile()->GetFilename(), folder + "/jingle.wav");
  EXPECT_EQ(Control(0).GetCount(), 0);
}

TEST_F(MainFormCommandsGui, TheCaptionShowsTheFirstPlaylistsContentAndTheInstanceName) {
  // Built from the program's own version function, so the expected captions stay right when the
  // version changes.
  const QString product = "Trevalon " + FormatProgramVersion(true, false);
  const QString file = TempPath("show.trp");
  struct TCase {
    const char* Name;
    QString FullCaption;
    QString InstanceName;
    bool FromFile;
    bool Modified;
    QString Caption;
  };
  // A change is marked only behind a file name, so both untitled rows expect the same caption. The
  // instance name goes in front of the product, and a full caption replaces everything, including
  // the mark.
  const TCase cases[] = {
      {"untitled", "", "", false, false, product + " - (Untitled)"},
      {"untitled, changed", "", "", false, true, product + " - (Untitled)"},
      {"file", "", "", true, false, product + " - " + file},
      {"file, changed", "", "", true, true, product + " - " + file + " (modified)"},
      {"instance name", "", "Studio B", true, true, "Studio B - " + product + " - " + file + " (modified)"},
      {"full caption", "On Air", "Studio B", true, true, "On Air"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file is written before the window opens and is not removed afterwards. As the folder
    // outlives a case, the cases without an instance name have to come before those with one.
    if (!c.InstanceName.isEmpty())
      WriteTempFile("config/Trevalon.ini", ("[Instance]\r\nName=" + c.InstanceName + "\r\n").toUtf8());
    OpenMainForm(1, [&](IConfiguration& ioConfig) {
      if (!c.FullCaption.isEmpty()) WriteConfig(ioConfig, "gui", "MainWindow", "FullCaption", c.FullCaption);
    });
    ShowMainForm();
    if (c.FromFile) {
      // Content is saved and then loaded again through an importer, which leaves the playlist tied
      // to a file and unchanged. Adding an item directly would count as a change.
      const Ref<IPlaylist> content = CreatePlaylist(Ref<IInstanceData>(fPlayout));
      content->Add(IndexItem("loaded", 20));
      SavePlaylistToFile(Ref<IInstanceData>(fPlayout), content, file);
      Control(0).ContentLoadFile(
          file, InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Ref<IInstanceData>(fPlayout), file)));
    }
    // Has to follow the load, so that the item counts as a change to the loaded file.
    if (c.Modified) Control(0).Add(IndexItem("added", 20));
    WaitFor([&] { return fForm->windowTitle() == c.Caption; });
    EXPECT_EQ(fForm->windowTitle(), c.Caption);
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormCommandsGui, TheBugReportIsWrittenToTheRootFolderAndItsPlaceShown) {
  for (const bool byCommand : {false, true}) {
    SCOPED_TRACE(byCommand ? "BUGREPORT" : "Generate Bug Report");
    // Exactly one report is expected below, and the one from the first pass would still be in the
    // folder.
    QDir(TempPath("bugreports")).removeRecursively();
    WriteTempFile("config/marker.txt", "mark");
    OpenMainForm(1);
    ShowMainForm();
    fPlayout->GetLogger()->SystemLog(lcWarning, "a line for the support team", false);
    // The logger files the line on its own thread: the report is asked for once the log holds it.
    WaitFor([&] {
      const Ref<ILogEntryList> entries = fPlayout->GetLogger()->GetEntries();
      // The entries can grow on the logger's thread, so they are held for reading while the loop
      // goes through them.
      TReadGuard guard(*entries);
      for (int i = 0; i < entries->GetCount(); ++i)
        if (entries->GetItem(i)->GetMessage() == "a line for the support team") return true;
      return false;
    });
    QString shown;
    AnswerNextModal([&](QWidget* iDialog) {
      shown = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    if (byCommand)
      fPlayout->GetRemoteController()->ExecuteCommand("BUGREPORT");
    else
      fForm->Action(acBugReport)->trigger();
    // The remote command may take effect only after ExecuteCommand has returned, so both ways wait
    // for the message instead of expecting it at once.
    WaitFor([&] { return !shown.isEmpty(); });
    const QStringList reports = QDir(TempPath("bugreports")).entryList({"bugreport-*.txt"}, QDir::Files);
    // Fatal, because the first name is used right below.
    ASSERT_EQ(reports.size(), 1);
    const QString path = TempPath("bugreports/" + reports[0]);
    EXPECT_EQ(shown, "Bug report saved as " + path);
    QFile report(path);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // The report lists the files with their sizes: marker.txt was written with "mark", four bytes,
    // hence the 4 between the tabs. The other parts cover the version, the modules and the log.
    for (const QString& part : {"Version: " + FormatProgramVersion(true, true), QString("TPlaylistModule"),
                                QString("marker.txt\t4\t"), QString("a line for the support team")})
      EXPECT_TRUE(text.contains(part)) << part.toStdString();
    Idle();
    EXPECT_TRUE(Logged("Bug report saved as " + path));
    TearDown();
    SetUp();
  }
}

// "VT OPEN" from a remote acts only for the user in front of the station's window; there it opens
// the recorder on the focused row and the next one, as the VT button does, and both show the open
// recorder again rather than a second one.
TEST_F(MainFormCommandsGui, VTOpenOpensTheRecorderOnlyFromTheActiveWindow) {
  // Set before OpenMainForm, so that the module is there when the playout starts and the window
  // gets its button.
  fMoreModuleClasses = {&TVTModule::ClassInfo()};
  OpenMainForm(1, {}, [this] {
    // The recording name is bound to kNoAudioDeviceID, so the test names no audio device of the
    // machine it runs on.
    fPlayout->GetDeviceConfig()->SetSingleAssignment(adtRecording, "VT_Mic", kNoAudioDeviceID);
    fPlayout->GetDeviceConfig()->UpdateDevices();
  });
  ShowMainForm();
  Fill(0, {"a", "b", "c"});
  View(0).setCurrentIndex(View(0).model()->index(1, 0));
  FocusView(0);
  EXPECT_TRUE(fForm->ToolbarAction("tbVoiceTracking")->isVisible());
  QWidget other;
  other.show();
  // Another window of the same program comes to the front, so the station's window is no longer
  // the active one although it is still open.
  other.activateWindow();
  WaitFor([&] { return other.isActiveWindow(); });
  ASSERT_TRUE(other.isActiveWindow());
  fPlayout->GetRemoteController()->ExecuteCommand("VT OPEN");
  // Serves as an end mark: once its message appears, the "VT OPEN" sent before it has had its
  // turn. Without it, a missing recorder could just mean that the command had not run yet.
  fPlayout->GetRemoteController()->ExecuteCommand("SHOWMESSAGE done");
  QString shown;
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  WaitFor([&] { return !shown.isEmpty(); });
  EXPECT_EQ(shown, "done");
  Idle();
  EXPECT_EQ(ActiveVTRecorder(), nullptr);
  fForm->activateWindow();
  WaitFor([&] { return fForm->isActiveWindow(); });
  // The recorder starts from the focused row, so the view needs the focus again and not just the
  // window.
  FocusView(0);
  fPlayout->GetRemoteController()->ExecuteCommand("VT OPEN");
  WaitFor([&] { return ActiveVTRecorder() != nullptr; });
  TVTRecorderForm* recorder = ActiveVTRecorder();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->isVisible());
  ASSERT_TRUE(recorder->ClonedItem(slotA) && recorder->ClonedItem(slotB));
  // The cursor was set to row 1, so slot A holds "b" and slot B the row after it, "c".
  EXPECT_EQ(recorder->ClonedItem(slotA)->GetTitle(), "b");
  EXPECT_EQ(recorder->ClonedItem(slotB)->GetTitle(), "c");
  // Hidden, not deleted, so the button has an existing recorder to bring back; the same pointer is
  // expected below.
  recorder->hide();
  FocusView(0);
  // Brings the action states in line with the focus that has just moved back.
  fForm->UpdateActions();
  fForm->ToolbarAction("tbVoiceTracking")->trigger();
  EXPECT_EQ(ActiveVTRecorder(), recorder);
  EXPECT_TRUE(recorder->isVisible());
  // The test deletes the recorder itself, while the station's window and its playlists still
  // exist.
  delete recorder;
}

TEST_F(MainFormCommandsGui, StatusBarDoubleClicksSwitchOnAirShowTheLogAndAdjustTheTime) {
  OpenMainForm(1);
  ShowMainForm();
  // Passes a point, the centre of the panel, and not its number: the form has to find the panel
  // from the position. Here 0 is the message panel, 1 the on-air state and 2 the clock.
  const auto doubleClick = [&](int iPanel) {
    fForm->StatusBarDoubleClick(fForm->StatusPanel(iPanel)->geometry().center());
    Idle();
  };
  // The starting state is read rather than assumed, and the expectations are its opposite:
  // starting off air, the panel must come to say "ON AIR".
  const bool onAir = fPlayout->GetOnAir();
  doubleClick(1);
  EXPECT_EQ(fPlayout->GetOnAir(), !onAir);
  // The state changes with the double click, while the text of the panel may follow later.
  WaitFor([&] { return fForm->StatusPanel(1)->text() == (onAir ? "OFF AIR" : "ON AIR"); });
  EXPECT_EQ(fForm->StatusPanel(1)->text(), onAir ? "OFF AIR" : "ON AIR");
  doubleClick(0);
  // The form classes have no meta-objects of their own: the log window is found by its type.
  const QList<QDialog*> dialogs = fForm->findChildren<QDialog*>();
  // Visibility is checked as well, since a log window that exists but is hidden would not count as
  // opened.
  EXPECT_TRUE(std::any_of(dialogs.begin(), dialogs.end(), [](QDialog* iDialog) {
    return dynamic_cast<TSystemLogViewerForm*>(iDialog) && iDialog->isVisible();
  }));
  // On the clock: "Adjust Internal Time", whose "Reset" removes a shift of the internal time.
  fPlayout->SetTimeCorrection(kOneMinute);
  QString title;
  AnswerNextModal([&](QWidget* iDialog) {
    title = iDialog->windowTitle();
    ClickButton(iDialog, "Reset");
  });
  // Returns after the handler has pressed "Reset", since the dialog is modal.
  doubleClick(2);
  EXPECT_EQ(title, "Adjust Internal Time");
  // The correction was set to one minute before the dialog opened, so zero shows that "Reset" took
  // effect.
  EXPECT_EQ(fPlayout->GetTimeCorrection(), 0);
  // The double clicks on the other two panels must not have switched the on-air state back.
  EXPECT_EQ(fPlayout->GetOnAir(), !onAir);
}

// The control panel asks for its password until it is given once; locking it asks again.
TEST_F(MainFormCommandsGui, TheControlPanelAsksForItsPasswordWhileLocked) {
  OpenMainForm(1, [](IConfiguration& ioConfig) {
    ioConfig.WritePassword("passwords", "Passwords", "Config", "secret");
  });
  ShowMainForm();
  EXPECT_TRUE(fForm->ControlPanelLocked());
  fForm->UpdateActions();
  EXPECT_FALSE(fForm->Action(acLockControlPanel)->isVisible());
  QStringList dialogs;
  // Prepares the whole chain of dialogs in advance. An empty password rejects the prompt and ends
  // there. Otherwise the password is entered, and the handler for the panel is set up before OK
  // opens it; that one in turn prepares the answer to the question about the changes before it
  // rejects the panel.
  const auto answer = [&](const QString& iPassword) {
    // The password is captured by copy, because the handler runs after this helper has returned
    // and its parameter is gone.
    AnswerNextModal([&, iPassword](QWidget* iDialog) {
      dialogs.append(iDialog->metaObject()->className() + QString(":") + iDialog->objectName());
      if (auto* edit = iDialog->findChild<QLineEdit*>(); edit && !iPassword.isEmpty()) {
        edit->setText(iPassword);
        AnswerNextModal([&](QWidget* iPanel) {
          dialogs.append(iPanel->objectName());
          // Cancel asks whether the changes go.
          AnswerNextModal([](QWidget* iQuestion) { ClickButton(iQuestion, "Yes"); });
          static_cast<QDialog*>(iPanel)->reject();
        });
        // Leaves before the reject() below, which is meant for the cancelled prompt alone.
        return ClickButton(iDialog, "OK");
      }
      static_cast<QDialog*>(iDialog)->reject();
    });
  };
  answer("");  // cancelled: no panel
  fForm->Action(acControlPanel)->trigger();
  // One entry means that the prompt appeared and no panel followed.
  EXPECT_EQ(dialogs.size(), 1);
  EXPECT_TRUE(fForm->ControlPanelLocked());
  dialogs.clear();
  answer("secret");
  fForm->Action(acControlPanel)->trigger();
  // Two entries are the prompt and the panel. The question about the changes is answered without
  // being recorded.
  EXPECT_EQ(dialogs.size(), 2) << dialogs.join('|').toStdString();
  EXPECT_FALSE(fForm->ControlPanelLocked());
  fForm->UpdateActions();
  EXPECT_TRUE(fForm->Action(acLockControlPanel)->isVisible());
  // Locking takes effect at once and needs no password; the panel then counts as locked again.
  fForm->Action(acLockControlPanel)->trigger();
  EXPECT_TRUE(fForm->ControlPanelLocked());
}

// The Actions menu lists the "Menu" actions, a separator for the dummy; a confirmed action runs.
TEST_F(MainFormCommandsGui, TheActionsMenuAsksBeforeAnActionThatWantsItAndRunsIt) {
  // The list is saved from the callback that runs during opening, so the window has the entry
  // without any reload in the test.
  OpenMainForm(1, {}, [&] {
    const Ref<IInstanceData> instance(fPlayout);
    const Ref<IActionList> list = CreateActionList(instance);
    const auto command = MakeRef<TExecuteCommandAction>(instance);
    command->SetCommand("SHOWMESSAGE from the menu");
    command->SetTitle("Greeting");
    // This option makes the action ask first; the question checked below depends on it.
    command->SetOptions(TActionOptions{aoConfirmationDialog});
    list->Add(command);
    SaveStandardActionList(instance, salMenu, list);
  });
  ShowMainForm();
  EXPECT_TRUE(fForm->ToolbarAction("tbActions")->isVisible());
  ASSERT_EQ(MenuTexts("tbActions"), QStringList({"Greeting"}));
  for (const char* reply : {"No", "Yes"}) {
    QString question;
    QString shown;
    AnswerNextModal([&, reply](QWidget* iDialog) {
      question = DialogText(iDialog);
      // The second handler is set up only for Yes. After No there is no message, and a waiting
      // handler could take the question of the next pass instead.
      if (QString(reply) == "Yes")
        AnswerNextModal([&](QWidget* iMessage) {
          shown = DialogText(iMessage);
          ClickButton(iMessage, "OK");
        });
      ClickButton(iDialog, reply);
    });
    MenuEntry("tbActions", "Greeting")->trigger();
    EXPECT_TRUE(question.contains("Run action \"")) << question.toStdString();
    if (QString(reply) == "Yes") {
      // The action's message may come after trigger() has returned, so it is waited for.
      WaitFor([&] { return !shown.isEmpty(); });
      EXPECT_EQ(shown, "from the menu");
    }
  }
}

// The Database button offers the enabled libraries that ask for it: one is the button itself,
// several are its menu in the list's order.
TEST_F(MainFormCommandsGui, TheDatabaseButtonOffersTheLibrariesThatAskForIt) {
  // Library sections are of the type "TrevalonDBLite", so the module for them is added before any
  // window opens.
  fMoreModuleClasses.push_back(&TDBLiteModule::ClassInfo());
  struct TCase {
    const char* Name;
    std::vector<QStringList> Databases;
    bool Shown;
    QStringList Menu;
  };
  // The second case has two libraries and still no button: one opts out of it and the other is
  // disabled. In the last case the middle one of three opts out, which leaves Music and Jingles.
  const TCase cases[] = {
      {"no database", {}, false, {}},
      {"button not asked for, or disabled",
       {{"CustomCaption=Music", "DatabaseButtonInPlayoutWindow=off"}, {"CustomCaption=Jingles", "Enabled=off"}},
       false,
       {}},
      {"one", {{"CustomCaption=Music"}}, true, {}},
      {"several",
       {{"CustomCaption=Music"}, {"CustomCaption=Archive", "DatabaseButtonInPlayoutWindow=off"}, {"CustomCaption=Jingles"}},
       true,
       {"Music", "Jingles"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenMainFormWithDatabases(c.Databases);
    EXPECT_EQ(DatabaseButtonShown(), c.Shown);
    QMenu* menu = fForm->ToolbarAction("tbDatabase")->menu();
    // A single library needs no menu although the button is shown, so the case "one" expects none.
    EXPECT_EQ(menu != nullptr, !c.Menu.isEmpty());
    if (menu) {
      EXPECT_EQ(MenuTexts("tbDatabase"), c.Menu);
    }
    TearDown();
    SetUp();
  }
}

// The Database button opens the database window of a connected library, and the same one again; a
// library that is not connected is refused first.
TEST_F(MainFormCommandsGui, TheDatabaseButtonOpensOneWindowPerConnectedLibrary) {
  // The window's list takes the item type colours of the core GUI module, as in the program.
  fMoreModuleClasses.push_back(&TCoreGUIModule::ClassInfo());
  fMoreModuleClasses.push_back(&TDBLiteModule::ClassInfo());
  // Counts visible windows by the start of their title, each adding 0 or 1. It looks through the
  // whole application, so a window left over from an earlier pass would be counted too.
  const auto databaseWindows = [] {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      count += window->isVisible() && window->windowTitle().startsWith("TrevalonDB - ");
    return count;
  };
  for (const bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    // One database without extra keys; the size check below confirms that there is exactly one.
    // The second argument asks for a missing library.
    OpenMainFormWithDatabases({{}}, !connected);
    ASSERT_TRUE(DatabaseButtonShown());
    ASSERT_EQ(fForm->ActiveDatabases().size(), 1u);
    // Makes sure of the starting point: with the wrong connection state the rest of the pass would
    // test the other case.
    ASSERT_EQ(fForm->ActiveDatabases()[0]->GetState() == dsConnected, connected)
        << fForm->ActiveDatabases()[0]->GetErrorMessage().toStdString();
    QString shown;
    // Set up only where a refusal is expected; the connected pass opens no message to answer.
    if (!connected)
      AnswerNextModal([&](QWidget* iDialog) {
        shown = DialogText(iDialog);
        ClickButton(iDialog, "OK");
      });
    fForm->ToolbarAction("tbDatabase")->trigger();
    // The second press must find the window of the first, so the count below stays at 1.
    if (connected) fForm->ToolbarAction("tbDatabase")->trigger();
    EXPECT_EQ(shown, connected ? "" : "The database is not connected.");
    Idle();
    EXPECT_EQ(databaseWindows(), connected ? 1 : 0);
    // This notice is what a missing database window would leave in the log.
    EXPECT_FALSE(Logged("Database window: not available in this version"));
    // TearDown comes before the count and SetUp after it, so the check sees the state right after
    // the playout window has gone.
    TearDown();
    // The windows go with the playout window.
    EXPECT_EQ(databaseWindows(), 0);
    SetUp();
  }
}

// Every message of the database list determines the libraries again.
TEST_F(MainFormCommandsGui, TheDatabaseButtonFollowsTheDatabaseList) {
  fMoreModuleClasses.push_back(&TDBLiteModule::ClassInfo());
  OpenMainFormWithDatabases({{"CustomCaption=Music"}});
  ASSERT_TRUE(DatabaseButtonShown());
  const Ref<IDatabaseList> databases = fPlayout->GetDatabases();
  IConfiguration& config = *fPlayout->GetConfig();
  // Written into the configuration of the running playout as a second section beside Database0,
  // without opening the window again.
  WriteDatabase(config, 1, {"CustomCaption=Jingles"});
  // Hands the list both sections as they now stand. The test does nothing to the button itself and
  // waits for its menu to follow.
  databases->SetConfig(config.ReadMultiSectionValues("database", "Database"));
  WaitFor([&] { return MenuTexts("tbDatabase").size() == 2; });
  EXPECT_EQ(MenuTexts("tbDatabase"), QStringList({"Music", "Jingles"}));
  EXPECT_NE(fForm->ToolbarAction("tbDatabase")->menu(), nullptr);
  // With no library left the button has to disappear, not just lose its menu.
  databases->Clear();
  WaitFor([&] { return !DatabaseButtonShown(); });
  EXPECT_FALSE(DatabaseButtonShown());
  EXPECT_TRUE(fForm->ActiveDatabases().empty());
}

// A window this version lacks says so in the status bar at once, also when the bar shows no
// warnings from the log.
TEST_F(MainFormCommandsGui, AMissingWindowSaysSoInTheStatusBar) {
  OpenMainForm(
      1, [&](IConfiguration& ioConfig) { WriteConfig(ioConfig, "gui", "LogStatusbar", "Warning", "off"); });
  ShowMainForm();
  // This fixture registers no browser classes, so the action has no window to open and takes the
  // path with the notice.
  fForm->Action(acBrowser)->trigger();
  // Checked without a wait, because the text has to be there as soon as the action returns. The
  // log line below may come later and is waited for.
  EXPECT_EQ(fForm->StatusPanel(0)->text(), "Browser: not available in this version");
  WaitFor([&] { return Logged("Browser: not available in this version"); });
  EXPECT_TRUE(Logged("Browser: not available in this version"));
}

// The playlist view's mix editor entries open the window's one mix editor on their items; the
// "Mix Editor" action hides a visible one and shows it again on the focused view's selection.
TEST_F(MainFormCommandsGui, TheMixEditorOpensOnTheViewsItems) {
  OpenMainForm(1);
  ShowMainForm();
  Fill(0, {"a", "b", "c"});
  auto& view = *static_cast<TPlaybackForm*>(fForm->PlaylistWindow(0))->TreeView();
  EXPECT_TRUE(fForm->ToolbarAction("tbMixEditor")->isVisible());
  // The pair holds the playlist's own items, not copies, so the editor can later be compared with
  // them by identity.
  const Ref<IPlaylist> pair = CreatePlaylist(Ref<IInstanceData>(fPlayout));
  pair->Add(Control(0).GetItem(0));
  pair->Add(Control(0).GetItem(1));
  view.OnMixEditor(pair, true);
  TMixEditorForm* editor = fForm->MixEditorForm();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  ASSERT_EQ(editor->Playlist()->GetCount(), 2);
  EXPECT_EQ(editor->Playlist()->GetItem(1), Control(0).GetItem(1)) << "the playlist's own items";
  fForm->UpdateActions();
  EXPECT_TRUE(fForm->Action(acMixEditor)->isChecked());
  // On a visible editor the action hides it. The pointer stays valid, because the same editor is
  // shown again below.
  fForm->Action(acMixEditor)->trigger();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(editor->Playlist()->GetCount(), 0) << "closed, it lets go of the items";
  FocusView(0);
  // All three rows are selected in the focused view, so the editor must return with three items
  // and not with the earlier pair.
  view.selectAll();
  fForm->Action(acMixEditor)->trigger();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Playlist()->GetCount(), 3);
  editor->close();
}
