/*
 * Puts the browser host through the same checks in both of its shapes and then tests closing it as
 * a separate window. CreateHost makes the host, Execute sends it text commands, and the test panes
 * record the commands, reloads and selection requests that reach them. Settings are written before
 * CreateHost, so that the new host finds them. Presets travel through real files, which lets the
 * tests compare the saved text as well as the panes loaded from it.
 */
#include "TBrowserTest.h"

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBrowserHostForms.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Playlist/IPlaylist.h"

#include "ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Separators become "-", so one list comparison covers the order and the grouping.
QStringList MenuTexts(const QMenu& iMenu) {
  QStringList texts;
  for (const QAction* action : iMenu.actions()) texts.append(action->isSeparator() ? "-" : action->text());
  return texts;
}

QString ReadText(const QString& iFile) {
  QFile file(iFile);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

// What one call of the insert handler was given. The sender is kept only to be compared and is not
// owned.
struct TInsertCall {
  QObject* Sender = nullptr;
  int Count = 0;
  TInsertPosition Position = ipAuto;
};

}  // namespace

// Both hosts: tabs (true) and the navigation pane (false).
class BrowserHostGui : public TBrowserTest, public testing::WithParamInterface<bool> {};

// Turns the parameter into a readable end of the test name, "Tabs" or "Pane".
INSTANTIATE_TEST_SUITE_P(Hosts, BrowserHostGui, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& iInfo) { return iInfo.param ? "Tabs" : "Pane"; });

TEST_P(BrowserHostGui, AddMenuListsThePaneClassesTheQuickFoldersAndThePresets) {
  IConfiguration& config = *fInstance->GetConfig();
  // The empty Item2 ends the list, so Item3 must not appear. The plus stays in HotDirs() but is
  // left out of the menu, and the ampersand is doubled there because Qt takes a single one as the
  // mark of a shortcut letter.
  config.WriteString("gui", "HotDirs", "Item0", "+/music");
  config.WriteString("gui", "HotDirs", "Item1", "A&B");
  config.WriteString("gui", "HotDirs", "Item2", "");
  config.WriteString("gui", "HotDirs", "Item3", "/never");
  CreateHost(GetParam());

  const QStringList texts = MenuTexts(*fHost->AddMenu());
  // Cuts the menu after "Recycle Bin". The first part is compared only from "Clock" on, so classes
  // listed before it do not matter, while the rest must match entry by entry. If the bin were
  // missing, indexOf would give -1 and this part would be empty.
  const QStringList panes = texts.mid(0, texts.indexOf("Recycle Bin") + 1);
  EXPECT_EQ(panes.mid(panes.indexOf("Clock")), (QStringList{"Clock", "LED Clock", "Comment Viewer", "-", "Recycle Bin"}));
  EXPECT_EQ(texts.mid(panes.size()),
            (QStringList{"Test Pane", "Failing Pane", "-", "/music", "A&&B", "-", "Load Preset...", "Save Preset...",
                         "-", "Load Default Preset", "Save Default Preset"}));
  // The ampersand shows as itself.
  EXPECT_EQ(fHost->AddMenu()->actions().at(texts.indexOf("A&&B"))->iconText(), "A&B");
  EXPECT_EQ(fHost->HotDirs(), (QStringList{"+/music", "A&B"}));
}

TEST_P(BrowserHostGui, DefaultPresetGivesTheRecycleBinOnlyToAnEmptyHostAndNeverTwice) {
  CreateHost(GetParam());
  fHost->LoadDefaultPreset();
  ASSERT_EQ(fHost->GetCount(), 1);
  EXPECT_TRUE(dynamic_cast<IRecycleBinBrowser*>(fHost->GetBrowser(0)));
  EXPECT_EQ(PageCaptions(), QStringList{"Recycle Bin"});
  // Asking for the bin directly must not add a second one either.
  fHost->AddRecycleBinBrowser();
  EXPECT_EQ(fHost->GetCount(), 1);

  // Without the bin the host is empty again; the pane added next is what keeps the default preset
  // from bringing the bin back.
  fHost->DeleteBrowser(0);
  AddTestPane("Mine");
  fHost->LoadDefaultPreset();
  EXPECT_EQ(PageCaptions(), QStringList{"Mine"});
}

