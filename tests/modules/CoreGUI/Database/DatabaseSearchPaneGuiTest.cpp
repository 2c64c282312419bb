/*
 * Tests the search pane in two ways. The first tests go through StartSearch and fake databases,
 * and check requests, messages, the worker thread and the search history. The later ones call
 * BeginResults and fill the returned list from a thread, as a slow database would, to check how
 * hits reach the view. Hits are taken over on the window's thread after the filling thread has
 * ended its update, so a test has to wait for the pane before it reads results.
 */
#include "TDatabasePaneTest.h"

#include "ModalAnswer.h"

#include "modules/CoreGUI/Database/TDatabaseSearchBrowserForm.h"

#include "GUI/BrowserOptions.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// Every search request brings these two hits, so a search over both databases gives four results.
const char* const kHits =
    R"([{"Class":"Dummy","DatabaseID":"5","Artist":"ABBA","Title":"Waterloo","Duration":163.5},)"
    R"({"Class":"Dummy","DatabaseID":"7","Artist":"Blur","Title":"Tender","Duration":460}])";

}  // namespace

// The search pane over two connected databases of the fake back end, with the search history on.
class DatabaseSearchPaneGui : public TDatabasePaneTest {
protected:
  void SetUp() override {
    TDatabasePaneTest::SetUp();
    fRadio = AddDatabase("Radio");
    fArchive = AddDatabase("Archive");
    for (const Ref<TTestDBConnection>& database : {fRadio, fArchive}) database->Backend->Answer("GET", "/items", kHits);
    // The options are written before the first pane exists. Item0 is a search template, which the
    // history test expects at the top of the list.
    IConfiguration& config = *fInstance->GetConfig();
    TBrowserOptions options = ReadBrowserOptions(config);
    options.Include(boSearchHistory);
    WriteBrowserOptions(config, options);
    config.WriteString("gui", "SearchTerms", "Item0", "Jingle");
  }
  void TearDown() override {
    // The pane is destroyed while the instance still exists, since closing it writes to the
    // configuration.
    fPane.reset();
    TDatabasePaneTest::TearDown();
  }
  TDatabaseSearchBrowserForm& Pane() {
    // The pane is created on first use. After fPane.reset() the next call creates a new one, which
    // starts from the stored configuration.
    if (!fPane) fPane.reset(static_cast<TDatabaseSearchBrowserForm*>(CreatePane("DatabaseSearchBrowser")));
    return *fPane;
  }
  // Searches the term until the databases have answered; the text of the message the search
  // shows when one is expected.
  QString Search(const QString& iTerm, bool iExpectMessage = false) {
    QString message;
    // The answer to the dialog has to be arranged before the search starts, because a modal dialog
    // holds up the caller until it is closed.
    if (iExpectMessage)
      AnswerNextModal([&](QWidget* iDialog) {
        message = DialogText(iDialog);
        ClickButton(iDialog, "OK");
      });
    Pane().cbRequest->setEditText(iTerm);
    Pane().StartSearch();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return message;
  }
  QStringList ResultTitles() {
    QStringList titles;
    for (int i = 0; i < Pane().Playlist()->GetCount(); ++i) titles.append(Pane().Playlist()->GetItem(i)->GetTitle());
    return titles;
  }
  // Radio's requests come first, then those of Archive. Both logs are empty afterwards, so a bare
  // call serves to discard them.
  QStringList Requests() { return fRadio->Backend->TakeRequests() + fArchive->Backend->TakeRequests(); }

  Ref<TTestDBConnection> fRadio;
  Ref<TTestDBConnection> fArchive;
  std::unique_ptr<TDatabaseSearchBrowserForm> fPane;
};

