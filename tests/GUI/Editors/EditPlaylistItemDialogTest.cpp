/*
 * Opens the dialog that edits a playlist item and works it through its own widgets, to check which
 * pages show for which item, when edits reach the item and how the dialog ends. A test starts an
 * instance first and opens the dialog on it afterwards; the fixture owns that dialog and drops it
 * before the base class cleans up. Typed text lands in a clone, so the tests look at the item
 * itself to see whether an apply, a cancel or a refusal took effect. Edit announcements pass
 * through a message queue, and their count is read only once that queue is idle.
 */
#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TGeneralEditPlaylistItemPageForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TFiniteLiveFeedPlaylistItem.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include "ModalAnswer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>

#include <memory>

namespace {

// A page that applies only to items titled "special", to see the dialog show, hide and release it.
class TSpecialTestPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TSpecialTestPageForm, TBaseEditPlaylistItemPageForm>(
        QStringLiteral("TSpecialTestPageForm"),
        {ClassIDAttribute(QStringLiteral("Special")), ClassDescriptionAttribute(QStringLiteral("Special")),
         ClassPriorityAttribute(1)});
    return info;
  }
  TSpecialTestPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance) {}

  // Goes by the title alone, so a test chooses through DummyItem whether this page shows: "plain"
  // hides it.
  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) override {
    return iItem->GetTitle() == QLatin1String("special");
  }

protected:
  void DoReleaseItem() override { ++Releases; }

public:
  int Releases = 0;
};

// Two pages of priority 1 in registration order, to see the later one stand first.
class TFirstOfEqualTestPageForm : public TBaseEditPlaylistItemPageForm {
public:
  // ID and description differ by a blank here, which tells their uses apart: the tab reads
  // "Registered 1st", while the stored page setting holds "Registered1st".
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TFirstOfEqualTestPageForm, TBaseEditPlaylistItemPageForm>(
        QStringLiteral("TFirstOfEqualTestPageForm"),
        {ClassIDAttribute(QStringLiteral("Registered1st")), ClassDescriptionAttribute(QStringLiteral("Registered 1st")),
         ClassPriorityAttribute(1)});
    return info;
  }
  TFirstOfEqualTestPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance) {}
  bool SupportsItem(const Ref<IPlaylistItem>&, const Ref<ISerializable>&) override { return true; }
};

// Types the text into the box as the keyboard does.
void TypeInto(QLineEdit* ioEdit, const QString& iText) {
  for (const QChar character : iText) {
    // Key code 0 with the character as the event's text is enough, as QLineEdit inserts that text.
    // Going through the key handling also makes it emit textEdited, which setText does not, so
    // code that listens for the user's typing runs.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(ioEdit, &press);
  }
}

}  // namespace

class EditPlaylistItemDialogGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
  }
  void TearDown() override {
    fDialog.reset();
    TInstanceTest::TearDown();
  }

  // An instance of the core GUI module, optionally with the test pages and an INI text of
  // "Trevalon.ini".
  void StartInstance(bool iTestPages = false, const QByteArray& iSettings = {}) {
    // Written before the instance is created, so Initialize starts with these settings. A second
    // call in one test replaces the text of the first.
    WriteTempFile("config/Trevalon.ini", iSettings);
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    if (iTestPages) {
      const Ref<IFactory> factory = fInstance->GetFactory();
      // The factory is given adapters made from the form classes, not the pages themselves. Both
      // must be in before OpenDialog, and swapping these two lines would swap their tabs.
      factory->RegisterClass(IEditPlaylistItemPageAdapter::IID, TFirstOfEqualTestPageForm::FormClassInfo().CreateAdapter(), 0);
      factory->RegisterClass(IEditPlaylistItemPageAdapter::IID, TSpecialTestPageForm::FormClassInfo().CreateAdapter(), 0);
    }
  }

  Ref<IPlaylistItem> DummyItem(const QString& iTitle) {
    auto item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetTitle(iTitle);
    item->SetDuration(61);
    return item;
  }

  // The new dialog is constructed before the assignment destroys the old one, so for a moment both
  // exist. The returned reference ends with the next OpenDialog or reset.
  TEditPlaylistItemForm& OpenDialog(const Ref<IPlaylistItem>& iItem, TEditPlaylistItemOpenMode iMode = omDefault,
                                    bool iReadOnly = false) {
    fDialog = std::make_unique<TEditPlaylistItemForm>(nullptr, true, iReadOnly, false, iMode, nullptr, iItem,
                                                       Ref<IInstanceData>(fInstance));
    return *fDialog;
  }

  // A hidden tab keeps its index in pcMain. For the item "plain", Special is left out of the
  // visible captions but still takes index 1, so Registered 1st stays at 2.
  QStringList TabCaptions(const TEditPlaylistItemForm& iDialog, bool iVisibleOnly) {
    QStringList captions;
    for (int i = 0; i < iDialog.pcMain->count(); ++i)
      if (!iVisibleOnly || iDialog.pcMain->isTabVisible(i)) captions.append(iDialog.pcMain->tabText(i));
    return captions;
  }

  // Needs the General page at the front of Pages(), since the result of the cast is used without a
  // check.
  TGeneralEditPlaylistItemPageForm& General(TEditPlaylistItemForm& iDialog) {
    return *dynamic_cast<TGeneralEditPlaylistItemPageForm*>(iDialog.Pages().front());
  }

  // Counts "AFTEREDITPLAYLISTITEM" broadcasts.
  std::unique_ptr<TRecordingObserver> RecordEdits() {
    auto recorder = std::make_unique<TRecordingObserver>(fInstance);
    recorder->Queue().SubscribeToMessage(QStringLiteral("AFTEREDITPLAYLISTITEM"));
    return recorder;
  }

  std::unique_ptr<TEditPlaylistItemForm> fDialog;
};

TEST_F(EditPlaylistItemDialogGui, PagesStandInClassPriorityOrderAndOnlyThoseForTheItemAreShown) {
  StartInstance(true);
  TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("plain"));
  // Of the two pages of priority 1 the one the factory lists later stands first.
  EXPECT_EQ(TabCaptions(dialog, false),
            (QStringList{"General", "Special", "Registered 1st", "Hook Container", "Region Content", "News Container",
                         "Container Content", "Content", "Stream", "Live Feed", "Audio File", "Playback", "Attributes",
                         "Cue Editor"}));
  EXPECT_EQ(TabCaptions(dialog, true), (QStringList{"General", "Registered 1st", "Playback", "Attributes"}));
  auto* special = dynamic_cast<TSpecialTestPageForm*>(dialog.Pages()[1]);
  ASSERT_NE(special, nullptr);
  EXPECT_FALSE(special->Item());

  // The page comes back as soon as an item it applies to is loaded, with the clone, not the item.
  const Ref<IPlaylistItem> item = DummyItem("special");
  dialog.LoadItem(item, nullptr);
  EXPECT_EQ(TabCaptions(dialog, true), (QStringList{"General", "Special", "Registered 1st", "Playback", "Attributes"}));
  ASSERT_TRUE(special->Item());
  // Item() is the copy the page works on and OriginalItem() the very item given to LoadItem, so
  // typing in the page stays off the item until an apply.
  EXPECT_FALSE(special->Item() == item);
  EXPECT_TRUE(special->OriginalItem() == item);
  EXPECT_EQ(dialog.windowTitle(), "special");
}