TEST_P(BrowserHostGui, PresetsRoundTripAndSkipUnknownElements) {
  CreateHost(GetParam());
  AddTestPane();
  AddTestPane("Jingles & more");
  fHost->AddBrowser(CreatePane("ClockBrowser"));
  // Page 1 of 0 to 2 is not the last pane, so finding it active after loading proves that the
  // attribute was used and not the fallback to the last one.
  fHost->SetIndex(1);
  const QString first = TempPath("first.trb");
  fHost->SaveToFile(first);
  const QString saved = ReadText(first);
  EXPECT_TRUE(saved.contains("<Browsers ActivePage=\"1\">")) << saved.toStdString();
  // A pane with its default caption is saved without the attribute; only a caption of its own is
  // written.
  EXPECT_TRUE(saved.contains("<TestBrowser/>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<TestBrowser Caption=\"Jingles &amp; more\"/>")) << saved.toStdString();

  // The preset is loaded into the other kind of host, so the file must not depend on the shape
  // that saved it.
  CreateHost(!GetParam());
  fHost->LoadFromFile(first);
  EXPECT_EQ(PageCaptions(), (QStringList{"Test Pane", "Jingles & more", "Clock"}));
  EXPECT_EQ(fHost->GetIndex(), 1);
  const QString second = TempPath("second.trb");
  fHost->SaveToFile(second);
  EXPECT_EQ(ReadText(second), saved);

  // Unknown classes and separators are skipped; without "ActivePage" the last pane added is active,
  // and an index out of range is ignored.
  for (const char* root : {"<Browsers>", "<Browsers ActivePage=\"7\">", "<Browsers ActivePage=\"x\">"}) {
    SCOPED_TRACE(root);
    // Two of the four elements become panes, which makes index 1 the last one and puts 7 out of
    // range.
    WriteTempFile("third.trb", QByteArray(root) + "<NoSuchBrowser/><DummyObject/><ClockBrowser Caption=\"C\"/>"
                                                  "<TestBrowser/></Browsers>");
    fHost->LoadFromFile(TempPath("third.trb"));
    EXPECT_EQ(PageCaptions(), (QStringList{"C", "Test Pane"}));
    EXPECT_EQ(fHost->GetIndex(), 1);
  }
}

TEST_P(BrowserHostGui, APresetThatFailsHalfWayKeepsTheOldPanes) {
  CreateHost(GetParam());
  AddTestPane("Old");
  // The clock pane can be made before the failing one throws, so the old panes may go only after
  // the whole preset has been built.
  WriteTempFile("broken.trb", "<Browsers><ClockBrowser/><FailingBrowser/></Browsers>");
  EXPECT_THROW(fHost->LoadFromFile(TempPath("broken.trb")), Exception);
  EXPECT_EQ(PageCaptions(), QStringList{"Old"});
  // Here the root element is never closed, so reading the XML already fails.
  WriteTempFile("unreadable.trb", "<Browsers><ClockBrowser>");
  EXPECT_THROW(fHost->LoadFromFile(TempPath("unreadable.trb")), Exception);
  EXPECT_EQ(PageCaptions(), QStringList{"Old"});
}

TEST_P(BrowserHostGui, NextAndPreviousWrapAndReachThePane) {
  CreateHost(GetParam());
  Execute("BROWSER NEXT");
  // With no panes there is nothing to step to, and the index stays at -1.
  EXPECT_EQ(fHost->GetIndex(), -1);
  TTestBrowserForm* first = AddTestPane("1");
  AddTestPane("2");
  TTestBrowserForm* third = AddTestPane("3");
  ASSERT_EQ(fHost->GetIndex(), 2);
  struct TCase {
    const char* Command;
    int Index;
  };
  // Starting from 2, the index goes 0, 2, 1, 2, 0. The last command is in small letters and must
  // change nothing. The first pane thus becomes active by NEXT twice, and the third by PREVIOUS
  // and then by NEXT.
  for (const TCase& step : {TCase{"BROWSER NEXT", 0}, TCase{"BROWSER PREVIOUS", 2}, TCase{"BROWSER PREVIOUS", 1},
                            TCase{"BROWSER NEXT", 2}, TCase{"BROWSER NEXT", 0}, TCase{"browser next", 0}}) {
    Execute(step.Command);
    EXPECT_EQ(fHost->GetIndex(), step.Index) << step.Command;
  }
  // The host's part comes first: the pane active after NEXT hears the command.
  EXPECT_EQ(first->Commands, (QList<TBrowserCommand>{bcNext, bcNext}));
  EXPECT_EQ(third->Commands, (QList<TBrowserCommand>{bcPrevious, bcNext}));
  Execute("BROWSER RELOAD");
  EXPECT_EQ(first->ReloadCount, 1);
}

