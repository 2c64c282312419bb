/*
 * Drives a whole playout main window and checks its layout, toolbar, default playlists, start-up
 * and shutdown lists, and the questions it asks before closing. Typically a test hands
 * OpenMainForm the number of playlists, a callback that writes configuration and, where files or
 * devices must be in place first, a second callback; it then shows the window and works through
 * Control, buttons or toolbar actions. Tables that open a window per row call TearDown and SetUp
 * after it, so that the next row gets a newly set-up fixture. Handlers for modal dialogs are armed
 * beforehand, because whatever opens such a dialog blocks until it is answered.
 */
#include "TMainFormGuiTest.h"
#include "ModalAnswer.h"

#include "support/AudioFixtures.h"

#include "Actions/TFileActions.h"
#include "modules/Playout/GUI/MainFormSettings.h"
#include "modules/Playout/GUI/TBasePlayoutMainWindow.h"
#include "modules/Playout/GUI/TAutoMainForm.h"
#include "modules/Playout/GUI/TPlaybackForm.h"
#include "modules/Playout/GUI/TProgressPanel.h"
#include "Playlist/IActionList.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "GUI/SkinCategory.h"
#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/StandardActionListFiles.h"
#include "modules/Playout/IPlaylistContentInfo.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Objects/TUpdateObject.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/PlaylistImporters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>

#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

namespace {

// A sound card the station assigns; nothing is played on it.
class TStudioDevice final : public TUpdateObject, public virtual IPlaybackDevice {
public:
  using TUpdateObject::TUpdateObject;
  // The audio configuration assigns the device by this ID, while the status bar text is expected
  // to hold the display name. The two strings differ, so a message built from the ID would not
  // match.
  QString GetID() override { return QStringLiteral("STUDIO"); }
  QString GetDisplayName() override { return QStringLiteral("Studio card"); }
  QString GetSummary() override { return GetDisplayName(); }
  QString GetDeviceClass() override { return QStringLiteral("ALSA"); }
  bool IsMuted() override { return false; }
};

}  // namespace

class MainFormGui : public TMainFormGuiTest {
protected:
  // The cast is not checked at run time: it holds as long as the playlist windows are
  // TPlaybackForm objects.
  TALGraphicButton& PlaylistButton(int iPlaylist, TControlBarButton2 iButton) {
    return static_cast<TPlaybackForm*>(fForm->PlaylistWindow(iPlaylist))->ControlBar().GetButton(iButton);
  }
};

TEST_F(MainFormGui, PlaylistsShareTheirAreaEquallyAtEveryResize) {
  struct TCase {
    int Playlists;
    bool SideBySide;
    int Extent;
    std::vector<int> Sizes;
  };
  // Each playlist but the last gets Extent / Playlists - 2, and the last takes what remains after
  // 2 pixels between neighbours. For 3 in 900 that is 300 - 2 = 298 twice, then 900 - 596 - 4 =
  // 300; for 2 in 601 it is 298, then 601 - 298 - 2 = 301. A single playlist has no neighbour and
  // fills the whole extent.
  const TCase cases[] = {
      {3, true, 900, {298, 298, 300}},
      {3, false, 900, {298, 298, 300}},
      {2, true, 601, {298, 301}},
      {1, true, 900, {900}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Playlists << (c.SideBySide ? " side by side " : " stacked ") << c.Extent);
    OpenMainForm(c.Playlists, [&](IConfiguration& ioConfig) {
      WriteConfig(ioConfig, "gui", "MainWindow", "PlaylistsSideBySide", c.SideBySide ? "on" : "off");
    });
    // Qt delivers a resize event at once only to a visible widget, so the window has to be shown
    // before the area is resized and measured.
    ShowMainForm();
    QSplitter* area = fForm->PlaylistArea();
    // A splitter dragged elsewhere is set back by the next resize.
    if (c.Playlists > 1) area->setSizes(QList<int>(c.Playlists, 10));
    // Only the extent along the splitter's direction matters; the 500 across it is the same for
    // each case.
    area->resize(c.SideBySide ? QSize(c.Extent, 500) : QSize(500, c.Extent));
    std::vector<int> sizes;
    for (int i = 0; i < c.Playlists; ++i) {
      const QWidget* window = fForm->PlaylistWindow(i);
      sizes.push_back(c.SideBySide ? window->width() : window->height());
    }
    EXPECT_EQ(sizes, c.Sizes);
    EXPECT_EQ(fForm->PlayerCount(), 2 * c.Playlists);
    TearDown();
    SetUp();
  }
}