TEST_F(EditPlaylistItemDialogGui, OnlyTheCurrentPageIsVisibleSoNoOtherPaintsUnderIt) {
  StartInstance(true);
  TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("special"));
  // isVisible() of a page is true only while the dialog is shown as well, so the dialog is shown
  // first.
  dialog.show();
  for (int tab : {0, 2, 1}) {
    SCOPED_TRACE(tab);
    dialog.pcMain->setCurrentIndex(tab);
    QStringList visible;
    // Asks each page instead of the current one alone, so that a page left visible beneath it
    // turns up as a second entry.
    for (TBaseEditPlaylistItemPageForm* page : dialog.Pages())
      if (page->isVisible()) visible.append(page->FormClass().GetClassDescription());
    EXPECT_EQ(visible, QStringList{dialog.pcMain->tabText(tab)});
  }
}

TEST_F(EditPlaylistItemDialogGui, AStoredPageHiddenForTheItemOpensTheFirstTabAndOnlyTheDefaultModeStoresThePage) {
  StartInstance(true);
  IConfiguration& config = *fInstance->GetConfig();
  config.WriteString("preferences", "EditPlaylistItemDialog", "ActivePage", "Special");
  {
    TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("plain"));
    EXPECT_EQ(dialog.pcMain->currentIndex(), 0);
    // Index 2 is Registered 1st, counted with the hidden Special at 1. The setting takes its class
    // ID, not the index or the caption.
    dialog.pcMain->setCurrentIndex(2);
    fDialog.reset();
  }
  EXPECT_EQ(config.ReadString("preferences", "EditPlaylistItemDialog", "ActivePage", {}), "Registered1st");
  {
    TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("special"));
    EXPECT_EQ(dialog.pcMain->currentIndex(), 2);
  }
  {
    // If this mode stored the page, the move to tab 1 would leave "Special" in the setting in
    // place of "Registered1st".
    TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("special"), omFirst);
    EXPECT_EQ(dialog.pcMain->currentIndex(), 0);
    dialog.pcMain->setCurrentIndex(1);
    fDialog.reset();
  }
  EXPECT_EQ(config.ReadString("preferences", "EditPlaylistItemDialog", "ActivePage", {}), "Registered1st");
}

TEST_F(EditPlaylistItemDialogGui, CancelLeavesTheItemAsItWasAndOkAppliesTheEditsAndAnnouncesThemOnce) {
  StartInstance();
  const Ref<IPlaylistItem> item = DummyItem("Before");
  const QString hash = item->GetHash();
  const auto edits = RecordEdits();
  {
    TEditPlaylistItemForm& dialog = OpenDialog(item);
    TypeInto(General(dialog).edTitle, " and after");
    General(dialog).edDuration->setText("2:00");
    dialog.btnCancel->click();
    fDialog.reset();
  }
  EXPECT_EQ(item->GetHash(), hash);

  // The recorder has run since before the cancelled round, so the count of 1 further down also
  // shows that Cancel announced nothing.
  TEditPlaylistItemForm& dialog = OpenDialog(item);
  TypeInto(General(dialog).edTitle, " and after");
  General(dialog).edDuration->setText("2:00");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The caption follows the title while it is typed.
  EXPECT_EQ(dialog.windowTitle(), "Before and after");
  EXPECT_EQ(item->GetTitle(), "Before");
  EXPECT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(item->GetTitle(), "Before and after");
  EXPECT_DOUBLE_EQ(item->GetDuration(), 120);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(edits->Count(), 1);
  // The message carries the item itself as its first value, not the clone.
  EXPECT_TRUE(edits->Messages()[0].Data.value(0).value<Ref<IBasePlaylistItem>>() == item);
}

