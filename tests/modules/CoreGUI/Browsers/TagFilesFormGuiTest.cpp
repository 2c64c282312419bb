/*
 * Drives the file tagger window as a user would: it opens the window, inserts or drops items,
 * types into the embedded editor, answers the questions and closes it again. The fixture owns the
 * window in fForm; OpenForm makes it, InsertFromPane sends items through its browser host, and
 * CloseForm closes and destroys it. What a test wants the window to find at its start, such as the
 * desktop folder, the pane file, settings or log entries, must be there before OpenForm. Modal
 * dialogs are answered by callbacks prepared before the step that opens them.
 */
#include "TBrowserTest.h"
#include "support/TTestDragSource.h"

#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/TTagFilesForm.h"

#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TGeneralEditPlaylistItemPageForm.h"
#include "GUI/TSystemLogViewerForm.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"

#include "ModalAnswer.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The desktop folder named in the XDG user folders of a configuration folder of the test's own.
class TDesktopScope {
public:
  // The old value is taken by the initializers, before the body replaces it. The folder's path is
  // written in quotes, as a shell would need it for "Desk top" with its space.
  TDesktopScope(const QString& iConfigFolder, const QString& iDesktop)
      : fOldConfigHome(qEnvironmentVariable("XDG_CONFIG_HOME")), fHadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    QDir().mkpath(iConfigFolder);
    QFile dirs(QDir(iConfigFolder).filePath(QStringLiteral("user-dirs.dirs")));
    EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"" + iDesktop.toUtf8() + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", iConfigFolder.toUtf8());
  }
  // A variable that was not set before is removed again; setting it to an empty text would leave a
  // different environment to the next test.
  ~TDesktopScope() {
    if (fHadConfigHome)
      qputenv("XDG_CONFIG_HOME", fOldConfigHome.toUtf8());
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  // A copy would restore the environment a second time, and possibly too early.
  TDesktopScope(const TDesktopScope&) = delete;
  TDesktopScope& operator=(const TDesktopScope&) = delete;

private:
  QString fOldConfigHome;
  // Needed beside the old value, because an unset variable and an empty one both read as an empty
  // string.
  bool fHadConfigHome;
};

// Types the text at the end of the box as the keyboard does.
void TypeInto(QLineEdit* ioEdit, const QString& iText) {
  // Moves the cursor to the end without marking anything, so typing " edited" after "A" gives "A
  // edited" and replaces nothing.
  ioEdit->end(false);
  for (const QChar character : iText) {
    // The line edit inserts the event's text, so no key code is needed. Key events count as the
    // user's edits, while setText would reset the box's modified state.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(ioEdit, &press);
  }
}

}  // namespace

class TagFilesFormGui : public TBrowserTest {
protected:
  void TearDown() override {
    // The window uses the instance and has to go before it.
    fForm.reset();
    TBrowserTest::TearDown();
  }

  // The reference is valid only until CloseForm, the next OpenForm or TearDown destroys the
  // window.
  TTagFilesForm& OpenForm() {
    fForm = std::make_unique<TTagFilesForm>(nullptr, fInstance);
    return *fForm;
  }
  // The window closed as its close button does.
  void CloseForm() {
    fForm->show();
    fForm->close();
    fForm.reset();
  }
  // The host's insert of a pane's items, as a double click on a file makes it.
  void InsertFromPane(const QStringList& iTitles) {
    // Each call adds one more pane to the window's host. The pane must be in the host before
    // Insert, as the host passes the items on.
    auto* pane = static_cast<TTestBrowserForm*>(CreatePane("TestBrowser"));
    fForm->BrowserHost()->AddBrowser(pane);
    pane->Selection = Items(iTitles);
    pane->Insert(ipAuto);
  }
  // Relies on the general page being the first of the editor's pages.
  static TGeneralEditPlaylistItemPageForm& General(TEditPlaylistItemForm& iEditor) {
    return *dynamic_cast<TGeneralEditPlaylistItemPageForm*>(iEditor.Pages().front());
  }