TEST_P(BrowserHostGui, InsertCommandsHandTheActivePanesSelectionOnUnlessItIsEmpty) {
  CreateHost(GetParam());
  std::vector<TInsertCall> calls;
  fHost->SetOnInsert([&calls](QObject* iSender, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
    calls.push_back({iSender, iItems->GetCount(), iPosition});
  });
  TTestBrowserForm* pane = AddTestPane();
  Execute("BROWSER INSERT");
  // The pane was asked for its selection once, but an empty one does not reach the handler.
  EXPECT_EQ(pane->SelectionCount, 1);
  EXPECT_TRUE(calls.empty());

  pane->Selection = Items({"a", "b"});
  struct TCase {
    const char* Command;
    TInsertPosition Position;
  };
  for (const TCase& command : {TCase{"BROWSER INSERT", ipAuto}, TCase{"BROWSER INSERT CURSOR", ipCursor},
                               TCase{"BROWSER INSERT NEXT", ipNext}, TCase{"BROWSER INSERT TOP", ipTop},
                               TCase{"BROWSER INSERT BOTTOM", ipBottom}}) {
    calls.clear();
    Execute(command.Command);
    ASSERT_EQ(calls.size(), 1u) << command.Command;
    // The handler sees the host as the sender, not the pane that supplied the items.
    EXPECT_EQ(calls[0].Sender, fHost.get());
    EXPECT_EQ(calls[0].Count, 2);
    EXPECT_EQ(calls[0].Position, command.Position) << command.Command;
  }
  // A pane's own insert goes the same way; without a handler nothing is asked of the pane.
  calls.clear();
  pane->Insert(ipAuto);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Sender, fHost.get());
  // This pane belongs to no host, so it has no insert handler and the test has to delete it
  // itself.
  auto* loose = static_cast<TTestBrowserForm*>(CreatePane("TestBrowser"));
  const int before = loose->SelectionCount;
  loose->Insert(ipAuto);
  EXPECT_EQ(loose->SelectionCount, before);
  delete loose;
}

TEST_P(BrowserHostGui, RenameTakesTheAnswerAndAnEmptyOneRestoresTheDefault) {
  CreateHost(GetParam());
  AddTestPane();
  const auto rename = [this](const char* iAnswer) {
    // The answer is set up before the dialog opens, because RenameActiveBrowser does not return
    // until the dialog is closed. A null answer means Cancel, while an empty string is confirmed
    // with OK.
    AnswerNextModal([iAnswer](QWidget* iDialog) {
      if (!iAnswer) return ClickButton(iDialog, "Cancel");
      iDialog->findChild<QLineEdit*>()->setText(iAnswer);
      ClickButton(iDialog, "OK");
    });
    fHost->RenameActiveBrowser();
  };
  rename("Music");
  EXPECT_EQ(PageCaptions(), QStringList{"Music"});
  rename(nullptr);
  EXPECT_EQ(PageCaptions(), QStringList{"Music"});
  rename("");
  EXPECT_EQ(PageCaptions(), QStringList{"Test Pane"});
  Ref<ISXMLDocument> document = CreateXMLDoc();
  // The default must come back as no caption at all, not as a stored copy of the default text.
  EXPECT_EQ(fHost->GetBrowser(0)->SaveAsXML(*document)->GetXML(), "<TestBrowser/>");
}

class BrowserWindowGui : public TBrowserTest {};

TEST_F(BrowserWindowGui, TheSeparateWindowClosesOnlyWithItsToolbarButton) {
  for (const bool button : {false, true}) {
    SCOPED_TRACE(button);
    fInstance->GetConfig()->WriteOnOff("gui", "Browser", "SeparateWindow", true);
    fInstance->GetConfig()->WriteOnOff("gui", "Browser", "ToolbarButton", button);
    CreateHost();
    ASSERT_TRUE(fHost->isWindow());
    fHost->show();
    // QWidget::close() returns whether the widget accepted being closed, so a refusal gives false
    // and leaves the window visible.
    EXPECT_EQ(fHost->close(), button);
    EXPECT_EQ(fHost->isVisible(), !button);
  }
}