// The file is written before the window exists, read when it is shown and written again when it is
// destroyed. Closing in the middle of the read must therefore neither save a partly filled
// playlist over the file nor replace a file that could not be read.
TEST_F(MainFormGui, TheDefaultPlaylistIsReadBesideTheWindowAndTakenOverWhole) {
  struct TCase {
    const char* Name;
    bool Readable;
    // The window closes at once after its first show, while the file may still be read.
    bool CloseAtOnce;
    // Compared only in the case that stays open until the file is read; the other two are judged
    // by what the file holds afterwards.
    int Entries;
  };
  const TCase cases[] = {
      {"read", true, false, 3},
      {"closed while read", true, true, 3},
      // (Read to the end, an unreadable file would bring the modal report of start-up errors.)
      {"unreadable, closed while read", false, true, 0},
  };
  const QString file = TempPath("config/default0.trp");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray written;
    OpenMainForm(1, {}, [&] {
      if (!c.Readable) {
        // The XML breaks off inside a tag, so no parser can accept it as a complete document.
        WriteTempFile("config/default0.trp", "<Playlist><Item");
      } else {
        const Ref<IPlaylist> content = CreatePlaylist(Ref<IInstanceData>(fPlayout));
        for (const char* title : {"alpha", "beta", "gamma"}) content->Add(IndexItem(title, 20));
        SavePlaylistToFile(Ref<IInstanceData>(fPlayout), content, file);
      }
      // The bytes are read back from disk, so the later comparison also works for content whose
      // exact form the test does not know. A failing ASSERT in here leaves the lambda, not the
      // test.
      QFile stored(file);
      ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
      written = stored.readAll();
    });
    // Nothing serves the event loop between this show and the reset below unless the case calls
    // Idle, which is what lets the close overtake the read.
    fForm->show();
    if (!c.CloseAtOnce) {
      Idle();
      EXPECT_FALSE(fForm->LoadingDefaultPlaylists());
      EXPECT_EQ(Control().GetCount(), c.Entries);
    }
    // Destroying the form is what saves the default playlist, so the file must not be examined
    // before this.
    fForm.reset();
    // Saved with all it held, or, unreadable, kept as it was.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray after = saved.readAll();
    if (c.Readable) {
      for (const char* title : {"alpha", "beta", "gamma"}) EXPECT_TRUE(after.contains(title)) << title;
    } else {
      EXPECT_EQ(after, written);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormGui, WithoutPlaylistsNeitherAreaIsShownAndNewIsHidden) {
  OpenMainForm(0);
  ShowMainForm();
  EXPECT_FALSE(fForm->PlaylistArea()->isVisible());
  EXPECT_FALSE(fForm->PlayerRow()->isVisible());
  // This asks the action for its own visible flag, not whether its button can be seen on screen.
  EXPECT_FALSE(fForm->ToolbarAction("tbNew")->isVisible());
}

TEST_F(MainFormGui, TheProgressBarIsCreatedOnlyWhenEnabledAndSitsUnderThePlaylists) {
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "enabled" : "not configured");
    OpenMainForm(2, [&](IConfiguration& ioConfig) {
      if (enabled) WriteConfig(ioConfig, "gui", "ProgressBar", "Enabled", "on");
    });
    ShowMainForm();
    QWidget* bar = fForm->ProgressPanel();
    // An ASSERT, because the checks below dereference the bar: a missing one has to end the test
    // here.
    ASSERT_EQ(bar != nullptr, enabled);
    if (enabled) {
      // Both widgets must have the same parent for the positions below to be comparable, since y()
      // and geometry() are relative to it.
      EXPECT_EQ(bar->parentWidget(), fForm->PlaylistArea()->parentWidget());
      // QRect::bottom() is top + height - 1: an area at 0 with height 100 has its bottom at 99,
      // and a bar right under it starts at 100. The check would still accept a bar starting at 99.
      EXPECT_GE(bar->y(), fForm->PlaylistArea()->geometry().bottom());
      EXPECT_EQ(bar->width(), fForm->PlaylistArea()->width());
    }
    TearDown();
    SetUp();
  }
}