  std::unique_ptr<TTagFilesForm> fForm;
};

// What the first pane is when the window opens: the desktop's folder tree, the home folder's where
// the desktop folder is missing, also when the pane file cannot be read or lists no pane.
struct TFirstPaneCase {
  const char* Name;
  // Without a value no file is written at all, which is a different case from a file with unusable
  // content.
  std::optional<QByteArray> PaneFile;
  bool DesktopExists;
};

class TagFilesFormFirstPaneGui : public TagFilesFormGui, public ::testing::WithParamInterface<TFirstPaneCase> {};

// The desktop folder is named in the XDG file in every case but made only where DesktopExists is
// set. "NoDesktop" therefore tests a folder that is named and missing, and expects the home
// folder.
TEST_P(TagFilesFormFirstPaneGui, IsOneFolderTree) {
  const TFirstPaneCase& c = GetParam();
  const QString desktop = TempPath("Desk top");
  if (c.DesktopExists) QDir().mkpath(desktop);
  const TDesktopScope scope(TempPath("xdg"), desktop);
  if (c.PaneFile) WriteTempFile("TrevalonTag.trb", *c.PaneFile);

  TTagFilesForm& form = OpenForm();
  ASSERT_EQ(form.BrowserHost()->GetCount(), 1);
  auto* tree = dynamic_cast<TDirectoryTreeBrowserForm*>(form.BrowserHost()->GetBrowser(0));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Directory(), c.DesktopExists ? desktop : QDir::cleanPath(QDir::homePath()));
  EXPECT_TRUE(form.lblHint->isVisibleTo(&form));
  EXPECT_EQ(form.lblHint->text(), "Double click an audio file to start tagging.");
  EXPECT_EQ(form.windowTitle(), "Trevalon File Tagger");
}

// "Unreadable" is XML cut off in the middle of a tag, "NoPanes" is well-formed but has no entries;
// both must end with the same single tree as no file at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagFilesFormFirstPaneGui,
    ::testing::Values(TFirstPaneCase{"NoFile", std::nullopt, true}, TFirstPaneCase{"NoDesktop", std::nullopt, false},
                      TFirstPaneCase{"Unreadable", QByteArray("<Browsers><TestBrowser"), true},
                      TFirstPaneCase{"NoPanes", QByteArray("<Browsers/>"), true}),
    [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// The first window starts with the folder tree and gets a second pane, so the next one must come
// up with two panes in the same order. The inner block ends the use of the first window's
// reference, which CloseForm makes invalid.
TEST_F(TagFilesFormGui, PanesAndPlaceAreKeptInTheRootFolderForTheNextStart) {
  const TDesktopScope scope(TempPath("xdg"), TempPath());
  {
    TTagFilesForm& form = OpenForm();
    auto* pane = static_cast<TTestBrowserForm*>(CreatePane("TestBrowser"));
    pane->SetCustomCaption("Kept");
    form.BrowserHost()->AddBrowser(pane);
    form.resize(900, 600);
    CloseForm();
  }
  ASSERT_TRUE(QFile::exists(TempPath("TrevalonTag.trb")));
  EXPECT_EQ(fInstance->GetConfig()->ReadInteger("position", "TagMain", "Width", 0), 900);

  TTagFilesForm& form = OpenForm();
  ASSERT_EQ(form.BrowserHost()->GetCount(), 2);
  EXPECT_NE(dynamic_cast<TDirectoryTreeBrowserForm*>(form.BrowserHost()->GetBrowser(0)), nullptr);
  EXPECT_EQ(form.BrowserHost()->GetBrowser(1)->CustomCaption(), "Kept");
  form.show();
  // The window system may apply the size only after show, so the width is awaited.
  ASSERT_TRUE(WaitFor([&] { return form.width() == 900; }));
}

// Runs through one window: insert from a pane, an empty list, Cancel, then a drop. Both lists hold
// two items, and only the title of the first may appear in the editor.
TEST_F(TagFilesFormGui, TheFirstItemOfAPaneOrADropOpensEmbeddedAndOKOrCancelBringBackTheHint) {
  TTagFilesForm& form = OpenForm();
  form.show();
  InsertFromPane({"First", "Second"});
  TEditPlaylistItemForm* editor = form.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Item()->GetTitle(), "First");
  // Embedded means that the editor is a child widget of the tagger and not a window of its own.
  EXPECT_FALSE(editor->isWindow());
  EXPECT_TRUE(editor->isVisibleTo(&form));
  EXPECT_FALSE(form.lblHint->isVisibleTo(&form));
  EXPECT_FALSE(editor->pnlPreviousNext->isVisibleTo(editor));

  // An empty list leaves the open dialog alone.
  form.OpenTagEditor(nullptr, Items({}), ipAuto);
  EXPECT_EQ(form.Editor(), editor);

  editor->btnCancel->click();
  // The dialog may go only when events are served, so the test waits until no editor is open
  // before it looks for the hint.
  ASSERT_TRUE(WaitFor([&] { return OpenEditPlaylistItemDialogs().empty(); }));
  EXPECT_EQ(form.Editor(), nullptr);
  EXPECT_TRUE(form.lblHint->isVisibleTo(&form));

  // Neither an ordinary widget nor a drag without a source widget is accepted.
  QWidget plain;
  EXPECT_FALSE(TTagFilesForm::AcceptsDrag(&plain));
  EXPECT_FALSE(TTagFilesForm::AcceptsDrag(nullptr));
  TTestDragSource source(Items({"Dropped", "Not opened"}));
  ASSERT_TRUE(TTagFilesForm::AcceptsDrag(&source));
  form.DropFrom(&source);
  ASSERT_NE(form.Editor(), nullptr);
  EXPECT_EQ(form.Editor()->Item()->GetTitle(), "Dropped");
  EXPECT_EQ(OpenEditPlaylistItemDialogs().size(), 1u);
}

