/*
 * Checks FitSectionsToTitles on the header of a real QTreeView with four columns: one stretched,
 * one hidden and two interactive. Every case scales the header font, gives the interactive
 * sections one width, runs the fit and compares the outcome with the header's own size hints.
 */
#include "GUI/HeaderSections.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

// Narrow sections grow to their titles at any font size; wide, stretched and hidden ones keep their
// size.
TEST(HeaderSections, NarrowSectionsGrowToTheirTitles) {
  struct TCase {
    double FontScale;
    int Width;  // given to every section first
  };
  for (const TCase& test : {TCase{1.0, 20}, TCase{1.5, 20}, TCase{2.0, 30}, TCase{1.0, 400}}) {
    SCOPED_TRACE(testing::Message() << test.FontScale << " " << test.Width);
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({"Title/Artist", "Duration", "Hidden column", "Link"});
    QTreeView view;
    view.setModel(&model);
    QFont font = view.font();
    font.setPointSizeF(font.pointSizeF() * test.FontScale);
    view.header()->setFont(font);
    QHeaderView& header = *view.header();
    // A tree view stretches its last section by default; Qt would then size section 3 itself and
    // the width given below would not hold.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    header.setSectionResizeMode(1, QHeaderView::Interactive);
    header.setSectionResizeMode(3, QHeaderView::Interactive);
    header.setSectionHidden(2, true);
    for (const int section : {1, 3}) header.resizeSection(section, test.Width);
    view.resize(800, 200);
    FitSectionsToTitles(header);
    for (const int section : {1, 3}) {
      EXPECT_GE(header.sectionSize(section), header.sectionSizeHint(section)) << section;
      EXPECT_GE(header.sectionSize(section), test.Width) << section;
      // Growth has to happen exactly when the title needs more than the given width; together with
      // the check above, a section that is already wide enough keeps its size to the pixel.
      EXPECT_EQ(header.sectionSize(section) > test.Width, header.sectionSizeHint(section) > test.Width) << section;
    }
    EXPECT_TRUE(header.isSectionHidden(2));
    EXPECT_EQ(header.sectionResizeMode(0), QHeaderView::Stretch);
  }
}