// "on" does not force a button to appear: one with nothing behind it stays hidden, as the first
// three rows show, while "off" hides it in any case.
TEST_F(MainFormGui, ShowKeysOnlyHideButtons) {
  struct TCase {
    const char* Key;
    const char* Value;
    const char* Button;
    bool Visible;
  };
  const TCase cases[] = {
      {"ShowCartwall", "on", "tbCartwall", false},  // no cartwall: nothing to show
      {"ShowActions", "on", "tbActions", false},    // no menu actions
      {"ShowTools", "on", "tbTools", false},        // no tool windows
      {"ShowEvents", "on", "tbEvents", true},
      {"ShowEvents", "off", "tbEvents", false},
      {"ShowSave", "off", "tbSave", false},
      {"ShowAbout", "off", "tbAbout", false},
      {"ShowAbout", "on", "tbAbout", true},
  };
  // Names the configuration category from which the Toolbar keys are to be read, the same one the
  // rows write to. It is set once and has to outlast the TearDown and SetUp between rows.
  SetSkinCategory("skin");
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Key << "=" << c.Value);
    OpenMainForm(1, [&](IConfiguration& ioConfig) { WriteConfig(ioConfig, "skin", "Toolbar", c.Key, c.Value); });
    // The action's visible flag does not depend on the window being on screen, so the form is not
    // shown here.
    EXPECT_EQ(fForm->ToolbarAction(c.Button)->isVisible(), c.Visible);
    TearDown();
    SetUp();
  }
}

TEST_F(MainFormGui, MonitorPicksTheLastScreenAtMostAndNoneBelowOne) {
  struct TCase {
    int Configured;
    int Screens;
    int Monitor;
  };
  // Monitors count from 1, and 0 stands for none. 5 of 2 is cut down to 2, 3 of 1 to 1, and both 0
  // and -1 give 0.
  for (const TCase& c : {TCase{5, 2, 2}, TCase{2, 2, 2}, TCase{1, 2, 1}, TCase{0, 2, 0}, TCase{-1, 2, 0},
                         TCase{3, 1, 1}})
    EXPECT_EQ(EffectiveMonitor(c.Configured, c.Screens), c.Monitor) << c.Configured << " of " << c.Screens;
}

// The stand-in's buttons drive the real playback control on the no-audio output.
TEST_F(MainFormGui, AutoAndPlayStartTheFirstItemAndCloseAsksOnlyWhilePlaying) {
  // The playlist changes as it plays; its save question has a test of its own.
  OpenMainForm(1, [](IConfiguration& ioConfig) { WriteConfig(ioConfig, "gui", "Playlist0", "SaveConfirmation", "off"); });
  // The first show loads the default playlists: the items come after it, or it would replace them.
  ShowMainForm();
  Control(0).Add(IndexItem("first", 20));
  Control(0).Add(IndexItem("second", 20));
  Idle();
  // The view takes the playlist's changes through the window's event loop: serve it until they came.
  const auto rows = [&] {
    return static_cast<TPlaybackForm*>(fForm->PlaylistWindow(0))->TreeView()->model()->rowCount();
  };
  // The result of the wait is checked separately on the next line, so a view that never catches up
  // fails with its actual row count.
  WaitFor([&] { return rows() == 2; });
  EXPECT_EQ(rows(), 2);
  // AUTO is switched on first and confirmed, so that PLAY starts the list under automation.
  PlaylistButton(0, cbbAuto).click();
  Idle();
  ASSERT_TRUE(Control(0).GetAutomation());
  PlaylistButton(0, cbbPlay).click();
  Play(200);
  // Holding the reference lets the test follow this one player through the close questions and the
  // fade-out.
  const Ref<IPlaylistPlayerControl> player = Control(0).GetPlayer(0);
  ASSERT_EQ(player->GetState(), psPlaying);
  EXPECT_EQ(player->GetItem()->GetTitle(), "first");

  struct TCase {
    const char* Answer;  // nullptr: no question
    bool Allowed;
  };
  // CloseQuery only reports whether closing is allowed and leaves the window open, so both answers
  // can be tried on the same form while the item plays on.
  for (const TCase& c : {TCase{"No", false}, TCase{"Yes", true}}) {
    QString question;
    AnswerNextModal([&](QWidget* iDialog) {
      // The text is taken before the click, since the click ends the dialog.
      question = DialogText(iDialog);
      ClickButton(iDialog, c.Answer);
    });
    EXPECT_EQ(fForm->CloseQuery(), c.Allowed) << c.Answer;
    EXPECT_TRUE(question.contains("At least one player is playing. Exit anyway?")) << question.toStdString();
  }
  EXPECT_EQ(player->GetState(), psPlaying);

  // STOP fades the player out; the clock runs on until it has.
  PlaylistButton(0, cbbStop).click();
  // The loop is bounded: after 300 steps of Play(100) it gives up, and the two ASSERTs below
  // report a fade that never ended instead of the test hanging.
  for (int step = 0; step < 300 && (player->GetState() == psPlaying || player->GetState() == psFading); ++step)
    Play(100);
  ASSERT_NE(player->GetState(), psPlaying);
  ASSERT_NE(player->GetState(), psFading);
  // Nothing plays: the close goes ahead without a question.
  EXPECT_TRUE(fForm->CloseQuery());
}