// Opening another file while the open one has edits not applied asks first.
struct TUnappliedCase {
  const char* Answer;
  // The title of the first list's item after the answer; OpenTitleAfter is the title of the item
  // the editor then holds.
  const char* FirstTitleAfter;
  const char* OpenTitleAfter;
};

class TagFilesFormUnappliedGui : public TagFilesFormGui, public ::testing::WithParamInterface<TUnappliedCase> {};

// Item A has " edited" typed into its title when B is to be opened. "Yes" writes "A edited" to the
// item and opens B, "No" leaves the item as "A" and opens B, "Cancel" leaves the item as "A" and
// its editor open.
TEST_P(TagFilesFormUnappliedGui, AreAskedAbout) {
  const TUnappliedCase& c = GetParam();
  TTagFilesForm& form = OpenForm();
  form.show();
  // Kept in a variable so that the item's title can still be read when its editor has been
  // replaced.
  const Ref<IPlaylist> first = Items({"A"});
  form.OpenTagEditor(nullptr, first, ipAuto);
  TEditPlaylistItemForm* editor = form.Editor();
  ASSERT_NE(editor, nullptr);
  // A dialog nobody typed into has nothing to ask about.
  EXPECT_FALSE(editor->HasUnappliedChanges());
  TypeInto(General(*editor).edTitle, " edited");

  QString question;
  // Prepared first, because OpenTagEditor does not return until the question is answered.
  AnswerNextModal([&](QWidget* iDialog) {
    question = DialogText(iDialog);
    ClickButton(iDialog, c.Answer);
  });
  form.OpenTagEditor(nullptr, Items({"B"}), ipAuto);
  EXPECT_EQ(question, "Apply changes to A?");
  EXPECT_EQ(first->GetItem(0)->GetTitle(), c.FirstTitleAfter);
  ASSERT_NE(form.Editor(), nullptr);
  EXPECT_EQ(form.Editor()->Item()->GetTitle(), c.OpenTitleAfter);
  EXPECT_EQ(OpenEditPlaylistItemDialogs().size(), 1u);
  // Cancel keeps the dialog with what was typed.
  if (form.Editor() == editor) {
    // The typed text lives in the box alone: the item still has the title "A" here.
    EXPECT_EQ(General(*editor).edTitle->text(), "A edited");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, TagFilesFormUnappliedGui,
                         ::testing::Values(TUnappliedCase{"Yes", "A edited", "B"}, TUnappliedCase{"No", "A", "B"},
                                           TUnappliedCase{"Cancel", "A", "A"}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Answer); });