TEST_F(DatabaseSearchPaneGui, ASearchAsksEveryChosenConnectedDatabaseOnce) {
  // "(All databases)" is entry 0, Radio 1 and Archive 2; the cases below choose by these numbers.
  EXPECT_EQ(Pane().cbDatabaseID->count(), 3);
  EXPECT_EQ(Pane().cbDatabaseID->itemText(0), "(All databases)");
  EXPECT_EQ(Pane().btnSearch->text(), "Go");
  // The pane already exists here, and the limit still appears in the requests as limit=50.
  fInstance->GetConfig()->WriteInteger("gui", "DatabaseSearch", "Limit", 50);
  struct TCase {
    const char* Name;
    int Database;
    QStringList UncheckedFields;
    QStringList Requests;
  };
  const QString all = "GET /items 1 [search=wat&fields=All&icons=true&limit=50]";
  const QStringList everyField = {"Artist", "Title", "Comment", "Duration", "ID", "External ID",
                                  "Standard Attributes", "All Attributes", "Full Text Search", "Advanced Search"};
  // mid(2) unchecks all but the first two fields, which leaves Artist and Title. With every field
  // checked the request says "All", with none it says "-".
  const TCase cases[] = {
      {"all databases, all fields", 0, {}, {all, all}},
      {"the second database", 2, {}, {all}},
      {"artist and title", 1, everyField.mid(2), {"GET /items 1 [search=wat&fields=Artist,Title&icons=true&limit=50]"}},
      {"no field", 1, everyField, {"GET /items 1 [search=wat&fields=-&icons=true&limit=50]"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    Pane().cbDatabaseID->setCurrentIndex(test.Database);
    // Each case sets every field anew, so nothing is carried over from the case before.
    for (QAction* field : Pane().mnuSearchFields->actions()) field->setChecked(!test.UncheckedFields.contains(field->text()));
    Search("wat");
    EXPECT_EQ(Requests(), test.Requests);
    // Two hits per request: four results for all databases, two for a single one.
    EXPECT_EQ(ResultTitles().size(), 2 * test.Requests.size());
    // The library client's search is done when it returns.
    EXPECT_FALSE(Pane().IsSearching());
  }

  // A database that is not connected is skipped; one that fails is reported, the others searched.
  Pane().cbDatabaseID->setCurrentIndex(0);
  fRadio->Backend->Fail("GET", "/items", 500, "Server on fire");
  fArchive->SetActive(false);
  const QString message = Search("wat", true);
  EXPECT_TRUE(message.startsWith("Error searching Radio: ")) << message.toStdString();
  EXPECT_TRUE(message.contains("Server on fire")) << message.toStdString();
  // Archive is disconnected and must not be asked at all. As Radio fails, no hits are left to
  // show.
  EXPECT_TRUE(fArchive->Backend->TakeRequests().isEmpty());
  EXPECT_TRUE(ResultTitles().isEmpty());
}

// The databases search on a worker: the window's thread goes on while a database answers, and the
// pane shows "Stop" until the answer is in.
TEST_F(DatabaseSearchPaneGui, ADatabaseAnswersOnAWorkerWhileTheWindowGoesOn) {
  const std::thread::id window = std::this_thread::get_id();
  // Atomic because the back end's hook may set them on the worker while the test reads them on the
  // window's thread.
  std::atomic<bool> onTheWindowsThread{false}, asked{false};
  std::promise<void> answer;
  // A shared future can be waited on repeatedly, so the hook may run more than once; after the
  // answer is given it no longer blocks.
  const std::shared_future<void> answered = answer.get_future().share();
  // Whatever fails below, the worker is let go.
  struct TRelease {
    std::promise<void>& Answer;
    ~TRelease() {
      try {
        // On the normal way the value has already been set below, and setting it again throws
        // future_error, which must not leave a destructor.
        Answer.set_value();
      } catch (const std::future_error&) {
      }
    }
  } release{answer};
  fRadio->Backend->BeforeAnswer = [&] {
    // Waiting here on the window's thread would block for good, as that same thread has to give
    // the answer. The hook notes the mistake and lets the request go on.
    if (std::this_thread::get_id() == window) {
      onTheWindowsThread = true;
      return;
    }
    asked = true;
    answered.wait();
  };
  Pane().cbDatabaseID->setCurrentIndex(1);
  Pane().cbRequest->setEditText("wat");
  Pane().StartSearch();
  EXPECT_FALSE(onTheWindowsThread);
  // From here the worker is known to be held inside the request, so the state checked next cannot
  // change before the answer is given.
  ASSERT_TRUE(WaitFor([&] { return asked.load(); }));
  EXPECT_TRUE(Pane().IsSearching());
  EXPECT_EQ(Pane().btnSearch->text(), "Stop");
  EXPECT_FALSE(Pane().cbRequest->isEnabled());
  EXPECT_TRUE(ResultTitles().isEmpty());

  answer.set_value();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(Pane().IsSearching());
  EXPECT_EQ(Pane().btnSearch->text(), "Go");
  EXPECT_EQ(ResultTitles(), QStringList({"Waterloo", "Tender"}));
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  fRadio->Backend->BeforeAnswer = nullptr;
}

TEST_F(DatabaseSearchPaneGui, AShortTermKeepsThePreviousResults) {
  // The limit is inclusive: "wat" with three characters is searched, "wa" is refused.
  fInstance->GetConfig()->WriteInteger("gui", "DatabaseSearch", "MinChars", 3);
  Search("wat");
  EXPECT_EQ(ResultTitles().size(), 4);
  // Discards the requests of the first search, so the check below sees only what the short term
  // caused.
  Requests();
  EXPECT_EQ(Search("wa", true), "Please enter at least 3 characters.");
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_EQ(ResultTitles().size(), 4);
  // The refused term does not enter the history either.
  EXPECT_EQ(Pane().History(), QStringList({"wat"}));
}

TEST_F(DatabaseSearchPaneGui, TheHistoryKeepsEachTermOnceAndTheLatestTwentyOne) {
  Pane().FillRequestList();
  // "Jingle" is offered as a template already, so searching it adds nothing to the history.
  Search("Jingle");
  Search("abba");
  Search("abba");
  EXPECT_EQ(Pane().History(), QStringList({"abba"}));
  QStringList terms{"abba"};
  // With "abba" this makes 22 terms, one more than the history holds, so "abba" as the oldest
  // drops out. Two digits make the alphabetical order equal to the order of searching.
  for (int i = 2; i <= 22; ++i) {
    terms.append(QString("term %1").arg(i, 2, 10, QChar('0')));
    Search(terms.last());
  }
  EXPECT_EQ(Pane().History(), terms.mid(1));

  // The list offers the templates first, then the history in alphabetical order.
  Pane().FillRequestList();
  EXPECT_EQ(Pane().cbRequest->itemText(0), "Jingle");
  EXPECT_EQ(Pane().cbRequest->itemText(1), "term 02");
  // One template and 21 terms of the history.
  EXPECT_EQ(Pane().cbRequest->count(), 22);

  // Closing keeps history and fields; the next pane starts from them.
  Pane().mnuSearchFields->actions().at(0)->setChecked(false);
  // Destroying the pane is what stores the history and the fields, so the configuration is read
  // only after it.
  fPane.reset();
  IConfiguration& config = *fInstance->GetConfig();
  const Ref<IStrings> stored = config.ReadSectionItems("preferences", "SearchHistory");
  EXPECT_EQ(stored->GetCount(), 21);
  EXPECT_EQ(stored->GetItem(0), "term 02");
  // The default passed is the opposite of the expected value, so a key that was never written
  // fails the check.
  EXPECT_FALSE(config.ReadOnOff("preferences", "DatabaseSearch", "Artist", true));
  EXPECT_TRUE(config.ReadOnOff("preferences", "DatabaseSearch", "Title", false));
  EXPECT_EQ(Pane().History(), terms.mid(1));
  EXPECT_FALSE(Pane().mnuSearchFields->actions().at(0)->isChecked());
}

namespace {

// Adds items titled by iTitles to the list in one update, from a thread of its own as a database
// that answers in the background does.
void AnswerFromAThread(const Ref<IInstanceData>& iInstance, const Ref<IPlaylist>& iList, const QStringList& iTitles) {
  std::thread answer([&] {
    // The guard holds the update open until all items are added and closes it on this same thread.
    TUpdateGuard guard(*iList);
    for (const QString& title : iTitles) {
      const Ref<IPlaylistItem> item = CreatePlaylistItem(iInstance, QStringLiteral("Dummy"));
      item->SetTitle(title);
      iList->Add(item);
    }
  });
  // After the join the list is full, but the pane may not have taken it over yet; callers have to
  // wait for that.
  answer.join();
}

}  // namespace

// Hits a database adds to the search's own list reach the view in one step, once its update ends.
TEST_F(DatabaseSearchPaneGui, HitsAnsweredFromAnotherThreadAreTakenOverInOneStep) {
  // Reads the rows of the view's model rather than the playlist, so it tells what is really
  // displayed.
  const auto shownTitles = [this] {
    QStringList titles;
    for (const auto& row : Pane().TreeView()->Model().Root().Children)
      titles.append(Supports<IPlaylistItem>(row->Item)->GetTitle());
    return titles;
  };
  const auto selectedTitles = [this] {
    QStringList titles;
    const Ref<IPlaylist> selection = Pane().GetSelection();
    for (int i = 0; i < selection->GetCount(); ++i) titles.append(selection->GetItem(i)->GetTitle());
    return titles;
  };
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    QStringList Shown;
    QStringList Selected;
  };
  const TCase cases[] = {
      {"the hits in the order they were added",
       [&] {
         const Ref<IPlaylist> results = Pane().BeginResults();
         AnswerFromAThread(fInstance, results, {"Tender", "Waterloo", "Alpha"});
         ASSERT_TRUE(WaitFor([&] { return Pane().Playlist() == results; }));
       },
       {"Tender", "Waterloo", "Alpha"},
       {}},
      {"the selection stays with its item while later hits arrive",
       [&] {
         const Ref<IPlaylist> results = Pane().BeginResults();
         AnswerFromAThread(fInstance, results, {"One", "Two"});
         ASSERT_TRUE(WaitFor([&] { return Pane().TreeView()->Model().rowCount() == 2; }));
         // Row 1 is the second hit, "Two". It has to stay selected when "Three" arrives in the
         // same list.
         Pane().TreeView()->selectionModel()->select(Pane().TreeView()->Model().index(1, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
         AnswerFromAThread(fInstance, results, {"Three"});
         ASSERT_TRUE(WaitFor([&] { return Pane().TreeView()->Model().rowCount() == 3; }));
       },
       {"One", "Two", "Three"},
       {"Two"}},
      {"a search replacing a search shows only its own hits",
       [&] {
         const Ref<IPlaylist> first = Pane().BeginResults();
         // The second search begins before the first has any hits, so the first list is no longer
         // the pane's when "Stale" is added to it.
         const Ref<IPlaylist> second = Pane().BeginResults();
         AnswerFromAThread(fInstance, first, {"Stale"});
         AnswerFromAThread(fInstance, second, {"Fresh"});
         ASSERT_TRUE(WaitFor([&] { return Pane().Playlist() == second; }));
         // Lets messages still under way be handled, so that a late takeover of "Stale" would show
         // in the check.
         WaitUntilMessagesIdle();
       },
       {"Fresh"},
       {}},
      {"a new search empties the pane until its hits come",
       [&] {
         AnswerFromAThread(fInstance, Pane().BeginResults(), {"Old"});
         ASSERT_TRUE(WaitFor([&] { return Pane().TreeView()->Model().rowCount() == 1; }));
         Pane().BeginResults();
       },
       {},
       {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    // A failed ASSERT inside a case leaves only its lambda; the checks below still run.
    test.Act();
    EXPECT_EQ(shownTitles(), test.Shown);
    EXPECT_EQ(selectedTitles(), test.Selected);
    // The next case starts with a new pane, without rows or selection from this one.
    fPane.reset();
  }
}

// A pane closed while a database still fills its list leaves the database to finish alone.
TEST_F(DatabaseSearchPaneGui, APaneClosedDuringAFillLetsTheFillEnd) {
  const Ref<IPlaylist> results = Pane().BeginResults();
  // Two promises fix the order: first hit added, pane destroyed, second hit added, all within one
  // open update.
  std::promise<void> filling, closed;
  std::thread answer([&] {
    TUpdateGuard guard(*results);
    results->Add(CreatePlaylistItem(fInstance, QStringLiteral("Dummy")));
    filling.set_value();
    closed.get_future().wait();
    results->Add(CreatePlaylistItem(fInstance, QStringLiteral("Dummy")));
  });
  filling.get_future().wait();
  // The list outlives the pane because the test holds a reference of its own, so the thread can go
  // on adding to it.
  fPane.reset();
  closed.set_value();
  answer.join();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(results->GetCount(), 2);
}

// A hit of a large answer is shown without metadata of its own, and is a full entry wherever it
// is used: selected (what pre-listening and inserting take), dragged into a playlist, and asked
// for its metadata (what the properties dialog shows).
TEST_F(DatabaseSearchPaneGui, AHitOfALargeAnswerIsAFullEntryWhenUsed) {
  constexpr int kHitCount = 2000;
  const Ref<IPlaylist> results = Pane().BeginResults();
  std::thread answer([&] {
    TUpdateGuard guard(*results);
    for (int i = 0; i < kHitCount; ++i) {
      const Ref<IFilePlaylistItem> item =
          InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(fInstance, QStringLiteral("File")));
      item->SetFilename(QStringLiteral("/music/hit%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
      item->SetTitle(QStringLiteral("Hit %1").arg(i, 4, 10, QLatin1Char('0')));
      // The duration differs for each hit, so a mix-up of items shows: hit 1234 has 100 + 1234 =
      // 1334.
      item->SetDuration(100 + i);
      results->Add(item);
    }
  });
  answer.join();
  TTextPlaylistTreeView& view = *Pane().TreeView();
  ASSERT_TRUE(WaitFor([&] { return view.Model().rowCount() == kHitCount; }));
  const auto& rows = view.Model().Root().Children;
  const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& iRow) {
    return Supports<IPlaylistItem>(iRow->Item)->GetTitle() == QLatin1String("Hit 1234");
  });
  ASSERT_NE(row, rows.end());
  // Makes the row current as well as selected; the last part of the test asks the view for its
  // focused item.
  view.selectionModel()->setCurrentIndex(view.Model().IndexOf(row->get()),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

  const auto expectTheHit = [](IPlaylist& iList, int iIndex) {
    const Ref<IFilePlaylistItem> file = Supports<IFilePlaylistItem>(iList.GetItem(iIndex));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetTitle(), "Hit 1234");
    EXPECT_EQ(file->GetFilename(), "/music/hit1234.mp3");
    EXPECT_DOUBLE_EQ(file->GetDuration(), 1334);
    const Ref<IPlaylistItemMetadata> metadata = iList.GetMetadata(iIndex);
    EXPECT_EQ(metadata->GetState(), pisNormal);
    // The metadata's unique ID must lead back to the same index, which shows that the entry can be
    // found by it in this list.
    EXPECT_EQ(iList.IndexOfUniqueID(metadata->GetUniqueID()), iIndex);
  };
  const Ref<IPlaylist> selection = Pane().GetSelection();
  ASSERT_EQ(selection->GetCount(), 1);
  expectTheHit(*selection, 0);
  // Dropped on a playlist as a playlist's view inserts a drop from another view.
  const Ref<IPlaylist> playlist = CreatePlaylist(fInstance);
  playlist->Add(CreatePlaylistItem(fInstance, QStringLiteral("Dummy")));
  // The hit is inserted at 0, in front of the item already there, so the list has two entries and
  // the hit is the first.
  playlist->InsertList(0, view.GetDragData(IPlaylist::IID)->CloneList(), true);
  ASSERT_EQ(playlist->GetCount(), 2);
  expectTheHit(*playlist, 0);
  // The focused item is looked up in the pane's own list, and its metadata is asked for before the
  // entry is checked there.
  const Ref<IPlaylistItem> hit = Pane().Playlist()->GetItem(Pane().Playlist()->IndexOf(view.FocusedListItem()));
  ASSERT_TRUE(Pane().Playlist()->GetMetadataOfItem(hit));
  expectTheHit(*Pane().Playlist(), Pane().Playlist()->IndexOf(hit));
}