TEST_F(MainFormGui, BrokenStartupAndShutdownListsAreLoggedAndEndNothing) {
  OpenMainForm(1);
  // Both lists are spoiled after the form is made but before it is shown. Each QFile closes at the
  // end of its pass, which puts the text on disk before anything reads it.
  for (const TStandardActionList kind : {salStartup, salShutdown}) {
    QFile file(StandardActionListFilename(fPlayout->GetConfigFolder(), kind));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<not an action list");
  }
  bool reported = false;
  // The start-up error is reported in a modal dialog, so its handler has to be waiting before the
  // window is shown.
  AnswerNextModal([&](QWidget* iDialog) {
    reported = true;
    ClickButton(iDialog, "Continue");
  });
  ShowMainForm();
  WaitFor([&] { return reported; });
  EXPECT_TRUE(reported);
  // The text here shows that the window finished its start despite the broken list.
  EXPECT_EQ(fForm->StatusPanel(1)->text(), fPlayout->GetOnAir() ? "ON AIR" : "OFF AIR");
  // The shutdown list is run as the window goes, so its error can be counted only after this.
  fForm.reset();
  Idle();
  int errors = 0;
  for (const QString& line : LogLines())
    if (line.startsWith("Error:Error in action list ")) ++errors;
  // One error for the start-up list and one for the shutdown list.
  EXPECT_EQ(errors, 2) << LogLines().join('\n').toStdString();
}

// What waits for the start (notification scripts) finds the station as the user's start-up list
// left it: the start is announced once, after the list ran.
TEST_F(MainFormGui, TheStartIsAnnouncedOnceAfterTheStartupList) {
  OpenMainForm(1, {}, [&] {
    const Ref<IInstanceData> instance(fPlayout);
    const Ref<IActionList> list = CreateActionList(instance);
    const auto insert = MakeRef<TInsertFileAction>(instance);
    // The list holds a single action that inserts one file into playlist 0, so a count of 1 at the
    // announcement means the list had already run.
    insert->SetFilename(IndexWavPath(int(kRate), 5));
    insert->SetPlaylist(0);
    list->Add(insert);
    SaveStandardActionList(instance, salStartup, list);
  });
  TRecordingObserver announcements{Ref<IInstanceData>(fPlayout)};
  // -1 means not announced yet, which keeps an announcement that found an empty playlist (0) apart
  // from none at all. It is atomic so that the handler may run on another thread than the one
  // waiting.
  std::atomic<int> itemsAtStart{-1};
  announcements.SetOnMessage([&](const TRecordedMessage& iMessage) {
    if (iMessage.MessageType == "INSTANCE_STARTUP") itemsAtStart = Control(0).GetCount();
  });
  // The observer is added before the window is shown, or it could miss the announcement.
  fPlayout->AddObserver(announcements.Handle());
  ShowMainForm();
  WaitFor([&] { return itemsAtStart >= 0; });
  EXPECT_EQ(itemsAtStart, 1);
  fForm.reset();
  Idle();
  // Removed after the form is gone, so that the shutdown message is recorded too, and before the
  // locals that the handler refers to go out of scope.
  fPlayout->RemoveObserver(announcements.Handle());
  const std::vector<QString> types = announcements.MessageTypes();
  EXPECT_EQ(std::count(types.begin(), types.end(), "INSTANCE_STARTUP"), 1);
  const auto shutdown = std::find(types.begin(), types.end(), "INSTANCE_SHUTDOWN");
  ASSERT_NE(shutdown, types.end());
  // Comparing positions in the vector gives the order of arrival. Were the start-up message
  // missing, find would return end(), which is not before shutdown, and the check would fail.
  EXPECT_LT(std::find(types.begin(), types.end(), "INSTANCE_STARTUP"), shutdown);
}

