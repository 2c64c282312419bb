/*
 * Checks the two dialogs of a playlist import: the choice of files, format and split, and the
 * preview with its lists of modified and new items. The tests set the dialogs' boxes directly and
 * read the outcome from the getters. What a dialog remembers is tested with two forms on the same
 * instance and library: the first ends in an inner block before the second opens.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBImportPreviewForm.h"
#include "DB/GUI/TDBPlaylistImportSelectFilesForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DBImportPreviewGui : public TDBLibraryGuiTest {
protected:
  // A count of 0 gives an empty playlist, not a null one.
  Ref<IPlaylist> Items(int iCount) {
    const Ref<IPlaylist> items = CreatePlaylist(fInstance);
    for (int i = 0; i < iCount; ++i) items->Add(CreateDummyPlaylistItem(fInstance));
    return items;
  }
};

// The tab the preview opens on and the counts in the captions.
TEST_F(DBImportPreviewGui, OpensOnTheTabThatHasItems) {
  struct TCase {
    int Modified;
    int New;
    int Tab;
    const char* FirstCaption;
  };
  // With only new items the second tab opens; with 3 and 2 the modified items win, and with
  // nothing to show the form stays on the first tab.
  const TCase cases[] = {{0, 2, 1, "Modified Items (0)"}, {3, 2, 0, "Modified Items (3)"}, {0, 0, 0, "Modified Items (0)"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FirstCaption);
    const Ref<IPlaylist> modified = Items(c.Modified);
    const Ref<IPlaylist> added = Items(c.New);
    TDBImportPreviewForm preview(nullptr, fInstance, fLibrary, modified, added);
    EXPECT_EQ(preview.Tabs()->currentIndex(), c.Tab);
    EXPECT_EQ(preview.Tabs()->tabText(0), c.FirstCaption);
    // The pointers are compared, so the tree must show the very playlist passed in, not an equal
    // copy.
    EXPECT_EQ(preview.TreeView()->Playlist().Get(), (c.Tab == 1 ? added : modified).Get());
  }
}

// Cleared "Add ..." disables the folder and type boxes, yet their values are kept for next time.
TEST_F(DBImportPreviewGui, DisabledBoxesAreStillStored) {
  {
    TDBImportPreviewForm preview(nullptr, fInstance, fLibrary, Items(1), Items(1));
    EXPECT_TRUE(preview.GetAddNew());
    preview.cbFolder->setCurrentIndex(preview.cbFolder->findData(fRock));
    preview.cbItemType->setCurrentIndex(int(pitJingle));
    preview.cbAddNew->setChecked(false);
    EXPECT_FALSE(preview.cbFolder->isEnabled());
    EXPECT_FALSE(preview.cbItemType->isEnabled());
  }
  // The first form was destroyed without a click on OK, so its values must have been stored by
  // then at the latest.
  TDBImportPreviewForm again(nullptr, fInstance, fLibrary, Items(1), Items(1));
  EXPECT_FALSE(again.GetAddNew());
  EXPECT_EQ(again.GetAddFolder(), fRock);
  EXPECT_EQ(again.GetAddType(), pitJingle);
}

// The file selection remembers the filter, the style and the split of the last OK.
TEST_F(DBImportPreviewGui, TheFileSelectionRemembersTheLastFilter) {
  int entries = 0;
  {
    TDBPlaylistImportSelectFilesForm select(nullptr, fInstance, fLibrary);
    // Each filter entry takes two parts between bars: two entries hold three bars, and (3 + 1) / 2
    // gives 2.
    entries = int(select.Filter().count('|') + 1) / 2;
    ASSERT_GE(entries, 2) << select.Filter().toStdString();
    EXPECT_FALSE(select.OKButton()->isEnabled());
    EXPECT_EQ(select.FilterIndex(), 1);
    select.FilesChosen({TempPath("a.trp")}, 2);
    EXPECT_TRUE(select.OKButton()->isEnabled());
    EXPECT_FALSE(select.lblFileFormat->text().isEmpty());
    select.cbImportStyle->setCurrentIndex(int(isHour));
    select.cbHourSplitMode->setCurrentIndex(int(smDuration));
    select.OKButton()->click();
    EXPECT_TRUE(select.GetImporter());
  }
  TDBPlaylistImportSelectFilesForm again(nullptr, fInstance, fLibrary);
  EXPECT_EQ(again.FilterIndex(), 2);
  EXPECT_EQ(again.GetImportStyle(), isHour);
  EXPECT_EQ(again.GetHourSplitMode(), smDuration);
  // Filter indexes count from 1, so entries + 1 is the first one past the list and has no
  // importer.
  again.FilesChosen({TempPath("b.trp")}, entries + 1);
  EXPECT_THROW(again.GetImporter(), Exception);
}

}  // namespace