// A save the caller refuses (a new item that found no place) is no edit: nobody hears of it, and
// the dialog stays open.
TEST_F(EditPlaylistItemDialogGui, AnEditTheCallerRefusesIsNotAnnounced) {
  StartInstance();
  const auto edits = RecordEdits();
  TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("New"));
  dialog.show();
  dialog.OnSave = [](TEditPlaylistItemForm&, bool& ioCanClose) { ioCanClose = false; };
  dialog.btnOk->click();
  // Without the wait a message still in the queue would be missed and a count of 0 would say
  // nothing.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(edits->Count(), 0);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EditPlaylistItemDialogGui, ConsistencyWarningsLetTheUserCancelTheApplyOrIgnoreThem) {
  StartInstance();
  const auto edits = RecordEdits();
  // A live feed of no duration is warned about.
  const Ref<IPlaylistItem> item = MakeRef<TFiniteLiveFeedPlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetTitle("Feed");
  TEditPlaylistItemForm& dialog = OpenDialog(item);
  TypeInto(General(dialog).edTitle, "!");
  // Both rounds use the same dialog: after Cancel it still holds the typed "Feed!", which Ignore
  // then applies.
  for (const auto& [answer, applied] : {std::pair{"Cancel", false}, std::pair{"Ignore", true}}) {
    QString warning;
    // Arranged before the apply, because ApplyChanges does not return until its modal warning is
    // answered.
    AnswerNextModal([&, answer = QString(answer)](QWidget* iDialog) {
      warning = DialogText(iDialog);
      ClickButton(iDialog, answer);
    });
    EXPECT_EQ(dialog.ApplyChanges(), applied) << answer;
    EXPECT_TRUE(warning.contains("Warnings")) << warning.toStdString();
    EXPECT_TRUE(warning.contains("Duration should be greater than 0 seconds.")) << warning.toStdString();
    EXPECT_EQ(item->GetTitle(), applied ? "Feed!" : "Feed") << answer;
  }
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(edits->Count(), 1);
}

TEST_F(EditPlaylistItemDialogGui, PreviousAndNextApplyEvenWithoutHandlersAndReadOnlyDialogsIgnoreSave) {
  StartInstance();
  const Ref<IPlaylistItem> item = DummyItem("One");
  {
    TEditPlaylistItemForm& dialog = OpenDialog(item);
    TypeInto(General(dialog).edTitle, "1");
    // No handler is set yet, so the dialog stays on the same item and the next character goes on
    // from "One1" to "One12".
    dialog.btnNextClick();
    EXPECT_EQ(item->GetTitle(), "One1");
    TypeInto(General(dialog).edTitle, "2");
    int previous = 0;
    dialog.OnLoadPrevious = [&](TEditPlaylistItemForm&) { ++previous; };
    dialog.btnPreviousClick();
    EXPECT_EQ(item->GetTitle(), "One12");
    EXPECT_EQ(previous, 1);
    dialog.SetIsNew(true);
    EXPECT_FALSE(dialog.btnNext->isEnabled());
  }
  TEditPlaylistItemForm& dialog = OpenDialog(item, omDefault, true);
  EXPECT_FALSE(dialog.btnOk->isEnabled());
  TypeInto(General(dialog).edTitle, "3");
  // The command asks for a save without the disabled OK button, so this checks the read-only state
  // on a second path.
  fInstance->GetRemoteController()->ExecuteCommand("EXTRAPFL SAVE");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(item->GetTitle(), "One12");
}

TEST_F(EditPlaylistItemDialogGui, TheExportButtonFollowsTheSaveFeaturesAndTheItem) {
  struct TCase {
    QByteArray Settings;
    bool ButtonVisible;
    bool TagVisible;
  };
  // A feature the text does not name counts as on. In the second row SaveToTag is left on, so
  // button and tag entry show; in the third the other two keep the button while the tag entry
  // goes.
  const TCase cases[] = {
      {"[EnabledFeatures]\r\nSaveToTag=off\r\nSaveToTMD=off\r\nSaveToDatabase=off\r\n", false, false},
      {"[EnabledFeatures]\r\nSaveToTMD=off\r\nSaveToDatabase=off\r\n", true, true},
      {"[EnabledFeatures]\r\nSaveToTag=off\r\n", true, false},
  };
  for (const TCase& test : cases) {
    StartInstance(false, test.Settings);
    TEditPlaylistItemForm& dialog = OpenDialog(DummyItem("Dummy"));
    // isVisibleTo() tells whether the button would show in a shown dialog; this dialog is never
    // shown, so isVisible() would be false for each row.
    EXPECT_EQ(dialog.btnExport->isVisibleTo(&dialog), test.ButtonVisible) << test.Settings.constData();
    EXPECT_EQ(dialog.miExportTag->isVisible(), test.TagVisible) << test.Settings.constData();
    // A dummy item has no file and no database: nothing to export or re-read.
    EXPECT_FALSE(dialog.btnExport->isEnabled());
    EXPECT_FALSE(dialog.pnlPlayback->isVisibleTo(&dialog));
    // Must be gone before the next round replaces the instance it was built on.
    fDialog.reset();
  }
}