// close returns false when the window refuses to close. The pane file must not appear then, as it
// is written only for a window that really closes.
TEST_F(TagFilesFormGui, ClosingAsksAboutEditsNotAppliedAndCancelKeepsTheWindow) {
  TTagFilesForm& form = OpenForm();
  form.show();
  form.OpenTagEditor(nullptr, Items({"A"}), ipAuto);
  TypeInto(General(*form.Editor()).edTitle, " edited");
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_NE(form.Editor(), nullptr);
  EXPECT_FALSE(QFile::exists(TempPath("TrevalonTag.trb")));
}

// Of the three entries logged before the window opens, only the two of the error level count,
// hence the 2 in the message.
TEST_F(TagFilesFormGui, ErrorsOfTheStartAreCountedThenTheSystemLogShows) {
  fInstance->GetLogger()->SystemLog(lcError, "first failure", false);
  fInstance->GetLogger()->SystemLog(lcInfo, "no failure", false);
  fInstance->GetLogger()->SystemLog(lcError, "second failure", false);
  QString message;
  bool logShown = false;
  AnswerNextModal([&](QWidget* iMessage) {
    message = DialogText(iMessage);
    // The answer for the log window is prepared inside the first one, before OK is clicked,
    // because the log follows as soon as the message is gone.
    AnswerNextModal([&](QWidget* iLog) {
      logShown = dynamic_cast<TSystemLogViewerForm*>(iLog) != nullptr;
      static_cast<QDialog*>(iLog)->reject();
    });
    ClickButton(iMessage, "OK");
  });
  OpenForm().show();
  // The message and the log come up while events are served, so logShown turns true only during
  // this wait.
  ASSERT_TRUE(WaitFor([&] { return logShown; }));
  EXPECT_EQ(message, "2 error(s) occured during initialization.");
}

// The station's browser settings pick the host's kind; the host is part of the window also where
// the station shows its browser as a window of its own.
struct THostStyleCase {
  const char* Name;
  bool OldStyle;
  bool SeparateWindow;
  // The expected kind of host: true for tabs, false for the stack of panes.
  bool Tabs;
};

class TagFilesFormHostStyleGui : public TagFilesFormGui, public ::testing::WithParamInterface<THostStyleCase> {};

TEST_P(TagFilesFormHostStyleGui, FollowsTheStationsBrowserAndStaysEmbedded) {
  const THostStyleCase& c = GetParam();
  // Written before the window is made, because the host's kind is chosen when it is created.
  fInstance->GetConfig()->WriteOnOff("gui", "Browser", "OldStyle", c.OldStyle);
  fInstance->GetConfig()->WriteOnOff("gui", "Browser", "SeparateWindow", c.SeparateWindow);
  fInstance->GetConfig()->WriteOnOff("gui", "Browser", "AlwaysOnTop", false);
  TTagFilesForm& form = OpenForm();
  form.show();
  EXPECT_EQ(dynamic_cast<TOldBrowserHostForm*>(form.BrowserHost()) != nullptr, c.Tabs);
  EXPECT_FALSE(form.BrowserHost()->isWindow());
  // Holds in the second case too, where SeparateWindow is on: the host must still sit in the
  // window's own panel.
  EXPECT_EQ(form.BrowserHost()->parentWidget(), form.pnlBrowser);
  EXPECT_TRUE(form.BrowserHost()->isVisibleTo(&form));
}

INSTANTIATE_TEST_SUITE_P(Options, TagFilesFormHostStyleGui,
                         ::testing::Values(THostStyleCase{"Default", false, false, false},
                                           THostStyleCase{"TabsInAWindowOfTheirOwn", true, true, true}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });
