/*
 * Exercises the page that edits a list of configuration objects: its Add menu, its read-only
 * state, export and import, and the dialog run for a single object. A thin page class takes its
 * list from a static slot, and a test dialog records each run instead of opening a window. Tests
 * build the page with Page, choose rows with Select, which also refreshes the actions, and then
 * call the action handlers directly. The static slots outlive a single test, so the fixture resets
 * them around each one.
 */
#include "ModalAnswer.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TBaseConfigForm.h"
#include "GUI/Config/TConfigObjectListConfigPageForm.h"
#include "GUI/TBaseListTreeView.h"

#include "Classes/Config/TConfigTestObjects.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QAction>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

#include <memory>

// The list page of the tests: the test remotes.
class TTestRemotesPage : public TConfigObjectListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo() {
    static const auto info = TConfigPageFormClass::Declare<TTestRemotesPage, TConfigObjectListConfigPageForm>(
        "TTestRemotesPage", {});
    return info;
  }
  TTestRemotesPage(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
      : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

  // Hands the list to the next page. CreatePage has no parameter for it, so Page stores it here
  // first and FormCreate picks it up. TearDown empties the slot so that no list outlives its
  // instance.
  static Ref<TTestRemoteList>& PageList() {
    static Ref<TTestRemoteList> list;
    return list;
  }
  // Chooses when AddItem puts an object into the list: before its dialog runs, or only after the
  // dialog is confirmed.
  void SetAddImmediately(bool iValue) { fAddImmediately = iValue; }

protected:
  void FormCreate() override {
    // The list has to be in place before the base class creates the form, since that sets the page
    // up for it.
    fConfigObjectList = PageList();
    TConfigObjectListConfigPageForm::FormCreate();
  }
};

// The dialog of the single test objects: cancels unless told otherwise, and counts its runs.
class TTestSingleDialog : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo() {
    static const auto info = TConfigFormClass::Declare<TTestSingleDialog, TBaseConfigForm>(
        "TTestSingleDialog", {SupportsObjectAttribute<ITestSingle>()});
    return info;
  }
  // Answers in place of a real dialog: it notes the object and the data pointer and returns
  // Confirm() as the user's choice. The noted reference keeps the object alive until Runs is
  // cleared.
  static bool ConfigureExistingObject(const TConfigFormClass&, const Ref<IInstanceData>&,
                                      const Ref<IInterface>& iObject, void* iData) {
    Runs().push_back({iObject, iData});
    return Confirm();
  }
  TTestSingleDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                    const Ref<IInstanceData>& iInstance)
      : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

  static std::vector<std::pair<Ref<IInterface>, void*>>& Runs() {
    static std::vector<std::pair<Ref<IInterface>, void*>> runs;
    return runs;
  }
  // Returned by reference so that a test can set the answer. False means cancelled, and SetUp
  // restores it because the value is shared by all tests.
  static bool& Confirm() {
    static bool confirm = false;
    return confirm;
  }
};

class TListConfigPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    TTestRemoteList::RegisterItemClasses();
    TTestSingleList::RegisterItemClasses();
    CreateInstance();
    TTestSingleDialog::Runs().clear();
    TTestSingleDialog::Confirm() = false;
  }
  void TearDown() override {
    // The page refers to the list and the instance, so it is destroyed before either is let go.
    fPage.reset();
    TTestRemotesPage::PageList() = {};
    // The dialog's record holds objects of the instance, which must go with it.
    TTestSingleDialog::Runs().clear();
    TInstanceTest::TearDown();
  }
  // Makes a class available under the interface; those registered for ITestRemote are what the
  // page offers for adding.
  void RegisterClass(const TGUID& iGUID, const TInstanceObjectClass& iClass) {
    fInstance->GetFactory()->RegisterClass(iGUID, iClass.CreateAdapter(), 0);
  }
  TTestRemotesPage& Page(const Ref<TTestRemoteList>& iList) {
    TTestRemotesPage::PageList() = iList;
    // The cast holds because the class description creates exactly this page type. There is no
    // parent widget, so fPage is the sole owner.
    fPage.reset(static_cast<TTestRemotesPage*>(
        TTestRemotesPage::FormClassInfo().CreatePage(nullptr, false, fInstance)));
    return *fPage;
  }
  Ref<TTestRemote> Remote(const QString& iHost) {
    const auto remote = MakeRef<TTestRemote>(fInstance);
    remote->fHost = iHost;
    return remote;
  }
  // Sets the selected rows and the focused row independently, so that a test can focus a row that
  // is not selected.
  void Select(std::initializer_list<int> iRows, int iCurrent) {
    TBaseListTreeView& view = *fPage->TreeView();
    view.selectionModel()->clearSelection();
    for (const int row : iRows)
      view.selectionModel()->select(view.Model().index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the focus without touching the selection made above. The toolbar update then
    // recomputes which actions are enabled for the new state.
    view.selectionModel()->setCurrentIndex(view.Model().index(iCurrent, 0), QItemSelectionModel::NoUpdate);
    fPage->alToolbarUpdate();
  }
  // Writes a menu as text, with a submenu's entries in brackets after its caption, at any depth. A
  // submenu A with entries B and C becomes A[B,C].
  QStringList MenuCaptions(const QMenu& iMenu) {
    QStringList captions;
    for (const QAction* action : iMenu.actions())
      captions.append(action->menu() ? action->text() + "[" + MenuCaptions(*action->menu()).join(',') + "]"
                                     : action->text());
    return captions;
  }

  std::unique_ptr<TTestRemotesPage> fPage;
};

