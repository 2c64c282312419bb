/*
 * Checks that the "select all" box and the list of TSelectItems2Form stay in step in both
 * directions: selecting lines sets the box to unchecked, partially checked or checked, and
 * clicking the box selects or clears the lines. The form is worked directly, without being shown.
 */
#include "modules/Nexus/GUI/TSelectItems2Form.h"

#include "Classes/Formats/TStringsAdapter.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Ref<IStrings> Lines(int iCount) {
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  for (int i = 0; i < iCount; ++i) lines->Add(QStringLiteral("/music/%1.wav").arg(i));
  return lines;
}

// Which lines a click selects, and what the box then shows.
struct TListClickCase {
  // Becomes the suffix of the test's name, so it may hold letters and digits only and has to be
  // unique.
  const char* Name;
  std::vector<int> Selected;
  Qt::CheckState Expected;
};

class SelectItems2FormGui : public ::testing::TestWithParam<TListClickCase> {};

TEST_P(SelectItems2FormGui, TheBoxFollowsTheSelection) {
  TSelectItems2Form form;
  form.SetItems(Lines(3));
  // Selecting everything and clearing it again makes "None" a real change too: the box has to come
  // back to unchecked instead of merely starting there.
  form.SelectAll();
  form.lbItems->clearSelection();
  for (const int row : GetParam().Selected) form.lbItems->item(row)->setSelected(true);
  EXPECT_EQ(form.cbSelectAll->checkState(), GetParam().Expected);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(form.GetSelected(row), std::find(GetParam().Selected.begin(), GetParam().Selected.end(), row) !=
                                         GetParam().Selected.end());
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectItems2FormGui,
                         ::testing::Values(TListClickCase{"None", {}, Qt::Unchecked},
                                           TListClickCase{"Some", {1}, Qt::PartiallyChecked},
                                           TListClickCase{"AllButOne", {0, 2}, Qt::PartiallyChecked},
                                           TListClickCase{"All", {0, 1, 2}, Qt::Checked}),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Clicking the box: a grayed box ticks and selects every line, the next click clears them.
TEST(SelectItems2FormGuiClicks, ClickingSelectAllSelectsAndClears) {
  TSelectItems2Form form;
  EXPECT_EQ(form.windowTitle(), "Select Items");
  form.SetItems(Lines(4));
  EXPECT_EQ(form.cbSelectAll->checkState(), Qt::Unchecked);
  EXPECT_FALSE(form.GetSelected(0));
  form.lbItems->item(2)->setSelected(true);
  // The click below is meant to start from the grayed state, so the test stops if one selected
  // line of four does not give it.
  ASSERT_EQ(form.cbSelectAll->checkState(), Qt::PartiallyChecked);
  form.cbSelectAll->click();
  EXPECT_EQ(form.cbSelectAll->checkState(), Qt::Checked);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(form.GetSelected(row)) << row;
  form.cbSelectAll->click();
  EXPECT_EQ(form.cbSelectAll->checkState(), Qt::Unchecked);
  for (int row = 0; row < 4; ++row) EXPECT_FALSE(form.GetSelected(row)) << row;
  // Row 4 is one past the last line; asking for it answers false.
  EXPECT_FALSE(form.GetSelected(4));
}

}  // namespace
