/*
 * Fills tree views from database requests and checks rows, order, focus and selection, then does
 * the same with the picker dialog built around such a view. The fixture keeps one item view and
 * counts its content change callbacks. A test sets a filter, which starts a load, and reads the
 * columns when the load is done. The music folder starts with "Item 2" of 5 seconds and "Item 10"
 * of 40 seconds.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBSelectItemForm.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "DB/GUI/TreeViews/TDBSelectItemTreeView.h"
#include "DB/GUI/TreeViews/TDBStorageTreeView.h"

#include "ModalAnswer.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// The lists that one database request fills, on the library.
class DBQueryViewsGui : public TDBLibraryGuiTest {
protected:
  // sendEvent delivers the key press directly and returns once it is handled, so neither the
  // keyboard focus nor the event loop plays a part.
  static void Press(QWidget* iWidget, int iKey) {
    QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier);
    QApplication::sendEvent(iWidget, &press);
  }
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fItems = std::make_unique<TDBItemTreeView>(nullptr, fInstance, fLibrary);
    // Registered before a test sets a filter, so no content change of a test goes uncounted.
    fItems->SetOnContentChange([this] { ++fContentChanges; });
    fItems->resize(600, 400);
    fItems->show();
  }
  void TearDown() override {
    // The view works on the library and therefore goes before the base class takes it down.
    fItems.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // Builds the filter as a one-line parameter list, "folder=" and the ID. Passing an empty
  // reference instead of such a list asks for all items.
  Ref<IStrings> Folder(const QString& iID) {
    const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
    parameters->Add("folder=" + iID);
    return parameters;
  }

  std::unique_ptr<TDBItemTreeView> fItems;
  int fContentChanges = 0;
};

TEST_F(DBQueryViewsGui, ContentRequestsAndTheirEnds) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    QStringList Titles;
  };
  const TCase cases[] = {
      {"an empty URL shows nothing", [&] { fItems->ClearItemFilter(); }, {}},
      {"zero rows", [&] { fItems->SetItemFilter(Folder("unsorted")); }, {}},
      {"a folder", [&] { fItems->SetItemFilter(Folder(fMusic)); }, {"Item 10", "Item 2"}},
      {"everything", [&] { fItems->SetItemFilter({}); }, {"Item 10", "Item 2", "Thunder", "Headlines"}},
      {"Reload of an empty URL", [&] {
         // Even with no request to send, Reload has to report a content change; otherwise the wait
         // below would time out.
         fItems->ClearItemFilter();
         fItems->Reload();
       }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Taken before Act, because a request may finish inside it. The wait then needs both a newer
    // count and the end of loading.
    const int before = fContentChanges;
    c.Act();
    EXPECT_TRUE(WaitFor([&] { return fContentChanges > before && !fItems->IsLoading(); }));
    QStringList titles = Column(*fItems, TDBItemTreeView::icTitle);
    QStringList expected = c.Titles;
    // Both lists are sorted because the order of the rows is not the subject here; the next test
    // covers it.
    titles.sort();
    expected.sort();
    EXPECT_EQ(titles, expected);
  }
}

TEST_F(DBQueryViewsGui, NaturalAndNumericSortingByTheHeader) {
  fItems->SetItemFilter(Folder(fMusic));
  fItems->SortBy(TDBItemTreeView::icTitle, Qt::AscendingOrder);
  // Natural order compares the numbers, 2 before 10. Plain text order would put "Item 10" first,
  // because "1" sorts before "2".
  EXPECT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 2", "Item 10"}));
  fItems->SortBy(TDBItemTreeView::icTitle, Qt::DescendingOrder);
  EXPECT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 10", "Item 2"}));
  // 5 seconds before 40 seconds, whatever their texts say.
  fItems->SortBy(TDBItemTreeView::icDuration, Qt::AscendingOrder);
  EXPECT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 2", "Item 10"}));
  // A header click on the sort column flips it; a load keeps the order.
  emit fItems->header()->sectionClicked(TDBItemTreeView::icDuration);
  fItems->SetItemFilter({});
  EXPECT_EQ(Column(*fItems, TDBItemTreeView::icTitle).first(), "Thunder");
}

TEST_F(DBQueryViewsGui, ReloadKeepsAMovedRowAndDropsAVanishedOne) {
  fItems->SortBy(TDBItemTreeView::icTitle, Qt::AscendingOrder);
  fItems->SetItemFilter(Folder(fMusic));
  ASSERT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 2", "Item 10"}));
  // Row 0 is "Item 2". The added "Item 1" sorts before it, so after the reload the same item must
  // have focus in row 1, which shows that it is found by its ID and not by its row number.
  fItems->FocusRow(0);
  const QString kept = fItems->GetDatabaseID(0);
  AddItem("Item 1", "ABBA", 10, fMusic);
  fItems->Reload();
  ASSERT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 1", "Item 2", "Item 10"}));
  EXPECT_EQ(fItems->FocusedRow(), 1);
  EXPECT_EQ(fItems->GetSelectedIDs(), QStringList({kept}));
  fLibrary->DeleteItemByID(kept);
  fItems->Reload();
  ASSERT_EQ(Column(*fItems, TDBItemTreeView::icTitle), QStringList({"Item 1", "Item 10"}));
  // The selection ends with its item; it does not pass to a neighbouring row.
  EXPECT_TRUE(fItems->GetSelectedIDs().isEmpty());
}

TEST_F(DBQueryViewsGui, StoragesLoadThemselves) {
  // No filter is set in this test: creating the view is enough to start the load.
  TDBStorageTreeView storages(nullptr, fInstance, fLibrary);
  storages.SortBy(TDBStorageTreeView::scName, Qt::AscendingOrder);
  EXPECT_TRUE(WaitFor([&] { return !storages.IsLoading(); }));
  EXPECT_EQ(Column(storages, TDBStorageTreeView::scName), QStringList({"Archive", "Main"}));
  EXPECT_EQ(Column(storages, TDBStorageTreeView::scItems), QStringList({"0", "0"}));
}

TEST_F(DBQueryViewsGui, ThePickerSearchesOnlyForTextAndEscapeCancels) {
  TDBSelectItemForm picker(nullptr, fInstance, fLibrary);
  picker.show();
  picker.edSearch->setFocus();
  // Return in an empty search field must neither send a request nor close the dialog.
  Press(picker.edSearch, Qt::Key_Return);
  EXPECT_TRUE(picker.TreeView()->URL().isEmpty());
  EXPECT_TRUE(picker.isVisible());
  picker.edSearch->setText("Thunder");
  Press(picker.edSearch, Qt::Key_Return);
  EXPECT_EQ(Column(*picker.TreeView(), 1), QStringList({"Thunder"}));
  // A search result alone is no choice. Until a row has focus, the picker reports an empty item
  // and a duration of 0.
  EXPECT_TRUE(picker.GetSelectedItem().isEmpty());
  EXPECT_EQ(picker.GetSelectedItemDuration(), 0);
  picker.TreeView()->FocusRow(0);
  EXPECT_FALSE(picker.GetSelectedItem().isEmpty());
  EXPECT_EQ(picker.GetSelectedItemDuration(), 300);
  Press(&picker, Qt::Key_Escape);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), QDialog::Rejected);
}