TEST_F(TListConfigPageGui, OneAddableClassMakesAPlainAddButtonThatAddsAtOnce) {
  RegisterClass(ITestRemote::IID, TTestRemote::ClassInfo());
  const auto list = MakeRef<TTestRemoteList>(fInstance);
  TTestRemotesPage& page = Page(list);
  // With a single class there is nothing to choose, so the button has no menu and its action adds
  // an object directly.
  EXPECT_EQ(page.tbAdd->popupMode(), QToolButton::DelayedPopup);
  EXPECT_FALSE(page.acAdd->menu());
  EXPECT_TRUE(page.acAdd->isEnabled());
  page.acAddExecute();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(Supports<TTestRemote>(list->GetListItem(0)));
}

TEST_F(TListConfigPageGui, TheAddMenuHasCategoriesFirstWithLiteralAmpersandsThenTheOtherClasses) {
  const TInstanceObjectClass& plain = TTestRemote::ClassInfo();
  // Static, so that the class description outlives the instance whose factory holds an adapter
  // made from it.
  static const auto firstInCategory = TInstanceObjectClass::Declare<TTestOtherRemote, TTestOtherRemote>(
      "TTestCategorizedRemote", {ClassIDAttribute("CAT1"), ClassDescriptionAttribute("Console"),
                                 ClassCategoryAttribute("Rock & Roll")});
  static const auto secondInCategory = TInstanceObjectClass::Declare<TTestOtherRemote, TTestOtherRemote>(
      "TTestCategorizedRemote2", {ClassIDAttribute("CAT2"), ClassDescriptionAttribute("Fader & Lamp"),
                                  ClassCategoryAttribute("Rock & Roll")});
  RegisterClass(ITestRemote::IID, plain);
  RegisterClass(ITestRemote::IID, firstInCategory);
  RegisterClass(ITestRemote::IID, secondInCategory);
  TTestRemotesPage& page = Page(MakeRef<TTestRemoteList>(fInstance));
  EXPECT_EQ(page.tbAdd->popupMode(), QToolButton::MenuButtonPopup);
  // The plain class was registered first but comes last, because categories lead. The two classes
  // with the same category share one submenu. A single ampersand would mark a shortcut key in a Qt
  // menu, so each literal one is doubled.
  EXPECT_EQ(MenuCaptions(*page.mnuAdd), (QStringList{"Rock && Roll[Console,Fader && Lamp]", "Test remote"}));
}

TEST_F(TListConfigPageGui, AReadOnlyPageNeitherAddsRemovesNorConfigures) {
  RegisterClass(ITestRemote::IID, TTestRemote::ClassInfo());
  const auto list = MakeRef<TTestRemoteList>(fInstance);
  list->Add(Remote("a"));
  TTestRemotesPage& page = Page(list);
  Select({0}, 0);
  // Checked first to show that the selection alone enables these actions, so that the later change
  // can only come from the read-only state.
  EXPECT_TRUE(page.acConfigure->isEnabled());
  EXPECT_TRUE(page.acRemove->isEnabled());
  // No toolbar update is called afterwards, so SetReadOnly has to refresh the actions itself.
  page.SetReadOnly(true);
  EXPECT_FALSE(page.acAdd->isEnabled());
  EXPECT_FALSE(page.acConfigure->isEnabled());
  EXPECT_FALSE(page.acRemove->isEnabled());
  EXPECT_TRUE(page.TreeView()->ReadOnly());
}