// An icon file that cannot be read ended the station's start; now it is a start-up error.
TEST_F(MainFormGui, AnIconThatCannotBeReadIsLoggedAndTheProgramsIconStays) {
  WriteTempFile("bad.png", "not a picture");
  OpenMainForm(1, [&](IConfiguration& ioConfig) {
    WriteConfig(ioConfig, "gui", "Instance", "Icon", TempPath("bad.png"));
  });
  // The icon is set by a direct call, so the window does not have to be shown.
  SetPlayoutApplicationIcon(fPlayout);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  bool logged = false;
  for (const QString& line : LogLines())
    logged = logged || line.startsWith("Error:Cannot load the icon " + TempPath("bad.png"));
  EXPECT_TRUE(logged) << LogLines().join('\n').toStdString();
}

// A playlist changed since it was loaded or saved is asked about before the window closes; a save
// that did not happen refuses the close instead of losing the edits.
TEST_F(MainFormGui, ChangedPlaylistsAreAskedAboutAndOnlyAWrittenSaveLetsTheWindowClose) {
  // Untitled has no file yet, so saving has to go through the file chooser. File is loaded from
  // disk and can be written back to its name. FileInRemovedFolder is loaded too, but its folder is
  // then deleted, so writing it back fails.
  enum TSource { Untitled, File, FileInRemovedFolder };
  struct TCase {
    const char* Name;
    bool Option;
    int Playlists;
    bool Modify;
    TSource Source;
    std::vector<const char*> Answers;  // the question's button, then the save dialog's: a file or "cancel"
    QString Question;                  // empty: none asked
    bool Allowed;
    bool ModifiedAfter;
  };
  const QString file = TempPath("show.trp");
  const QString removed = TempPath("gone/show.trp");
  const TCase cases[] = {
      {"option off", false, 1, true, Untitled, {}, "", true, true},
      {"unchanged", true, 1, false, File, {}, "", true, false},
      {"cancel", true, 1, true, Untitled, {"Cancel"}, "Save changed playlist?", false, true},
      {"no", true, 1, true, Untitled, {"No"}, "Save changed playlist?", true, true},
      {"chooser cancelled", true, 1, true, Untitled, {"Yes", "cancel"}, "Save changed playlist?", false, true},
      {"chooser confirmed", true, 1, true, Untitled, {"Yes", "saved.trp"}, "Save changed playlist?", true, false},
      {"second of two", true, 2, true, Untitled, {"No"}, "Save changed playlist 2?", true, true},
      {"file", true, 1, true, File, {"Yes"}, "Save changes to " + file + "?", true, false},
      {"write error", true, 1, true, FileInRemovedFolder, {"Yes", "OK"}, "Save changes to " + removed + "?", false,
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The window saves its default playlists when it goes: each case starts with none.
    for (int i = 0; i < 2; ++i) QFile::remove(TempPath(QString("config/default%1.trp").arg(i)));
    OpenMainForm(c.Playlists, [&](IConfiguration& ioConfig) {
      for (int i = 0; i < c.Playlists; ++i)
        WriteConfig(ioConfig, "gui", QString("Playlist%1").arg(i), "SaveConfirmation", c.Option ? "on" : "off");
    });
    ShowMainForm();
    // The last playlist is the one that changes; the others stay as loaded and ask nothing.
    TPlaybackControl& control = Control(c.Playlists - 1);
    if (c.Source != Untitled) {
      const QString name = c.Source == File ? file : removed;
      QDir().mkpath(QFileInfo(name).path());
      const Ref<IPlaylist> content = CreatePlaylist(Ref<IInstanceData>(fPlayout));
      content->Add(IndexItem("loaded", 20));
      SavePlaylistToFile(Ref<IInstanceData>(fPlayout), content, name);
      control.ContentLoadFile(
          name, InterfaceCast<IPlaylistImporter>(CreatePlaylistImporterForFile(Ref<IInstanceData>(fPlayout), name)));
      // The folder goes only after the load was asked for: the playlist keeps its file name, but
      // there is no longer a place to write to.
      if (c.Source == FileInRemovedFolder) QDir(TempPath("gone")).removeRecursively();
    }
    // The edit comes after the load, because it is the difference from the loaded content that
    // counts as a change.
    if (c.Modify) control.Add(IndexItem("added", 20));
    Idle();

    QStringList questions;
    // Each handler arms the next one before it answers, since its click may open the next dialog
    // before returning. For {"Yes", "saved.trp"}, step 0 arms step 1 and clicks Yes; step 1 then
    // finds the file chooser, enters the name and accepts. Step 2 is past the end and arms
    // nothing. iStep is captured by value because the call that armed the handler has returned by
    // the time it runs.
    std::function<void(std::size_t)> answer = [&](std::size_t iStep) {
      if (iStep >= c.Answers.size()) return;
      AnswerNextModal([&, iStep](QWidget* iDialog) {
        answer(iStep + 1);
        const QString reply = c.Answers[iStep];
        if (auto* chooser = qobject_cast<QFileDialog*>(iDialog)) {
          if (reply == "cancel") return chooser->reject();
          chooser->setDirectory(TempPath());
          // The line edit is found by the object name it has in Qt's own widget dialog; a native
          // file dialog has no such child.
          chooser->findChild<QLineEdit*>("fileNameEdit")->setText(reply);
          // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
          // the file dialog's own version still runs.
          return static_cast<QDialog*>(chooser)->accept();
        }
        questions.append(DialogText(iDialog));
        ClickButton(iDialog, reply);
      });
    };
    answer(0);
    EXPECT_EQ(fForm->CloseQuery(), c.Allowed);
    // An ASSERT, because questions[0] below needs at least one entry. In the write error case the
    // list also holds the error message, which comes second.
    ASSERT_EQ(questions.isEmpty(), c.Question.isEmpty()) << questions.join('|').toStdString();
    if (!c.Question.isEmpty()) {
      EXPECT_TRUE(questions[0].contains(c.Question)) << questions[0].toStdString();
    }
    EXPECT_EQ(control.GetContentInfo()->GetStatusFlags().Contains(pcsfModifiedLocally), c.ModifiedAfter);
    // One item if a file was loaded plus one if an item was added; neither a refused nor a granted
    // close may change that.
    EXPECT_EQ(control.GetCount(), (c.Source != Untitled ? 1 : 0) + (c.Modify ? 1 : 0));
    // The string_view makes this compare the characters; two const char pointers would be compared
    // by address.
    if (std::find(c.Answers.begin(), c.Answers.end(), std::string_view("saved.trp")) != c.Answers.end()) {
      EXPECT_TRUE(QFile::exists(TempPath("saved.trp")));
    }
    TearDown();
    SetUp();
  }
}

// A station that set pre-listen on the device it is on air with reads so in the status bar as the
// window opens, whatever log categories the bar shows; pre-listen elsewhere is not mentioned.
TEST_F(MainFormGui, PreListenOnTheOnAirDeviceIsSaidInTheStatusBar) {
  struct TCase {
    const char* PreListen;
    bool Said;
  };
  // The on-air device is STUDIO in both rows and only the pre-listen device changes, so the
  // message can depend on nothing but the two being the same.
  for (const TCase& test : {TCase{"STUDIO", true}, TCase{"NOAUDIO", false}}) {
    SCOPED_TRACE(test.PreListen);
    OpenMainForm(1, {}, [&] {
      fPlayout->GetPlaybackDevices()->Add(
          Ref<IInterface>(Ref<IPlaybackDevice>(MakeRef<TStudioDevice>(Ref<IInstanceData>(fPlayout)))));
      const Ref<IAudioDeviceConfig> config = fPlayout->GetDeviceConfig();
      // The device list has just grown, so the configuration is updated before the new device is
      // assigned.
      config->UpdateDevices();
      config->SetSingleAssignment(adtPlayback, "Default", "STUDIO");
      config->SetSingleAssignment(adtPlayback, "DefaultPFL", QString::fromLatin1(test.PreListen));
    });
    ShowMainForm();
    EXPECT_EQ(fForm->StatusPanel(0)->text().contains(
                  "Pre-listen (PFL) plays on the on-air device Studio card, as the audio devices are set"),
              test.Said)
        << fForm->StatusPanel(0)->text().toStdString();
    TearDown();
    SetUp();
  }
}