TEST_F(EditPlaylistItemDialogGui, OnlyASinglePreviewWindowOpensWhileTheOptionAsksForIt) {
  StartInstance();
  const Ref<IPlaylistItem> item = DummyItem("Preview");
  TEditPlaylistItemForm& other = OpenDialog(DummyItem("Other"));
  (void)other;
  fInstance->SetOptions(fInstance->GetOptions() + TGlobalOptions{goSinglePropertiesDialog});
  // The open dialog is for another item, yet it counts: no second one opens and the result is
  // null.
  EXPECT_EQ(ShowPlaylistItemProperties(nullptr, fInstance, item, false, nullptr), nullptr);
  EXPECT_EQ(OpenEditPlaylistItemDialogs().size(), 1u);

  fInstance->SetOptions(fInstance->GetOptions() - TGlobalOptions{goSinglePropertiesDialog});
  // Toggling opens a dialog for an item that has none and closes the one it has, so the count goes
  // 1, 2, 1 and the final close finds nothing to do.
  ToggleEditPlaylistItemDialog(nullptr, fInstance, item, false, nullptr);
  ASSERT_EQ(OpenEditPlaylistItemDialogs().size(), 2u);
  EXPECT_TRUE(OpenEditPlaylistItemDialogs().back()->Item() == item);
  ToggleEditPlaylistItemDialog(nullptr, fInstance, item, false, nullptr);
  EXPECT_EQ(OpenEditPlaylistItemDialogs().size(), 1u);
  EXPECT_FALSE(CloseEditPlaylistItemDialog(item));
}

// The pages are forms of their own inside the dialog: Return and Escape typed into a page's box act
// on the dialog as in any other box of it (OK and Cancel), and leave the page where it is.
TEST_F(EditPlaylistItemDialogGui, ReturnAndEscapeInAPageActOnTheDialog) {
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Title;
  };
  const TCase cases[] = {
      {Qt::Key_Return, Qt::NoModifier, "Typed"},
      {Qt::Key_Enter, Qt::KeypadModifier, "Typed"},
      {Qt::Key_Escape, Qt::NoModifier, "Stored"},
  };
  StartInstance();
  for (const TCase& test : cases) {
    const Ref<IPlaylistItem> item = DummyItem("Stored");
    TEditPlaylistItemForm& dialog = OpenDialog(item);
    dialog.show();
    QLineEdit* title = General(dialog).edTitle;
    title->setFocus();
    // Selected so that the typing replaces "Stored" instead of adding to it.
    title->selectAll();
    TypeInto(title, "Typed");
    QKeyEvent press(QEvent::KeyPress, test.Key, test.Modifiers);
    QApplication::sendEvent(title, &press);
    EXPECT_EQ(item->GetTitle(), test.Title) << test.Key;
    EXPECT_FALSE(dialog.isVisible()) << test.Key;
    // The dialog has closed by now, so isVisible() would be false in any case; isVisibleTo()
    // leaves the dialog's own state out and shows whether the key hid the page itself.
    EXPECT_TRUE(General(dialog).isVisibleTo(&dialog)) << test.Key;
    fDialog.reset();
  }
}