TEST_F(TListConfigPageGui, ExportThenImportOfThreeObjectsWritesNumberedSectionsAndAddsThreeObjects) {
  const auto list = MakeRef<TTestRemoteList>(fInstance);
  for (const QString host : {"a", "b", "c", "d"}) list->Add(Remote(host));
  TTestRemotesPage& page = Page(list);
  // The tree follows the list through messages, and its rows must exist before they can be
  // selected.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The rows are selected out of order on purpose. The export follows the list and not the clicks:
  // rows 0, 2 and 3 become Remote0, Remote1 and Remote2, so Remote2 holds host d.
  Select({3, 0, 2}, 2);
  EXPECT_TRUE(page.acExport->isEnabled());
  const QString file = TempPath("remotes.ini");
  AnswerNextModal([file](QWidget* iDialog) {
    auto* dialog = static_cast<QFileDialog*>(iDialog);
    dialog->selectFile(file);
    // The accept slot of QFileDialog is protected, so it is reached through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  page.acExportExecute();

  const TMemIniFile exported(file);
  EXPECT_EQ(exported.SectionNames(), (QStringList{"Remote0", "Remote1", "Remote2"}));
  bool found = false;
  EXPECT_EQ(exported.ReadRaw("Remote0", "Type", found), "TESTREMOTE");
  EXPECT_EQ(exported.ReadRaw("Remote0", "Host", found), "a");
  EXPECT_EQ(exported.ReadRaw("Remote2", "Host", found), "d");

  // Import appends to the list and replaces nothing: 4 objects plus 3 make 7, with the new ones at
  // index 4 to 6.
  page.ImportFile(file);
  ASSERT_EQ(list->GetCount(), 7);
  QStringList hosts;
  for (int i = 0; i < list->GetCount(); ++i) hosts.append(Supports<TTestRemote>(list->GetListItem(i))->fHost);
  EXPECT_EQ(hosts, (QStringList{"a", "b", "c", "d", "a", "c", "d"}));
  // Both have host a, but the import must have made a new object and not added the old one twice.
  EXPECT_NE(list->GetListItem(4), list->GetListItem(0));
}

TEST_F(TListConfigPageGui, ImportStopsAtTheFirstMissingSectionNumber) {
  const QString file = TempPath("gap.ini");
  TMemIniFile ini;
  // Remote1 is left out. The import counts up from zero, takes Remote0, finds no Remote1 and ends,
  // so Remote2 is not read and the count is 1.
  ini.WriteRaw("Remote0", "Type", "TESTREMOTE");
  ini.WriteRaw("Remote2", "Type", "TESTREMOTE");
  ini.SaveToFile(file);
  const auto list = MakeRef<TTestRemoteList>(fInstance);
  Page(list).ImportFile(file);
  EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(TListConfigPageGui, AnObjectWhoseDialogIsCancelledIsNotAddedOrIsRemovedAgain) {
  fInstance->GetFactory()->RegisterClass(IConfigFormAdapter::IID,
                                         TTestSingleDialog::FormClassInfo().CreateAdapter(), 0);
  const auto singles = MakeRef<TTestSingleList>(fInstance);
  TTestRemotesPage& page = Page(MakeRef<TTestRemoteList>(fInstance));
  // The page was created with a list of remotes, the only kind its slot takes; the list of singles
  // is put in afterwards.
  page.SetList(singles);
  int data = 0;
  // The page passes this pointer on to the dialog untouched, so the check below compares the
  // address and not the value.
  page.SetConfigData(&data);
  // The dialog answers with a cancel, so the object does not enter the list, yet the dialog must
  // have run exactly once.
  page.AddItem(MakeRef<TTestSingle>(fInstance));
  EXPECT_EQ(singles->GetCount(), 0);
  ASSERT_EQ(TTestSingleDialog::Runs().size(), 1u);
  EXPECT_EQ(TTestSingleDialog::Runs()[0].second, &data);

  // Added first, the object is in the list while its dialog runs, and leaves it when cancelled.
  page.SetAddImmediately(true);
  const auto single = MakeRef<TTestSingle>(fInstance);
  TTestSingleDialog::Runs().clear();
  page.AddItem(single);
  EXPECT_EQ(singles->GetCount(), 0);
  TTestSingleDialog::Confirm() = true;
  // The object that was taken out after the cancel can be added again, and this time it stays.
  page.AddItem(single);
  ASSERT_EQ(singles->GetCount(), 1);
}

TEST_F(TListConfigPageGui, ConfigureActsOnlyOnAFocusedItemThatIsSelected) {
  fInstance->GetFactory()->RegisterClass(IConfigFormAdapter::IID,
                                         TTestSingleDialog::FormClassInfo().CreateAdapter(), 0);
  const auto singles = MakeRef<TTestSingleList>(fInstance);
  singles->Add(MakeRef<TTestSingle>(fInstance));
  singles->Add(MakeRef<TTestSingle>(fInstance));
  TTestRemotesPage& page = Page(MakeRef<TTestRemoteList>(fInstance));
  page.SetList(singles);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Row 0 is selected but the focus is on row 1, so there is no focused and selected item and no
  // dialog may run. With both on row 1, exactly one run follows, for the second object.
  Select({0}, 1);
  page.acConfigureExecute();
  EXPECT_TRUE(TTestSingleDialog::Runs().empty());
  Select({1}, 1);
  page.acConfigureExecute();
  ASSERT_EQ(TTestSingleDialog::Runs().size(), 1u);
  EXPECT_EQ(TTestSingleDialog::Runs()[0].first, singles->GetListItem(1));
}
