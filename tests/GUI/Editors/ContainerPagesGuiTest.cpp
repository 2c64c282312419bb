/*
 * Checks the pages of the playlist item dialog that edit containers: plain, hook, multi-track,
 * news and region ones. Each test builds an item, opens the dialog on it and works on a page,
 * whose Item() is a clone of that item. Edits change the clone at once, and the original follows
 * only when the dialog closes with OK; Cancel leaves it as it was. Tests therefore look at
 * page.Item() while the dialog is open and at their own item afterwards. Content views fill
 * through messages, so WaitUntilMessagesIdle comes before their rows are counted.
 */
#include "GUI/Editors/TAutoHookContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TMultiPlaylistTreeView.h"
#include "GUI/Editors/TMultiTrackContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TNewsContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TPlaylistItemEdit.h"
#include "GUI/Editors/TRegionContainerEditPlaylistItemPageForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IHookContainerPlaylistItems.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/INewsContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TMessageActivity.h"

#include "ModalAnswer.h"
#include "TEditPlaylistItemPagesTest.h"
#include "support/ExternalDrag.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

#include <memory>

// Adds builders for items and containers to the dialog fixture, which supplies OpenDialog, Page,
// VisibleTabs and fDialog.
class ContainerPagesGui : public TEditPlaylistItemPagesTest {
protected:
  void SetUp() override {
    // Calls TInstanceTest directly instead of the immediate base class, because the instance is
    // created below with a chosen set of modules.
    TInstanceTest::SetUp();
    WriteTempFile("config/Trevalon.ini", "");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    // The drop tests use .wav files that hold just an "x", so the extension has to be known as
    // audio.
    fInstance->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
  }
  Ref<IPlaylistItem> Silence(const QString& iTitle) {
    const Ref<IPlaylistItem> item = CreateSilencePlaylistItem(fInstance);
    item->SetTitle(iTitle);
    item->SetDuration(30);
    return item;
  }
  // Fills the container in place and returns the same item, so a call can be passed straight to
  // OpenDialog. The item must support IContainerLikePlaylistItem, as the result of Supports is
  // used unchecked.
  Ref<IPlaylistItem> Container(const Ref<IPlaylistItem>& iContainer, const QStringList& iTitles) {
    const Ref<IPlaylist> content = Supports<IContainerLikePlaylistItem>(iContainer)->GetPlaylist();
    for (const QString& title : iTitles) content->Add(Silence(title));
    return iContainer;
  }
  // Shown, as the user sees it.
  TEditPlaylistItemForm& OpenDialog(const Ref<IPlaylistItem>& iItem) {
    // The qualified name is needed: a plain OpenDialog would call this method again without end.
    TEditPlaylistItemForm& dialog = TEditPlaylistItemPagesTest::OpenDialog(iItem);
    dialog.show();
    return dialog;
  }
  static QStringList Titles(const Ref<IPlaylist>& iList) {
    QStringList titles;
    // A null list gives no titles instead of a crash, because iList is tested before each
    // GetCount.
    for (int i = 0; iList && i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
    return titles;
  }
};

TEST_F(ContainerPagesGui, EachKindOfContainerShowsItsOwnContentTabAndOffersTheMixEditor) {
  // The tabs that belong to containers. Other tabs of the dialog are filtered out with this list,
  // so adding an unrelated page does not disturb the test.
  const QStringList contentTabs = {"Content", "Container Content", "News Container", "Region Content",
                                   "Hook Container"};
  struct TCase {
    const char* Name;
    // A function instead of a finished item, so that each item is created only when its case runs.
    std::function<Ref<IPlaylistItem>()> Make;
    QStringList Tabs;
  };
  const TCase cases[] = {
      {"container", [&] { return CreateContainerPlaylistItem(fInstance); }, {"Content"}},
      {"embedded playlist", [&] { return Ref<IPlaylistItem>(CreateEmbeddedPlaylistPlaylistItem(fInstance)); },
       {"Content"}},
      {"hook container", [&] { return Ref<IPlaylistItem>(CreateHookContainer(fInstance)); }, {"Content"}},
      {"automatic hook container", [&] { return CreatePlaylistItem(fInstance, "AutoHookContainer"); },
       {"Hook Container", "Content"}},
      {"multi-track container", [&] { return CreatePlaylistItem(fInstance, "MultiTrackContainer"); },
       {"Container Content"}},
      {"news container", [&] { return CreateNewsContainerPlaylistItem(fInstance); }, {"News Container"}},
      {"region container", [&] { return CreateRegionContainerPlaylistItem(fInstance); }, {"Region Content"}},
      {"song", [&] { return Silence("Song"); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IPlaylistItem> item = c.Make();
    OpenDialog(item);
    QStringList shown;
    for (const QString& tab : VisibleTabs())
      if (contentTabs.contains(tab)) shown.append(tab);
    // Order counts too: the automatic hook container must show "Hook Container" before "Content".
    // The song must show none of these tabs.
    EXPECT_EQ(shown, c.Tabs);
    // Both pages offer the mix editor; a hook container cannot open it.
    EXPECT_TRUE(Page<TContainerEditPlaylistItemPageForm>().acMixEditor->isVisible());
    // isHidden instead of isVisible, because a button on a tab that is not in front is never
    // visible, even when nobody has hidden it.
    EXPECT_FALSE(Page<TMultiTrackContainerEditPlaylistItemPageForm>().btnMixEditor->isHidden());
    if (c.Tabs.contains("Content")) {
      // Checked only for items that show the Content tab. Among those the action is disabled just
      // for items that support IHookContainerPlaylistItem.
      EXPECT_EQ(Page<TContainerEditPlaylistItemPageForm>().acMixEditor->isEnabled(),
                !Supports<IHookContainerPlaylistItem>(item));
    }
  }
}

TEST_F(ContainerPagesGui, TheContentTabEditsTheClonesContentSoCancelDiscardsAndOKKeeps) {
  struct TCase {
    const char* Name;
    bool OK;
    QStringList After;
  };
  // The same deletion of "B" runs in both cases; only the closing button decides whether the
  // original keeps three items or two.
  const TCase cases[] = {{"Cancel", false, {"A", "B", "C"}}, {"OK", true, {"A", "C"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IPlaylistItem> container = Container(CreateContainerPlaylistItem(fInstance), {"A", "B", "C"});
    OpenDialog(container);
    auto& page = Page<TContainerEditPlaylistItemPageForm>();
    TTextPlaylistTreeView& view = *page.fContainerContent;
    ASSERT_TRUE(WaitUntilMessagesIdle());
    ASSERT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(view.model()->index(1, TTextPlaylistTreeView::tcTitle).data().toString(), "B");
    // This view lets the user edit the items it lists.
    EXPECT_TRUE(view.PlaylistOptions().Contains(poEditItem));
    // Selects the whole second row and drops any earlier selection, so DeleteSelected removes "B"
    // and nothing else.
    view.selectionModel()->select(view.model()->index(1, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.DeleteSelected();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(view.model()->rowCount(), 2);
    if (c.OK)
      fDialog->btnOkClick();
    else
      fDialog->btnCancelClick();
    // Reads the container the test created, not the page's clone, so it shows what survived the
    // closing of the dialog.
    EXPECT_EQ(Titles(Supports<IContainerLikePlaylistItem>(container)->GetPlaylist()), c.After);
  }
}

TEST_F(ContainerPagesGui, LoadReplacesTheClonesContentByThePlaylistFileChosen) {
  // A playlist of two silent items in its own folder; its titles differ from the "A" already in
  // the container, so old and new content cannot be confused.
  WriteTempFile("lists/news.trp", R"(<Playlist><PlaylistItem Class="Silence"><Title>One</Title>)"
                                  R"(<Duration>5</Duration></PlaylistItem><PlaylistItem Class="Silence">)"
                                  R"(<Title>Two</Title><Duration>5</Duration></PlaylistItem></Playlist>)");
  struct TCase {
    const char* Name;
    bool Choose;
    QStringList Content;
  };
  const TCase cases[] = {{"cancelled", false, {"A"}}, {"chosen", true, {"One", "Two"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenDialog(Container(CreateContainerPlaylistItem(fInstance), {"A"}));
    auto& page = Page<TContainerEditPlaylistItemPageForm>();
    // Queued before the action is triggered, because the file dialog blocks inside trigger().
    AnswerNextModal([&](QWidget* iDialog) {
      auto* dialog = qobject_cast<QFileDialog*>(iDialog);
      ASSERT_NE(dialog, nullptr);
      if (!c.Choose) {
        dialog->reject();
        return;
      }
      // Set before the name, since the bare "news.trp" is looked up in the dialog's current
      // folder.
      dialog->setDirectory(TempPath("lists"));
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("news.trp");
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs and takes over the typed name.
      static_cast<QDialog*>(dialog)->accept();
    });
    page.acLoad->trigger();
    // The dialog is still open, so the clone is examined. "A" must be gone after a file was
    // chosen: loading replaces the content and does not append to it.
    EXPECT_EQ(Titles(Supports<IContainerLikePlaylistItem>(page.Item())->GetPlaylist()), c.Content);
  }
}

TEST_F(ContainerPagesGui, TheFillerTakesOneDroppedItemOrACopyOfTheFirstDraggedOne) {
  const Ref<IPlaylistItem> regions = CreateRegionContainerPlaylistItem(fInstance);
  OpenDialog(regions);
  // Brings the region page to the front. Its drop target is created when the page is first shown,
  // so the drops below would have nothing to land on otherwise.
  fDialog->pcMain->setCurrentIndex(fDialog->pcMain->indexOf(&Page<TRegionContainerEditPlaylistItemPageForm>()));
  auto& page = Page<TRegionContainerEditPlaylistItemPageForm>();
  ASSERT_NE(page.FillerDropTarget(), nullptr) << "the drop target comes with the first show";
  EXPECT_EQ(page.edFiller->text(), "(Drag and drop an item here)");
  EXPECT_FALSE(page.btnEditFiller->isEnabled());

  // Two files from a file manager are refused, one is taken.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(WriteTempFile("a.wav", "x")), QUrl::fromLocalFile(WriteTempFile("b.wav", "x"))});
  EXPECT_FALSE(DropFromOutside(*page.edFiller, two, QPoint(5, 5)));
  // The refused drop leaves no filler behind, not even the first of the two files.
  EXPECT_EQ(page.Filler().Get(), nullptr);
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(WriteTempFile("bed.wav", "x"))});
  EXPECT_TRUE(DropFromOutside(*page.edFiller, one, QPoint(5, 5)));
  ASSERT_NE(page.Filler().Get(), nullptr);
  // The new item takes its title from the file name without the extension.
  EXPECT_EQ(page.edFiller->text(), "bed");
  EXPECT_TRUE(page.btnClearFiller->isEnabled());

  // Two items selected in a view: a copy of the first.
  const Ref<IPlaylist> list = CreatePlaylist(fInstance);
  const Ref<IPlaylistItem> first = Silence("First");
  list->Add(first);
  list->Add(Silence("Second"));
  TTextPlaylistTreeView view(nullptr, QString(), fInstance);
  view.SetList(list);
  view.selectAll();
  // Unlike two files from outside, a selection of two items is accepted; only the first one is
  // used.
  ASSERT_TRUE(page.CanDropFillerFrom(&view));
  page.DropFillerFrom(&view);
  ASSERT_NE(page.Filler().Get(), nullptr);
  EXPECT_EQ(page.Filler()->GetTitle(), "First");
  // Same title but another object: later edits of the filler cannot reach the item in the list.
  EXPECT_NE(page.Filler().Get(), first.Get());

  // The filler reaches the item with the dialog's OK, the auto fill method too.
  page.cbAutoFillMethod->setCurrentIndex(int(afmFillerFadeIn));
  fDialog->btnOkClick();
  const Ref<IRegionContainerPlaylistItem> saved = Supports<IRegionContainerPlaylistItem>(regions);
  ASSERT_NE(saved->GetFiller().Get(), nullptr);
  EXPECT_EQ(saved->GetFiller()->GetTitle(), "First");
  // The row chosen in the combo box was the enum value itself, so the rows must keep the order of
  // the enum.
  EXPECT_EQ(saved->GetAutoFillMethod(), afmFillerFadeIn);
}

TEST_F(ContainerPagesGui, AnImagingChangeReachesTheCloneAtOnceAndCancelStillDiscardsIt) {
  const Ref<IPlaylistItem> news = CreateNewsContainerPlaylistItem(fInstance);
  const Ref<IPlaylistItem> opener = Silence("Opener");
  // The news container starts with an opener, no closer and one story, which gives one thing to
  // clear and one to add.
  Supports<INewsContainerPlaylistItem>(news)->SetItem(ncirOpener, opener);
  Supports<INewsContainerPlaylistItem>(news)->GetContent()->Add(Silence("Story"));
  OpenDialog(news);
  auto& page = Page<TNewsContainerEditPlaylistItemPageForm>();
  EXPECT_EQ(page.fItemInfo[ncirOpener]->text(), "Opener");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(page.fEditor->model()->rowCount(), 1);
  // Held for the checks below, which must see the changes before any button closes the dialog.
  const Ref<INewsContainerPlaylistItem> clone = Supports<INewsContainerPlaylistItem>(page.Item());

  // Clearing the opener and dropping a closer change the clone at once.
  page.fItemInfo[ncirOpener]->ClearButton()->trigger();
  QMimeData closer;
  closer.setUrls({QUrl::fromLocalFile(WriteTempFile("closer.wav", "x"))});
  EXPECT_TRUE(DropFromOutside(*page.fItemInfo[ncirCloser], closer, QPoint(5, 5)));
  // No OK has been pressed yet, so these values show that each change is written straight into the
  // clone.
  EXPECT_EQ(clone->GetItem(ncirOpener).Get(), nullptr);
  ASSERT_NE(clone->GetItem(ncirCloser).Get(), nullptr);
  EXPECT_EQ(clone->GetItem(ncirCloser)->GetTitle(), "closer");

  fDialog->btnCancelClick();
  const Ref<INewsContainerPlaylistItem> original = Supports<INewsContainerPlaylistItem>(news);
  // Compares the object, not just the title: the original still holds the very opener it was
  // given.
  EXPECT_EQ(original->GetItem(ncirOpener).Get(), opener.Get());
  EXPECT_EQ(original->GetItem(ncirCloser).Get(), nullptr);
  EXPECT_EQ(Titles(original->GetContent()), QStringList{"Story"});
}

TEST_F(ContainerPagesGui, TheHookContainerCountAndTheTracksStartsAreShown) {
  const Ref<IPlaylistItem> hooks = CreatePlaylistItem(fInstance, "AutoHookContainer");
  OpenDialog(hooks);
  auto& page = Page<TAutoHookContainerEditPlaylistItemPageForm>();
  // The limit of the spin box; a larger value would be cut to 100, while the 7 below passes
  // unchanged.
  EXPECT_EQ(page.udCount->maximum(), 100);
  page.udCount->setValue(7);
  fDialog->btnOkClick();
  EXPECT_EQ(Supports<IAutoHookContainerPlaylistItem>(hooks)->GetCount(), 7);

  // A track starts at its offset plus its cue-in.
  const Ref<IPlaylistItem> multi = CreatePlaylistItem(fInstance, "MultiTrackContainer");
  const Ref<IMultiPlaylist> tracks = Supports<IMultiTrackContainerPlaylistItem>(multi)->GetPlaylist();
  // The second argument is the track's offset in seconds, so "Bed" starts at 0 and "Voice" at 75.
  tracks->AddItem(Silence("Bed"), 0, false, 0, 0, nullptr);
  tracks->AddItem(Silence("Voice"), 75, false, 0, 0, nullptr);
  OpenDialog(multi);
  TMultiPlaylistTreeView& view = *Page<TMultiTrackContainerEditPlaylistItemPageForm>().fContainerContent;
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(view.model()->rowCount(), 2);
  // Starts at a value no track can have here, so a start time that was never filled in would fail
  // the comparison.
  TDateTime start = -1;
  view.GetNodeStartTime(*view.Model().Root().Children[1], start);
  // TDateTime counts in days, so the start is scaled back to seconds. "Voice" was given no cue-in,
  // which leaves 75 + 0 = 75.
  EXPECT_DOUBLE_EQ(start * kSecsPerDay, 75);
}
