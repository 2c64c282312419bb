/*
 * Drives the database window's Playlist page and its playlist class against a real library and
 * checks both what the window shows and what the library stores. The page tests share one setup: a
 * library connection used by the window, and a second connection to the same file that plays
 * another user. A test typically edits the shown playlist, saves through the second connection,
 * and then saves in the window or lets its messages run, so that merging, conflict dialogs and
 * change notices come into play. Modal dialogs block the call that opens them, so their answers
 * are registered before that call. The last tests read icons, texts and columns straight from the
 * tree view's model.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TDatabasePlaylist.h"
#include "DB/GUI/TreeViews/DBIcons.h"
#include "DB/GUI/TreeViews/TDBMainTextPlaylistTreeView.h"
#include "DB/IPlaylistVersionInfo.h"
#include "GUI/TListTreeModel.h"
#include "GUI/TPngImageList.h"

#include "ModalAnswer.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IStandardAttribute.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Reduces a playlist to its titles in order, so a test can compare both content and sequence in
// one expectation; an empty playlist gives an empty list.
QStringList Titles(const Ref<IPlaylist>& iPlaylist) {
  QStringList titles;
  for (int index = 0; index < iPlaylist->GetCount(); ++index) titles << iPlaylist->GetItem(index)->GetTitle();
  return titles;
}

// Builds a playlist of dummy items that differ only in their titles. All get the same duration, so
// the titles alone tell the items apart in the tests.
Ref<IPlaylist> PlaylistOf(const Ref<IInstanceData>& iInstance, const QStringList& iTitles) {
  const Ref<IPlaylist> playlist = CreatePlaylist(iInstance);
  for (const QString& title : iTitles) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
    item->SetTitle(title);
    item->SetDuration(60);
    playlist->Add(item);
  }
  return playlist;
}

// A plain playlist with its time calculation's options in view.
struct TPlainPlaylist : TPlaylist {
  using TPlaylist::TPlaylist;
  using TPlaylist::GetBacktimingOptions;
};

}  // namespace

// The database playlist: options, empty copies and what it stores.
class DatabasePlaylistGui : public TDBLibraryGuiTest {};

// The cases run in order on one playlist, so each depends on the options the previous one left.
// Setting the empty set on a new playlist changes nothing, the first btoWaitSoft counts one
// change, repeating it counts none, and adding btoWaitHard counts one again.
TEST_F(DatabasePlaylistGui, WaitsForNothingUntilSetAndAnnouncesOnlyNewOptions) {
  const auto playlist = MakeRef<TDatabasePlaylist>(fInstance, "DB1");
  EXPECT_TRUE(playlist->GetBacktimingOptions().IsEmpty());
  // The plain playlist starts with btoWaitHard, which shows that the empty default checked above
  // is the database playlist's own and not inherited.
  EXPECT_EQ(MakeRef<TPlainPlaylist>(fInstance)->GetBacktimingOptions(), TBacktimingOptions{btoWaitHard});
  struct TCase {
    TBacktimingOptions Value;
    int Changes;
  } cases[] = {{{}, 0}, {{btoWaitSoft}, 1}, {{btoWaitSoft}, 0}, {{btoWaitHard, btoWaitSoft}, 1}};
  for (const TCase& test : cases) {
    // The update state serves as a change counter: only its difference across the call matters,
    // not its absolute value.
    const int before = playlist->GetUpdateState();
    playlist->SetBacktimingOptions(test.Value);
    EXPECT_EQ(playlist->GetUpdateState() - before, test.Changes);
    EXPECT_EQ(playlist->GetBacktimingOptions(), test.Value);
  }
}

// Covers the two ways content leaves a database playlist. CreateEmpty keeps the database but not
// the options, while Save and Load carry the items but neither the options nor the database, so
// the receiver stays on "DB2".
TEST_F(DatabasePlaylistGui, CopiesAreDatabasePlaylistsOfTheSameDatabaseAndTheIDNeverTravels) {
  const auto playlist = MakeRef<TDatabasePlaylist>(fInstance, "DB1");
  playlist->SetBacktimingOptions({btoWaitSoft});
  playlist->Append(PlaylistOf(fInstance, {"A", "B"}), false);
  // CreateEmpty returns a general playlist interface. The cast gives null if the copy is of
  // another class, and the assertion after it stops the test before the pointer is used.
  const Ref<TDatabasePlaylist> empty = Ref<TDatabasePlaylist>(dynamic_cast<TDatabasePlaylist*>(playlist->CreateEmpty().Get()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Database(), "DB1");
  EXPECT_TRUE(empty->GetBacktimingOptions().IsEmpty());
  const auto loaded = MakeRef<TDatabasePlaylist>(fInstance, "DB2");
  loaded->Load(playlist->Save(0));
  EXPECT_EQ(Titles(loaded), QStringList({"A", "B"}));
  EXPECT_EQ(loaded->Database(), "DB2");
  EXPECT_TRUE(loaded->GetBacktimingOptions().IsEmpty());
}

// The database window's Playlist page on the library, with a second connection to the same file
// as another user.
class DBPlaylistPageGui : public TDBLibraryGuiTest {
protected:
  // The base setup comes first because it provides the instance, the library and its file. The
  // playlist has to be stored before the window loads the slot, so that every page test starts
  // with A, B, C shown and unmodified.
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fOther = MakeRef<TDBConnectionLite>(fInstance);
    fOther->SetFilename(fLibraryFile);
    // Both connections carry the same database ID as well as the same file, so they stand for one
    // database opened twice.
    fOther->SetDatabaseID(fLibrary->GetDatabaseID());
    fOther->SetActiveSync();
    ASSERT_EQ(fOther->GetState(), dsConnected);
    fLibrary->SavePlaylist(kSlot, 0, PlaylistOf(fInstance, {"A", "B", "C"}));
    fForm = std::make_unique<TDBMainForm>(nullptr, fInstance, fLibrary);
    fForm->show();
    fForm->ShowPlaylistPage();
    // The second argument forces the load even when the slot is already shown; with false, loading
    // the shown slot does nothing and returns false.
    ASSERT_TRUE(fForm->LoadSlot(0, true, kSlot));
  }
  // Takes things down in reverse order: the window goes while the library connection it was given
  // still exists, then the second connection, and the base class last.
  void TearDown() override {
    fForm.reset();
    fOther->SetActive(false);
    fOther = {};
    TDBLibraryGuiTest::TearDown();
  }
  // Our title of the item at iIndex, once the window knows it changed.
  void EditOurs(int iIndex, const QString& iTitle) {
    // The title is set directly on the playlist item, so the window learns of it only through
    // messages. Waiting for them makes the modified flag reliable before a test goes on. A failed
    // assertion here leaves only this helper, not the calling test.
    fForm->PlaylistInfo().Content->GetItem(iIndex)->SetTitle(iTitle);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    ASSERT_TRUE(fForm->PlaylistInfo().IsModified());
  }
  // The other user loads the hour, retitles the item and saves with the version loaded.
  void SaveTheirs(int iIndex, const QString& iTitle) {
    // GetPlaylistEx fills in the version that was loaded, and SavePlaylistEx hands it back, so the
    // save counts as based on that state. The helper does not wait for messages: a test that saves
    // right afterwards meets the change during its own save, while one that waits first sees it
    // arrive as a notice.
    Ref<IPlaylistVersionInfo> version;
    const Ref<IPlaylist> playlist = fOther->GetPlaylistEx(kSlot, fOther->GetStation(), 0, version);
    playlist->GetItem(iIndex)->SetTitle(iTitle);
    fOther->SavePlaylistEx(kSlot, 0, playlist, version, false);
  }
  // Reads from the library instead of the window, so it shows what was really saved. By default it
  // reads the slot that SetUp filled.
  QStringList Stored(TDateTime iSlot = kSlot) { return Titles(fLibrary->GetPlaylist(iSlot, 0)); }

  // The whole part counts days and the fraction is the time of day, so 46083 alone is midnight of
  // the same Monday.
  static constexpr TDateTime kSlot = 46083 + 10 * kOneHour;  // Monday 2026-03-02 10:00
  Ref<TDBConnectionLite> fOther;
  std::unique_ptr<TDBMainForm> fForm;
};

// Slots are rounded down to the hour: 0.4 of an hour past midnight is 00:24 and gives slot 46083
// with hour index 0. Stepping back from there crosses to hour 23 of day 46082, and two steps
// forward lead over midnight to 01:00.
TEST_F(DBPlaylistPageGui, AddressesSlotsByDayAndHour) {
  EXPECT_EQ(Titles(fForm->PlaylistInfo().Content), QStringList({"A", "B", "C"}));
  EXPECT_FALSE(fForm->LoadSlot(0, false, kSlot)) << "the shown slot again does nothing";
  EXPECT_TRUE(fForm->LoadSlot(0, false, 46083 + 0.4 * kOneHour));
  EXPECT_EQ(fForm->PlaylistSlot(), 46083) << "00:xx is the day";
  EXPECT_EQ(fForm->PlaylistHour()->currentIndex(), 0);
  fForm->PlaylistPrevious();
  EXPECT_EQ(fForm->PlaylistSlot(), 46082 + 23 * kOneHour);
  EXPECT_EQ(fForm->PlaylistHour()->currentIndex(), 23);
  fForm->PlaylistNext();
  fForm->PlaylistNext();
  EXPECT_EQ(fForm->PlaylistSlot(), 46083 + kOneHour);
}

// Both sides start from A, B, C and change different items, so the merge needs no question: ours
// wins at index 0, theirs at index 1. No modal answer is registered, because no dialog is
// expected.
TEST_F(DBPlaylistPageGui, AnotherUsersSaveOfOtherItemsMergesSilentlyAndTheSaveRepeats) {
  EditOurs(0, "A ours");
  SaveTheirs(1, "B theirs");
  ASSERT_TRUE(fForm->PlaylistSave());
  EXPECT_EQ(Stored(), QStringList({"A ours", "B theirs", "C"}));
  EXPECT_EQ(Titles(fForm->PlaylistInfo().Content), Stored());
  EXPECT_EQ(fForm->PlaylistInfo().Content->GetBaseTime(), kSlot) << "the times stay those of the hour";
  EXPECT_FALSE(fForm->PlaylistInfo().IsModified());
  EXPECT_FALSE(fForm->fAcPlaylistSave->isEnabled());
}

// Both sides retitle the same item, which cannot be merged silently. Keeping both puts our version
// directly before theirs and makes the list one item longer. Discarding our changes still counts
// as a successful save, as the window then matches the library; only "Cancel" returns false.
TEST_F(DBPlaylistPageGui, ConflictDialogButtons) {
  struct TCase {
    QString Button;
    bool Saved;
    QStringList Stored;
  } cases[] = {
      {"Save anyway (discard changes from other person)", true, {"A ours", "B", "C"}},
      {"Discard my changes", true, {"A theirs", "B", "C"}},
      {"Keep both changes", true, {"A ours", "A theirs", "B", "C"}},
      {"View changes and resolve manually", true, {"A ours", "A theirs", "B", "C"}},
      {"Cancel", false, {"A theirs", "B", "C"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Button.toStdString());
    // Each case rewrites the stored playlist and forces a reload, since the case before it left
    // its own result in the library and possibly a modified playlist in the window.
    fLibrary->SavePlaylist(kSlot, 0, PlaylistOf(fInstance, {"A", "B", "C"}));
    ASSERT_TRUE(fForm->LoadSlot(0, true, kSlot));
    EditOurs(0, "A ours");
    SaveTheirs(0, "A theirs");
    QString instruction;
    // Registered before PlaylistSave, which opens the dialog and does not return until it is
    // answered. The dialog's text is copied out here because the checks on it run after the dialog
    // has closed.
    AnswerNextModal([&](QWidget* iDialog) {
      instruction = DialogText(iDialog);
      if (test.Button == "View changes and resolve manually")
        AnswerNextModal([](QWidget* iMerge) {
          // This inner answer is for the merge window that the "View changes" button opens. It has
          // to be in place before the click on that button below, since the click leads into the
          // next modal dialog.
          EXPECT_EQ(iMerge->windowTitle(), "Merge Playlists");
          for (QAction* entry : iMerge->findChild<QMenu*>("mnuAuto")->actions())
            if (entry->text() == "Automatically resolve, using both") entry->trigger();
          ClickButton(iMerge, "Save");
          // A "Save" still disabled must not leave the test waiting.
          if (iMerge->isVisible()) static_cast<QDialog*>(iMerge)->reject();
        });
      ClickButton(iDialog, test.Button);
    });
    EXPECT_EQ(fForm->PlaylistSave(), test.Saved);
    EXPECT_TRUE(instruction.contains("Conflict detected")) << instruction.toStdString();
    EXPECT_TRUE(instruction.contains("The playlist was modified by another user.")) << instruction.toStdString();
    EXPECT_EQ(Stored(), test.Stored);
    EXPECT_EQ(fForm->PlaylistInfo().IsModified(), !test.Saved) << "Cancel keeps it modified";
  }
}

// Unlike the silent merge during a save, the messages run here before saving, so the other user's
// change reaches the shown playlist first. Our edit stays unsaved: the library holds only "C
// theirs" until PlaylistSave adds "A ours".
TEST_F(DBPlaylistPageGui, AnotherWindowsNoticeMergesIntoTheShownPlaylist) {
  EditOurs(0, "A ours");
  SaveTheirs(2, "C theirs");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Titles(fForm->PlaylistInfo().Content), QStringList({"A ours", "B", "C theirs"}));
  EXPECT_TRUE(fForm->PlaylistInfo().IsModified());
  EXPECT_EQ(Stored(), QStringList({"A", "B", "C theirs"}));
  ASSERT_TRUE(fForm->PlaylistSave());
  EXPECT_EQ(Stored(), QStringList({"A ours", "B", "C theirs"}));
}

// Saves three slots in one call: two that already hold playlists and one that is empty. Only the
// occupied ones can raise the question, and a remembered decision covers the second of them, so
// one answer is enough for each case.
TEST_F(DBPlaylistPageGui, SavesManySlotsAskingAboutExistingOnes) {
  const TDateTime next = kSlot + kOneHour;
  const TDateTime third = kSlot + 2 * kOneHour;
  struct TCase {
    const char* Name;
    bool Overwrite;
    // What the user answers to the first question: the button and "Remember decision".
    QString Answer;
    bool Remember;
    int Questions;
    QStringList First, Second;
  } cases[] = {
      {"overwrite never asks", true, {}, false, 0, {"new 1"}, {"new 2"}},
      {"skip remembered", false, "Skip", true, 1, {"A", "B", "C"}, {"old"}},
      {"overwrite remembered", false, "Overwrite", true, 1, {"new 1"}, {"new 2"}},
      {"cancel keeps what was saved", false, "Cancel", false, 1, {"A", "B", "C"}, {"old"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    fLibrary->SavePlaylist(kSlot, 0, PlaylistOf(fInstance, {"A", "B", "C"}));
    fLibrary->SavePlaylist(next, 0, PlaylistOf(fInstance, {"old"}));
    // Empties the third slot, which an earlier case may have filled, by deleting the range from
    // its start to one hour later. The lambda is called on the spot to build the request's
    // parameters.
    fLibrary->ProcessRequest("POST", "/playlists", [&] {
      const Ref<IStrings> parameters = fInstance->GetFactory()->CreateStrings();
      parameters->Add("delete");
      parameters->AddValue("subplaylist", "0");
      parameters->AddValue("from", DateTimeToISO(third));
      parameters->AddValue("to", DateTimeToISO(third + kOneHour));
      return parameters;
    }(), {}, {});
    int questions = 0;
    // No answer is registered when none is expected, so the overwriting case runs without a
    // handler and its question count stays 0.
    if (!test.Answer.isEmpty())
      AnswerNextModal([&](QWidget* iDialog) {
        ++questions;
        EXPECT_TRUE(DialogText(iDialog).contains("Overwrite existing playlists"));
        iDialog->findChild<QCheckBox*>()->setChecked(test.Remember);
        ClickButton(iDialog, test.Answer);
      });
    fForm->SaveSlotPlaylists(0,
                             {{kSlot, PlaylistOf(fInstance, {"new 1"})},
                              {next, PlaylistOf(fInstance, {"new 2"})},
                              {third, PlaylistOf(fInstance, {"new 3"})}},
                             test.Overwrite);
    EXPECT_EQ(questions, test.Questions);
    EXPECT_EQ(Stored(kSlot), test.First);
    EXPECT_EQ(Stored(next), test.Second);
    // The free slot is filled even when the existing ones are skipped. "Cancel" at the first
    // question ends the whole run, so the third slot is never reached and stays empty.
    EXPECT_EQ(Stored(third), test.Answer == "Cancel" ? QStringList() : QStringList({"new 3"}));
  }
}

// With the connection closed, the window still moves to the requested hour but shows an empty,
// unmodified playlist. Saving is disabled and throws when called directly; otherwise the empty
// list could replace a stored hour.
TEST_F(DBPlaylistPageGui, AFailedLoadOffersNothingForSaving) {
  EditOurs(0, "A ours");
  fLibrary->SetActive(false);
  // "Save it?" No, then the load's error.
  AnswerNextModal([](QWidget* iQuestion) {
    // The answer to the error is registered before "No" is clicked, because that click lets the
    // load continue and fail.
    AnswerNextModal([](QWidget* iError) { ClickButton(iError, "OK"); });
    ClickButton(iQuestion, "No");
  });
  EXPECT_TRUE(fForm->LoadSlot(0, false, kSlot + kOneHour));
  EXPECT_DOUBLE_EQ(fForm->PlaylistSlot(), kSlot + kOneHour);
  EXPECT_EQ(fForm->PlaylistInfo().Content->GetCount(), 0);
  EXPECT_FALSE(fForm->PlaylistInfo().IsModified());
  EXPECT_FALSE(fForm->fAcPlaylistSave->isEnabled());
  EXPECT_THROW(fForm->PlaylistSave(), Exception);
  // Reconnects to read the library again: the rejected edit is not in the old hour, and the failed
  // load has written nothing to the new one.
  fLibrary->SetActiveSync();
  EXPECT_EQ(Stored(), QStringList({"A", "B", "C"}));
  EXPECT_TRUE(Stored(kSlot + kOneHour).isEmpty());
}

// The slot playlist view: icons, grey and bold, its menu.
TEST_F(DBPlaylistPageGui, PlaylistViewMarksItemsAndSkipsToHere) {
  // Gives each of the four rows a different state: row 0 belongs to this library, row 1 is played,
  // row 2 has hard timing, and row 3 belongs to the library and is customized. The expectations
  // below then pick the cell that shows each state.
  TDBMainTextPlaylistTreeView& view = *fForm->PlaylistTreeView();
  const Ref<IPlaylist> content = fForm->PlaylistInfo().Content;
  const Ref<IPlaylistItem> own = CreateDummyPlaylistItem(fInstance);
  own->SetDatabase(fLibrary->GetUniqueID());
  own->SetCustomized(true);
  own->SetTitle("own");
  content->Add(own);
  content->GetItem(0)->SetDatabase(fLibrary->GetUniqueID());
  content->GetMetadata(1)->SetState(pisPlayed);
  content->GetItem(2)->SetTiming(timHard);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(view.model()->rowCount(), 4);
  // QIcon has no comparison of its own, so icons are rendered to 16 by 16 images, which compare by
  // their pixels.
  const auto same = [](const QIcon& iIcon) { return iIcon.pixmap(16, 16).toImage(); };
  const auto icon = [&](int iRow, int iColumn) {
    return same(view.model()->index(iRow, iColumn).data(Qt::DecorationRole).value<QIcon>());
  };
  struct TCase {
    int Row;
    int Column;
    QImage Icon;
  } cases[] = {
      {0, TTextPlaylistTreeView::tcNumber, same(DBIconImages().Icon(diOriginalItem))},
      {1, TTextPlaylistTreeView::tcNumber, same(DBIconImages().Icon(diForeignItem))},
      {3, TTextPlaylistTreeView::tcNumber, same(DBIconImages().Icon(diCustomizedItem))},
      {1, TTextPlaylistTreeView::tcTitle, same(DBIconImagesGrayed().Icon(diPlayed))},
  };
  for (const TCase& test : cases) EXPECT_EQ(icon(test.Row, test.Column), test.Icon) << test.Row << "/" << test.Column;
  EXPECT_EQ(view.model()->index(1, TTextPlaylistTreeView::tcArtist).data(Qt::ForegroundRole).value<QColor>(),
            QColor(128, 128, 128));
  EXPECT_TRUE(view.model()->index(2, TTextPlaylistTreeView::tcTime).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(view.NodeHeight(), 24);

  // Skip to here: every normal item above the focused row, in one update.
  view.setCurrentIndex(view.model()->index(3, 0));
  const int before = content->GetUpdateState();
  view.SkipToHere();
  EXPECT_EQ(content->GetUpdateState() - before, 1);
  QList<TPlaylistItemState> states;
  for (int index = 0; index < content->GetCount(); ++index) states << content->GetMetadata(index)->GetState();
  // Rows 0 and 2 were normal and above the focus, so they are skipped. Row 1 keeps its played
  // state, and the focused row 3 itself stays normal.
  EXPECT_EQ(states, QList<TPlaylistItemState>({pisSkipped, pisPlayed, pisSkipped, pisNormal}));

  // A selection of finished items offers Recycle, which makes them normal again.
  view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Adds a normal row to the played one, so that the mixed selection offers both Skip and Recycle.
  view.selectionModel()->select(view.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.PopupMenuPopup();
  EXPECT_TRUE(view.fMISkip->isVisible());
  EXPECT_TRUE(view.fMIRecycle->isVisible());
  EXPECT_TRUE(view.fMIMixEditorSelection->isVisible()) << "the window opens its mix editor";
  view.RecycleSelected();
  EXPECT_EQ(content->GetMetadata(1)->GetState(), pisNormal);
}

// Each cue point type has its own column, found by adding the type's value to the first marker
// column. Seconds appear as minutes and seconds, so 83 becomes "1:23", and a position of 0 gives
// an empty cell instead of "0:00".
TEST_F(DBPlaylistPageGui, CuePointColumns) {
  TDBMainTextPlaylistTreeView& view = *fForm->PlaylistTreeView();
  const Ref<IPlaylist> content = fForm->PlaylistInfo().Content;
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(CreateFilePlaylistItem(fInstance, TempPath("song.wav"), {}));
  content->Insert(0, item);
  struct TCase {
    TCuePositionType Type;
    double Seconds;
    QString Text;
  } cases[] = {{ptCueIn, 83, "1:23"}, {ptFadeOut, 5, "0:05"}, {ptOutro, 0, ""}};
  for (const TCase& test : cases) item->SetCuePosition(test.Type, test.Seconds);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  for (const TCase& test : cases)
    EXPECT_EQ(view.model()->index(0, TDBMainTextPlaylistTreeView::kFirstMarkerColumn + test.Type).data().toString(),
              test.Text);
  // The marker columns start hidden; the texts above can still be checked because they come from
  // the model, not from what is painted.
  EXPECT_TRUE(view.isColumnHidden(TDBMainTextPlaylistTreeView::kFirstMarkerColumn));
}

// One column per attribute of the instance and its databases after the cue point columns, the
// value formatted by the attribute's kind; the user shows hidden columns from the header's menu, and
// the layout returns with the next view of the same section.
TEST_F(DBPlaylistPageGui, AttributeColumns) {
  // Adds two attributes before this test's own view is created. The view is expected to have three
  // attribute columns, with "Released" ahead of these two.
  for (const auto& [name, kind] : {std::pair<QString, TAttributeKind>{"Aired", akDateTime}, {"Mood", akSingleLine}}) {
    const Ref<TStandardAttribute> attribute = MakeRef<TStandardAttribute>(fInstance);
    attribute->SetName(name);
    attribute->SetKind(kind);
    fInstance->GetStandardAttributes()->Add(attribute);
  }
  const QString section = "DBMainPlaylist " + fLibrary->GetUniqueID();
  auto view = std::make_unique<TDBMainTextPlaylistTreeView>(nullptr, fInstance, section, fLibrary);
  const Ref<IPlaylist> playlist = PlaylistOf(fInstance, {"dated", "bare"});
  const Ref<IStrings> attributes = playlist->GetItem(0)->GetAttributes();
  // The two dates are stored in different notations, the locale's short date and ISO with a time,
  // and both must come out in the display format of their kind. The second item gets no attributes
  // and serves as the check for empty cells.
  attributes->SetValue("Released", QLocale().toString(QDate(2023, 5, 17), QLocale::ShortFormat));
  attributes->SetValue("Aired", "2024-01-02T10:30:00");
  attributes->SetValue("Mood", "calm");
  view->SetList(playlist);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const int first = TDBMainTextPlaylistTreeView::kFirstAttributeColumn;
  ASSERT_EQ(view->model()->columnCount(), first + 3);
  struct TCase {
    QString Name;
    QString Dated;
  } cases[] = {{"Released", FormatDateTimeEx("ddddd", EncodeDate(2023, 5, 17))},
               {"Aired", FormatDateTimeEx("ddddd tt", EncodeDateTime(2024, 1, 2, 10, 30))},
               {"Mood", "calm"}};
  for (int index = 0; index < 3; ++index) {
    const int column = first + index;
    SCOPED_TRACE(cases[index].Name.toStdString());
    EXPECT_EQ(view->model()->headerData(column, Qt::Horizontal).toString(), cases[index].Name);
    EXPECT_EQ(view->model()->index(0, column).data().toString(), cases[index].Dated);
    EXPECT_EQ(view->model()->index(1, column).data().toString(), "") << "a missing attribute is empty";
    EXPECT_FALSE(view->isColumnHidden(column));
    EXPECT_EQ(view->columnWidth(column), 120);
  }
  for (TDBMainTextPlaylistTreeView* shown : {view.get(), fForm->PlaylistTreeView()})
    for (int column : {TTextPlaylistTreeView::tcID, TTextPlaylistTreeView::tcExtID}) {
      EXPECT_FALSE(shown->isColumnHidden(column));
      EXPECT_EQ(shown->columnWidth(column), 100);
    }
  EXPECT_TRUE(view->isColumnHidden(TDBMainTextPlaylistTreeView::kFirstMarkerColumn + ptFadeOut));
  EXPECT_FALSE(view->header()->sectionsClickable()) << "no sorting by header";

  // Emitting the signal stands in for opening the menu, which would otherwise have to be shown on
  // screen. The menu's actions are then addressed by column number.
  emit view->HeaderMenu().aboutToShow();
  QAction* fadeOut = view->HeaderMenu().actions().value(TDBMainTextPlaylistTreeView::kFirstMarkerColumn + ptFadeOut);
  ASSERT_TRUE(fadeOut);
  EXPECT_FALSE(fadeOut->isChecked());
  fadeOut->trigger();
  EXPECT_FALSE(view->isColumnHidden(TDBMainTextPlaylistTreeView::kFirstMarkerColumn + ptFadeOut));
  // The third attribute column, "Mood", is visible, so triggering its entry hides it. The layout
  // now differs from the default in both directions, one column shown and one hidden.
  view->HeaderMenu().actions().value(first + 2)->trigger();
  // The old view is destroyed first on purpose: assigning the new one directly would construct it
  // while the old view still existed, before its end could store the layout.
  view.reset();
  view = std::make_unique<TDBMainTextPlaylistTreeView>(nullptr, fInstance, section, fLibrary);
  EXPECT_FALSE(view->isColumnHidden(TDBMainTextPlaylistTreeView::kFirstMarkerColumn + ptFadeOut));
  EXPECT_TRUE(view->isColumnHidden(first + 2));
  // A column the user did not touch keeps its default, so restoring the layout does not show the
  // other cue point columns.
  EXPECT_TRUE(view->isColumnHidden(TDBMainTextPlaylistTreeView::kFirstMarkerColumn + ptCueIn));
}
