/*
 * Checks that the configuration forms of template items load an item's values and write them back
 * correctly. A test makes an item, opens a form on it, works the form's widgets or handlers
 * directly, saves with btnOkClick() or Save() and reads the item again. The forms share fData,
 * which SetUp() fills with the library, its folders and three sub-playlist names, and which is
 * passed by address. Several tests guard one rule: a stored value that the form cannot show must
 * survive a save unless the user picks another.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/DBFolderTree.h"
#include "DB/GUI/TAdvertisingDBTemplateItemConfigForm.h"
#include "DB/GUI/TBaseMusicDBTemplateItemConfigForm.h"
#include "DB/GUI/TBaseSubPlaylistDBTemplateItemConfigForm.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/GUI/TDummyDBTemplateItemConfigForm.h"
#include "DB/GUI/TEditDBTemplateData.h"
#include "DB/GUI/TExternalDBTemplateItemConfigForm.h"
#include "DB/GUI/THourRestrictionGrid.h"
#include "DB/GUI/TRandomDBTemplateItemConfigForm.h"
#include "DB/GUI/TRegionContainerDBTemplateItemConfigForm.h"
#include "DB/GUI/TSpecificDBTemplateItemConfigForm.h"
#include "DB/GUI/TSubPlaylistContainerDBTemplateItemConfigForm.h"
#include "DB/TAdvertisingDBTemplateItem.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TBaseMusicDBTemplateItem.h"
#include "DB/TBaseRandomDBTemplateItem.h"
#include "DB/TBaseSubPlaylistDBTemplateItem.h"
#include "DB/TExternalDBTemplateItem.h"
#include "DB/TLibraryItemDBTemplateItem.h"
#include "DB/TRegionContainerDBTemplateItem.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

// The forms receive a pointer to fData, so they must not outlive the fixture. The tests keep them
// in local smart pointers, which are gone before the fixture is.
class DBTemplateItemFormsGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fData.Database = fLibrary;
    fData.Folders = fInstance->GetFactory()->CreateStrings();
    // Needs the connected library from the base SetUp(), and fills the list created just above.
    GetFolderList(fLibrary->GetFolders({}), true, fData.Folders);
    fData.SubPlaylists = fInstance->GetFactory()->CreateStrings();
    // The names take the indexes 0 to 2. Later tests use 7 and 9 as sub-playlist numbers that lie
    // beyond this list.
    for (const char* name : {"Main", "News", "Sports"}) fData.SubPlaylists->Add(name);
  }
  // Creates the form through the class's own FormClassInfo() and hands ownership to the caller.
  // The static_cast is unchecked, so TForm has to be the class that this FormClassInfo() creates,
  // or a base of it.
  template <class TForm>
  std::unique_ptr<TForm> Open(const Ref<IInterface>& iItem) {
    return std::unique_ptr<TForm>(
        static_cast<TForm*>(TForm::FormClassInfo().CreateDialog(nullptr, &fData, iItem, Ref<IInstanceData>(fInstance))));
  }
  // For tests of the fields shared by the item kinds, such as timing and hour restrictions, where
  // the kind's own form does not matter.
  std::unique_ptr<TBaseDBTemplateItemConfigForm> OpenBase(const Ref<IInterface>& iItem) {
    return Open<TBaseDBTemplateItemConfigForm>(iItem);
  }

  TEditDBTemplateData fData;
};

TEST_F(DBTemplateItemFormsGui, EachKindGetsTheFormOfItsInterface) {
  struct TCase {
    Ref<IInterface> Item;
    // A reference is enough, because type_info objects live until the program ends.
    const std::type_info& Form;
  };
  // Several kinds share a form: both random items expect the same class, so the choice follows the
  // item's interface rather than its class.
  const TCase cases[] = {
      {MakeRef<TRandomDBTemplateItem>(fInstance), typeid(TRandomDBTemplateItemConfigForm)},
      {MakeRef<TRandomFillDBTemplateItem>(fInstance), typeid(TRandomDBTemplateItemConfigForm)},
      {MakeRef<TSpecificDBTemplateItem>(fInstance), typeid(TSpecificDBTemplateItemConfigForm)},
      {MakeRef<TExternalDBTemplateItem>(fInstance), typeid(TExternalDBTemplateItemConfigForm)},
      {MakeRef<TEndOfHourDBTemplateItem>(fInstance), typeid(TDummyDBTemplateItemConfigForm)},
      {MakeRef<TMusicFillDBTemplateItem>(fInstance), typeid(TBaseMusicDBTemplateItemConfigForm)},
      {MakeRef<TRegionContainerDBTemplateItem>(fInstance), typeid(TRegionContainerDBTemplateItemConfigForm)},
      {MakeRef<TNextFromSubPlaylistDBTemplateItem>(fInstance), typeid(TBaseSubPlaylistDBTemplateItemConfigForm)},
      {MakeRef<TSubPlaylistContainerDBTemplateItem>(fInstance), typeid(TSubPlaylistContainerDBTemplateItemConfigForm)},
      {MakeRef<TAdvertisingDBTemplateItem>(fInstance), typeid(TAdvertisingDBTemplateItemConfigForm)},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Form.name());
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, test.Item);
    // An ASSERT, because the adapter is dereferenced on the next line.
    ASSERT_TRUE(adapter);
    std::unique_ptr<TBaseConfigForm> form(adapter->CreateEmbeddedConfigForm(nullptr, fInstance, &fData, test.Item));
    // typeid on the dereferenced pointer gives the dynamic type, so a form derived from the
    // expected one would not pass.
    EXPECT_EQ(typeid(*form), test.Form);
  }
}

TEST_F(DBTemplateItemFormsGui, HourRestrictionsAreSavedAsTextOnlyWhenSomethingIsBarred) {
  struct TCase {
    const char* Name;
    QString Stored;
    std::function<void(THourRestrictionGrid&)> Edit;
    QString Saved;
  };
  // The text holds 7 x 24 = 168 characters, day after day, with 1 for allowed and 0 for barred.
  // Hour 23 of day 7 is at index 6 * 24 + 23 = 167, the last one, so 167 ones and a zero bar just
  // that hour.
  const QString allButLast = QString(167, u'1') + u'0';
  // Built in the same order as the stored text, day outside and hour inside, which puts the ones
  // at 7, 31, 55 and so on up to 151.
  QString onlyHour7;
  for (int day = 0; day < 7; ++day)
    for (int hour = 0; hour < 24; ++hour) onlyHour7 += hour == 7 ? u'1' : u'0';
  // CellClick() takes the hour and then the column, where 0 is the hour column and 1 to 7 are the
  // days. In the "short text" case the stored "0" bars the first hour of day 1 and the missing 167
  // characters count as allowed. The click lifts that one bar, so nothing is barred and an empty
  // text is saved instead of 168 ones.
  const TCase cases[] = {
      {"untouched", {}, [](THourRestrictionGrid&) {}, {}},
      {"Sunday 23:00 barred", {}, [](THourRestrictionGrid& g) { g.CellClick(23, 7, Qt::NoModifier); }, allButLast},
      {"Shift on hour 7", {}, [](THourRestrictionGrid& g) { g.CellClick(7, 0, Qt::ShiftModifier); }, onlyHour7},
      {"a short text allows the rest", QStringLiteral("0"), [](THourRestrictionGrid& g) { g.CellClick(0, 1, {}); }, {}},
      {"the hour column's header bars all", {}, [](THourRestrictionGrid& g) { g.HeaderClick(0); }, QString(168, u'0')},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<TMusicBlockDBTemplateItem> item = MakeRef<TMusicBlockDBTemplateItem>(fInstance);
    item->SetHourRestrictions(test.Stored);
    auto form = OpenBase(item);
    // Edits the grid in memory; the item changes with the OK click that follows.
    test.Edit(*form->vstRestrictions);
    form->btnOkClick();
    EXPECT_EQ(item->GetHourRestrictions(), test.Saved);
  }
}

TEST_F(DBTemplateItemFormsGui, TimingFixedTimeAndOpenersLoadAndSave) {
  // The timing decides which of the fixed-time fields can be edited.
  struct TTimingCase {
    TTiming Timing;
    bool FixTime;
    bool Frame;
  };
  // Hard and soft timing open the fixed time, and of the four only soft timing opens the frame as
  // well.
  for (const TTimingCase& test : {TTimingCase{timNormal, false, false}, TTimingCase{timHard, true, false},
                                  TTimingCase{timSoft, true, true}, TTimingCase{timBacktimed, false, false}}) {
    SCOPED_TRACE(int(test.Timing));
    auto form = OpenBase(MakeRef<TDummyDBTemplateItem>(fInstance));
    // The enum value serves as the index, so the box's entries have to stay in the order of
    // TTiming.
    form->cbTiming->setCurrentIndex(test.Timing);
    EXPECT_EQ(form->dtpFixTime->isEnabled(), test.FixTime);
    EXPECT_EQ(form->edFixTimeFrame->isEnabled(), test.Frame);
  }

  const Ref<TDummyDBTemplateItem> item = MakeRef<TDummyDBTemplateItem>(fInstance);
  item->SetTiming(timHard);
  // Times are stored as fractions of a day, so this is minus 30 seconds, about -0.000347. A QTime
  // cannot be negative, which is why the form shows 0:00:30 and keeps the sign in a check box.
  item->SetFixTime(-30 / kSecsPerDay);
  // An opener of "0" stands for none: the form shows an empty field, and saving replaces the "0"
  // with an empty text.
  item->SetOpener(QStringLiteral("0"));
  // An infinite item has no duration to edit, so the form locks that field and opens the extra
  // duration.
  item->SetInfinite(true);
  auto form = OpenBase(item);
  EXPECT_EQ(form->dtpFixTime->time(), QTime(0, 0, 30));
  EXPECT_TRUE(form->cbFixTimeNegative->isChecked());
  EXPECT_EQ(form->edOpener->text(), "");
  EXPECT_FALSE(form->dtpDuration->isEnabled());
  EXPECT_TRUE(form->dtpExtraDuration->isEnabled());
  // Text that is not a number is saved as a frame of 0.
  form->edFixTimeFrame->setText(QStringLiteral("soon"));
  form->btnOkClick();
  // Compared with a tolerance, since dividing by the seconds of a day and multiplying again may
  // round.
  EXPECT_DOUBLE_EQ(item->GetFixTime() * kSecsPerDay, -30);
  EXPECT_EQ(item->GetOpener(), "");
  EXPECT_EQ(item->GetFixTimeFrame(), 0);
}

TEST_F(DBTemplateItemFormsGui, ARandomPickOpensOnItsFiltersFromTheFilterColumn) {
  const Ref<TRandomDBTemplateItem> item = MakeRef<TRandomDBTemplateItem>(fInstance);
  item->GetAttributes()->SetValue("Mood", "Calm");
  for (const int column : {0, int(TDBTemplateTreeView::tcFilter)}) {
    // Set before the form is opened, because the form picks its first tab from it while loading.
    fData.ClickedColumn = column;
    auto form = Open<TRandomDBTemplateItemConfigForm>(item);
    EXPECT_EQ(form->pcMain->currentWidget(), column == 0 ? form->tsGeneral : form->tsFilters);
  }
  // An attribute the standard list lacks gets a row and keeps its filter; values come from the library.
  auto form = Open<TRandomDBTemplateItemConfigForm>(item);
  const int rows = form->vstAttributes->rowCount();
  // Guards the index rows - 1 used below; "Mood" is expected in the last row, after the standard
  // attributes.
  ASSERT_GT(rows, 0);
  EXPECT_EQ(form->vstAttributes->item(rows - 1, 0)->text(), "Mood");
  EXPECT_EQ(form->vstAttributes->item(rows - 1, 1)->text(), "Calm");
  EXPECT_TRUE(form->AttributeValuesOf(QStringLiteral("Released"))->Contains("2023-05-17"));
  // The row is looked up by name, so the test does not depend on the order of the standard
  // attributes. It stays -1 if the name is absent, which the ASSERT catches before the value is
  // used.
  int released = -1;
  for (int row = 0; row < rows; ++row)
    if (form->vstAttributes->item(row, 0)->text() == "Released") released = row;
  ASSERT_GE(released, 0);
  form->SetAttributeFilter(released, QStringLiteral("2024-01-02"));
  form->btnOkClick();
  EXPECT_EQ(item->GetAttributes()->GetValue("Released"), "2024-01-02");
  // The filter that was not touched has to come through the same save unchanged.
  EXPECT_EQ(item->GetAttributes()->GetValue("Mood"), "Calm");
}

TEST_F(DBTemplateItemFormsGui, StoredValuesTheListsLackAreKeptUnlessAnotherIsPicked) {
  // Make builds the item, List finds the box to pick from and Stored reads the result. Numbers are
  // turned into text, so that folders, sub-playlists and blocks fit one table.
  struct TCase {
    const char* Name;
    std::function<Ref<IInterface>()> Make;
    std::function<QComboBox*(TBaseDBTemplateItemConfigForm&)> List;
    int Pick;  // -1: untouched
    std::function<QString(const Ref<IInterface>&)> Stored;
    QString Saved;
  };
  const auto folderOf = [](const Ref<IInterface>& i) { return Supports<IBaseRandomDBTemplateItem>(i)->GetFolder(); };
  const auto subPlaylistOf = [](const Ref<IInterface>& i) {
    return QString::number(Supports<ISubPlaylistDBTemplateItem>(i)->GetSubPlaylist());
  };
  const auto blockOf = [](const Ref<IInterface>& i) {
    return QString::number(Supports<IAdvertisingDBTemplateItem>(i)->GetBlock());
  };
  // Returns a factory, so the item is made when its case runs. The folder is captured by value
  // because the outer call has long returned by then.
  const auto randomIn = [this](const QString& iFolder) {
    return [this, iFolder]() -> Ref<IInterface> {
      const Ref<TRandomDBTemplateItem> item = MakeRef<TRandomDBTemplateItem>(fInstance);
      item->SetFolder(iFolder);
      return item;
    };
  };
  const auto subPlaylist = [this](int iNumber) {
    return [this, iNumber]() -> Ref<IInterface> {
      const Ref<TNextFromSubPlaylistDBTemplateItem> item = MakeRef<TNextFromSubPlaylistDBTemplateItem>(fInstance);
      item->SetSubPlaylist(iNumber);
      return item;
    };
  };
  const auto block = [this](int iBlock) {
    return [this, iBlock]() -> Ref<IInterface> {
      const Ref<TAdvertisingDBTemplateItem> item = MakeRef<TAdvertisingDBTemplateItem>(fInstance);
      item->SetBlock(iBlock);
      return item;
    };
  };
  // The casts in these three are unchecked. They hold because a case pairs the list with an item
  // whose adapter creates that very form.
  const auto folderList = [](TBaseDBTemplateItemConfigForm& f) {
    return static_cast<TRandomDBTemplateItemConfigForm&>(f).cbFolder;
  };
  const auto subPlaylistList = [](TBaseDBTemplateItemConfigForm& f) {
    return static_cast<TBaseSubPlaylistDBTemplateItemConfigForm&>(f).cbSubPlaylist;
  };
  const auto blockList = [](TBaseDBTemplateItemConfigForm& f) {
    return static_cast<TAdvertisingDBTemplateItemConfigForm&>(f).cbBlock;
  };
  // The row of the folder in the box equals its index in fData.Folders, so this index can be used
  // as a pick.
  const int news = fData.Folders->IndexOfName(fNews);
  // Sub-playlists are numbered from 0 like the rows of their box, so picking row 1 saves "1".
  // Blocks are numbered from 1, so picking row 1 saves "2". Without a pick, "999" and "9" have to
  // come back although the boxes have no entry for them.
  const TCase cases[] = {
      {"a deleted folder", randomIn("999"), folderList, -1, folderOf, "999"},
      {"a deleted folder replaced", randomIn("999"), folderList, news, folderOf, fNews},
      {"a known folder", randomIn(fRock), folderList, -1, folderOf, fRock},
      {"sub-playlist beyond the list", subPlaylist(9), subPlaylistList, -1, subPlaylistOf, "9"},
      {"sub-playlist beyond the list replaced", subPlaylist(9), subPlaylistList, 1, subPlaylistOf, "1"},
      {"no sub-playlist", subPlaylist(-1), subPlaylistList, -1, subPlaylistOf, "-1"},
      {"block beyond the configured ones", block(9), blockList, -1, blockOf, "9"},
      {"block beyond replaced", block(9), blockList, 1, blockOf, "2"},
      {"a configured block", block(3), blockList, -1, blockOf, "3"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<IInterface> item = test.Make();
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, item);
    std::unique_ptr<TBaseConfigForm> form(adapter->CreateEmbeddedConfigForm(nullptr, fInstance, &fData, item));
    auto& itemForm = static_cast<TBaseDBTemplateItemConfigForm&>(*form);
    // With -1 the box is left alone, so Save() has to tell an untouched box from a changed one.
    if (test.Pick >= 0) test.List(itemForm)->setCurrentIndex(test.Pick);
    itemForm.Save();
    EXPECT_EQ(test.Stored(item), test.Saved);
  }
}

TEST_F(DBTemplateItemFormsGui, RegionsKeepTheirNumbersUnlessTheUserPicksOne) {
  const Ref<TRegionContainerDBTemplateItem> item = MakeRef<TRegionContainerDBTemplateItem>(fInstance);
  // Region 1 gets a number beyond the three names, region 2 gets none and region 3 a valid one.
  item->SetSubPlaylist(1, 7);
  item->SetSubPlaylist(2, -1);
  item->SetSubPlaylist(3, 1);
  auto form = Open<TRegionContainerDBTemplateItemConfigForm>(item);
  EXPECT_EQ(form->tcRegion->count(), 255);
  // Region n is on tab n - 1, so region 1 is shown first. Its 7 is beyond the list and appears as
  // the last entry, index 2. Writing the shown index back would turn the 7 into a 2, which the
  // check after OK rules out.
  EXPECT_EQ(form->cbCategory->currentIndex(), 2);
  form->tcRegion->setCurrentIndex(1);
  EXPECT_EQ(form->cbCategory->currentIndex(), -1);
  // Tab 2 is region 3. The handler is called directly in place of a user's pick, and its number is
  // the one expected to change, from 1 to 0.
  form->tcRegion->setCurrentIndex(2);
  form->cbCategoryChange(0);
  form->btnOkClick();
  EXPECT_EQ(item->GetSubPlaylist(1), 7);
  EXPECT_EQ(item->GetSubPlaylist(2), -1);
  EXPECT_EQ(item->GetSubPlaylist(3), 0);
}
