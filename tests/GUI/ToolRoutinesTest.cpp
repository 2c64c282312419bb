/*
 * Checks the drawing, layout, menu and column helpers of the user interface. The progress bar
 * tests paint into a small image with colours that can be told apart by their red value and then
 * read single pixels, so an expected number names the part that was drawn. The helpers that use
 * the configuration run on a test instance and are checked by writing values and loading them
 * back. The others work on plain Qt widgets that are never shown, so layouts and menu entries are
 * activated by hand.
 */
#include "GUI/ColumnState.h"
#include "GUI/ControlLayout.h"
#include "GUI/DrawingTools.h"
#include "GUI/MenuTools.h"
#include "GUI/ProgressBarDrawing.h"
#include "GUI/TDockLayout.h"

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Formats/TSXMLDocument.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <cmath>
#include <numbers>

namespace {

// Ten colours that differ in their red component only.
TProgressBarColors DistinctColors() {
  // These values are the key to the expected numbers below: 10 idle, 20 border, 30 idle border, 40
  // elapsed, 50 remaining, 60 outro, 70 to 90 the ramps, 100 elapsed ramp.
  TProgressBarColors colors;
  colors.Idle = RGBToColor(10, 0, 0);
  colors.Border = RGBToColor(20, 0, 0);
  colors.IdleBorder = RGBToColor(30, 0, 0);
  colors.Elapsed = RGBToColor(40, 0, 0);
  colors.Remain = RGBToColor(50, 0, 0);
  colors.Outro = RGBToColor(60, 0, 0);
  colors.Ramp1 = RGBToColor(70, 0, 0);
  colors.Ramp2 = RGBToColor(80, 0, 0);
  colors.Ramp3 = RGBToColor(90, 0, 0);
  colors.ElapsedRamp = RGBToColor(100, 0, 0);
  return colors;
}

// The red component along row iRow at the given columns of a bar 102 × 10 pixels (inner width 100).
std::vector<int> Sample(const TProgressBarState& iState, TProgressBarOptions iOptions, int iRow,
                        std::initializer_list<int> iColumns, bool iDoubleBuffered = false) {
  QImage image(102, 10, QImage::Format_RGB32);
  // White has a red value of 255, which none of the test colours uses, so a pixel left unpainted
  // stands out.
  image.fill(Qt::white);
  {
    // The painter's scope ends before the pixels are read, so painting on the image is finished by
    // then.
    QPainter painter(&image);
    DrawProgressBar(iState, iDoubleBuffered, iOptions, DistinctColors(), QRect(0, 0, 102, 10), painter);
  }
  std::vector<int> reds;
  for (const int column : iColumns) reds.push_back(qRed(image.pixel(column, iRow)));
  return reds;
}

TProgressBarState Playing(TTimeValue iPosition) {
  TProgressBarState state;
  state.Active = true;
  state.Position = iPosition;
  // With an end of 100 and an inner width of 100 pixels, one unit of time is one column, and a
  // position equals the last elapsed column.
  state.End = 100;
  return state;
}

class TTestFactoryClass : public TInterfacedObject, public IFactoryClass {
public:
  TTestFactoryClass(QString iDescription, QString iCategory)
      : fDescription(std::move(iDescription)), fCategory(std::move(iCategory)) {}
  QString GetClassID() override { return fDescription; }
  QString GetClassDescription() override { return fDescription; }
  QString GetClassTypeDescription() override { return {}; }
  QString GetClassCategory() override { return fCategory; }
  int GetClassPriority() override { return 0; }
  TColor GetClassColor() override { return clNone; }
  bool SupportsClassID(const QString&) override { return false; }
  void InitializeClass(const Ref<IInstanceData>&) override {}
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>&) override { return nullptr; }
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>&, const QVariantList&) override {
    return nullptr;
  }

private:
  QString fDescription;
  QString fCategory;
};

}  // namespace

TEST(ProgressBarGui, WithoutOutroOrRampsTheElapsedPartGrowsFromTheLeftAndStopsAtTheEnd) {
  // Border, elapsed up to column 25, remaining after it.
  EXPECT_EQ(Sample(Playing(25), {}, 5, {0, 1, 25, 26, 100, 101}), (std::vector<int>{20, 40, 40, 50, 50, 20}));
  EXPECT_EQ(Sample(Playing(100), {}, 5, {1, 100}), (std::vector<int>{40, 40}));
  // A position beyond the end is held at the full width and does not paint over the right border
  // in column 101.
  EXPECT_EQ(Sample(Playing(150), {}, 5, {1, 100, 101}), (std::vector<int>{40, 40, 20}));
  // Drawn through an image first: the same pixels.
  EXPECT_EQ(Sample(Playing(25), {}, 5, {0, 1, 25, 26, 101}, true), (std::vector<int>{20, 40, 40, 50, 20}));
}

TEST(ProgressBarGui, TheOutroPartIsMeasuredFromTheCueIn) {
  // Times count from the cue in, here 20. Position 30 is 10 of 80, which is 12.5 of 100 columns,
  // cut to 12; the outro at 84 is 64 of 80, which is 80 columns.
  TProgressBarState state = Playing(30);
  state.CueIn = 20;
  state.Outro = 84;
  // e' = 80, o' = 64: outro from column 1 + 80; elapsed up to 1 + 12.
  EXPECT_EQ(Sample(state, {}, 5, {12, 13, 80, 81, 100}), (std::vector<int>{40, 50, 50, 60, 60}));
}

TEST(ProgressBarGui, AnInactiveBarIsTheIdleRectangle) {
  TProgressBarState state = Playing(50);
  state.Active = false;
  // Position and ramp option have no effect while the bar is inactive; the idle colours alone are
  // used.
  EXPECT_EQ(Sample(state, {pboRamp}, 5, {0, 1, 50, 101}), (std::vector<int>{30, 10, 10, 30}));
  EXPECT_EQ(Sample(state, {}, 0, {50}), (std::vector<int>{30}));
}

TEST(ProgressBarGui, TheNearestRampRunsFromTheLastPassedRampToTheNextInItsColour) {
  TProgressBarState state = Playing(7);
  // The nearest ramp is the second entry, so the stretch takes the colour of Ramp2. The zero in
  // third place is no ramp.
  state.Ramps = {5, 10, 0};
  // From 5 s to 10 s over 100 columns; 2 s of 5 done: the ramp colour from column 41.
  EXPECT_EQ(Sample(state, {pboRamp, pboNearestRamp}, 5, {0, 20, 40, 41, 90, 101}),
            (std::vector<int>{20, 100, 100, 80, 80, 20}));
}

TEST(ProgressBarGui, SplitModeDrawsTheRampAboveTheMainBarSharingOneRow) {
  TProgressBarState state = Playing(7);
  state.Ramps = {5, 10, 0};
  const TProgressBarOptions split{pboRamp, pboNearestRamp, pboSplit};
  // Ramp rectangle rows 0 … 5, main bar rows 5 … 9 (its border on row 5).
  EXPECT_EQ(Sample(state, split, 3, {60}), (std::vector<int>{80}));
  // The shared row shows the border of the main bar, not the ramp, which would give 80 in this
  // column.
  EXPECT_EQ(Sample(state, split, 5, {60}), (std::vector<int>{20}));
  // The main bar has its own scale: position 7 of 100 reaches column 7, so column 3 is elapsed and
  // column 60 is not.
  EXPECT_EQ(Sample(state, split, 7, {3, 60}), (std::vector<int>{40, 50}));
}

TEST(ProgressBarGui, AllRampsEachColourTheStretchUpToThem) {
  TProgressBarState state = Playing(2);
  // The scale ends at the last ramp, 10. Position 2 gives 2 / 10 * 102 = 20.4, cut to 20, and ramp
  // 5 gives 51. The full width counts here, not the inner width of the nearest ramp.
  state.Ramps = {5, 10, 0};
  // Up to 10 s over 102 columns: elapsed ramp to column 20, ramp 1 to 51, ramp 2 after.
  EXPECT_EQ(Sample(state, {pboRamp}, 5, {10, 20, 21, 51, 52, 100}),
            (std::vector<int>{100, 100, 70, 70, 80, 80}));
}

TEST(ProgressBarGui, TheBusyIndicatorTurnsOneSpokePerPhase) {
  // Reads the pixel 13.5 from the centre in the given direction, a point on a spoke. For phase 1
  // the angle is 30 degrees: x = 20 + 11.7, rounded to 32, and y = 20 + 6.75, rounded to 27. As y
  // grows downwards, larger angles turn clockwise.
  const auto darkestAt = [](int iPhase, double iAngle) {
    QImage image(41, 41, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      DrawBusyIndicator(painter, QPoint(20, 20), 18, iPhase);
    }
    const int x = static_cast<int>(std::lround(20 + 13.5 * std::cos(iAngle)));
    const int y = static_cast<int>(std::lround(20 + 13.5 * std::sin(iAngle)));
    return qRed(image.pixel(x, y));
  };
  EXPECT_EQ(darkestAt(0, 0), 32);
  EXPECT_EQ(darkestAt(1, std::numbers::pi / 6), 32);
  // The darkest spoke has moved on, so its former place must be lighter; without this check an
  // indicator dark all round would pass.
  EXPECT_NE(darkestAt(1, 0), 32);
}

using TToolRoutinesGui = TInstanceTest;

TEST_F(TToolRoutinesGui, ProgressBarColoursOfLaterSectionsOverrideEarlierOnes) {
  CreateInstance();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteColor("gui", "Player", "ProgressBarElapsedColor", RGBToColor(1, 2, 3));
  config->WriteColor("gui", "Player1", "ProgressBarElapsedColor", RGBToColor(4, 5, 6));
  config->WriteColor("gui", "Player", "ProgressBarOutroColor", RGBToColor(7, 8, 9));
  // The order of the section list decides: Player1 replaces the elapsed colour of Player, the
  // outro colour found in Player alone stays, and a colour in neither section keeps the default
  // passed in.
  const TProgressBarColors colors =
      LoadProgressBarColorsFromSections(*config, "gui", {"Player", "Player1"}, DistinctColors());
  EXPECT_EQ(colors.Elapsed, RGBToColor(4, 5, 6));
  EXPECT_EQ(colors.Outro, RGBToColor(7, 8, 9));
  EXPECT_EQ(colors.Remain, DistinctColors().Remain);
}

TEST_F(TToolRoutinesGui, ColumnStateRoundTripsAndSkipsWhatItCannotUse) {
  CreateInstance();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  QStandardItemModel model(0, 3);
  QTreeView view;
  view.setModel(&model);
  view.header()->setSortIndicatorShown(true);
  view.header()->resizeSection(0, 90);
  view.header()->setSectionHidden(1, true);
  // Puts logical column 2 in front, so the visual order becomes 2, 0, 1. The stored order lists
  // logical columns by visual place, while the widths are stored by logical column.
  view.header()->moveSection(2, 0);
  view.header()->setSortIndicator(2, Qt::AscendingOrder);
  SaveColumnState(*config, "preferences", "View", *view.header(), "List");
  // A hidden column is saved with width 0, and loading turns that 0 back into a hidden column.
  EXPECT_EQ(config->ReadString("preferences", "View", "ListColumnWidths", {}).section(',', 0, 1), "90,0");
  EXPECT_EQ(config->ReadString("preferences", "View", "ListColumnOrder", {}), "2,0,1");
  EXPECT_EQ(config->ReadString("preferences", "View", "ListSortDirection", {}), "Ascending");

  QTreeView restored;
  restored.setModel(&model);
  restored.header()->setSortIndicatorShown(true);
  ASSERT_TRUE(LoadColumnState(*config, "preferences", "View", *restored.header(), "List"));
  EXPECT_EQ(restored.header()->sectionSize(0), 90);
  EXPECT_TRUE(restored.header()->isSectionHidden(1));
  EXPECT_EQ(restored.header()->logicalIndex(0), 2);
  EXPECT_EQ(restored.header()->sortIndicatorSection(), 2);
  EXPECT_EQ(restored.header()->sortIndicatorOrder(), Qt::AscendingOrder);

  // Widths of a tree with fewer columns, and a direction in lower case.
  QStandardItemModel small(0, 2);
  QTreeView two;
  two.setModel(&small);
  two.header()->setSortIndicatorShown(true);
  // The direction is set beforehand so that the load below can show whether it was left alone.
  two.header()->setSortIndicator(0, Qt::AscendingOrder);
  config->WriteString("preferences", "Two", "ColumnWidths", "120,0,80");
  config->WriteString("preferences", "Two", "SortDirection", "descending");
  // The third width has no column and is dropped. The lower-case direction is not recognised, so
  // the ascending order remains, yet the load succeeds because usable widths were found.
  ASSERT_TRUE(LoadColumnState(*config, "preferences", "Two", *two.header(), ""));
  EXPECT_EQ(two.header()->sectionSize(0), 120);
  EXPECT_TRUE(two.header()->isSectionHidden(1));
  EXPECT_EQ(two.header()->sortIndicatorOrder(), Qt::AscendingOrder);

  ClearColumnState(*config, "preferences", "View", "List");
  // With the stored values gone there is nothing to load, which the result reports.
  EXPECT_FALSE(LoadColumnState(*config, "preferences", "View", *two.header(), "List"));
}

TEST(ControlLayoutGui, NodesDockTheirControlsInNodeOrder) {
  // The parent must be declared before its controls. The layout makes it their owner, and locals
  // are destroyed in reverse order, so the controls leave it before it would try to delete them
  // itself.
  QWidget parent;
  parent.resize(300, 200);
  QLabel title("Title");
  QWidget waveform;
  QWidget buttons;
  const auto document = MakeRef<TSXMLDocument>();
  document->SetXML(
      "<Layout>"
      "<Object Name='title' Align='Top' Height='20' Margin='0'/>"
      "<Object Name='buttons' Align='Bottom' Height='30' Margin='0'/>"
      "<Object Name='missing' Align='Top' Height='50'/>"
      "<Container Align='Left' Width='40' Margin='0'/>"
      "<Object Name='waveform' Align='Fill' Margin='2'/>"
      "</Layout>");
  // Receives the panels made for Container nodes, which have no widget of their own in the map.
  QList<QWidget*> panels;
  BuildControlLayout(parent, {{"title", &title}, {"waveform", &waveform}, {"buttons", &buttons}},
                     document->GetDocumentElement()->GetChildNodes(), &panels);
  // The parent is never shown, so the layout has to be told to set the geometries now.
  parent.layout()->activate();
  ASSERT_EQ(panels.size(), 1);
  EXPECT_EQ(title.geometry(), QRect(0, 0, 300, 20));
  EXPECT_EQ(buttons.geometry(), QRect(0, 170, 300, 30));
  // Each node takes its strip from what the earlier ones left: 20 rows at the top and 30 at the
  // bottom leave 150 for the panel. The node named missing has no widget and takes no space, or
  // the panel would start at row 70.
  EXPECT_EQ(panels[0]->geometry(), QRect(0, 20, 40, 150));
  // What is left is 260 by 150 at (40, 20); the margin of 2 on each side makes it 256 by 146 at
  // (42, 22).
  EXPECT_EQ(waveform.geometry(), QRect(42, 22, 256, 146));
  EXPECT_EQ(title.parentWidget(), &parent);
}

TEST(ControlLayoutGui, ZOrderPutsTheHighestNumberOnTop) {
  QWidget parent;
  auto* low = new QWidget(&parent);
  auto* high = new QWidget(&parent);
  auto* middle = new QWidget(&parent);
  // The list is given unsorted and with a null widget, which has to be skipped. Qt keeps the
  // topmost sibling last in the parent's child list, and the checks below read the order from
  // there.
  ApplyZOrder({{high, 3}, {nullptr, 0}, {low, 1}, {middle, 2}});
  const QObjectList children = parent.children();
  EXPECT_EQ(children.indexOf(low), 0);
  EXPECT_EQ(children.indexOf(middle), 1);
  EXPECT_EQ(children.indexOf(high), 2);
}

TEST(MenuToolsGui, ClassesOfOneCategoryShareASubMenu) {
  QMenu menu;
  QList<int> clicked;
  BuildFactoryClassMenu(
      menu,
      {MakeRef<TTestFactoryClass>("File", "Output"), MakeRef<TTestFactoryClass>("Plain", ""),
       MakeRef<TTestFactoryClass>("Web", "Output")},
      [&](int iTag) { clicked.append(iTag); });
  const QList<QAction*> top = menu.actions();
  // The shared sub menu stands where the first class of its category came; a class without a
  // category goes straight into the menu.
  ASSERT_EQ(top.size(), 2);
  ASSERT_NE(top[0]->menu(), nullptr);
  EXPECT_EQ(top[0]->text(), "Output");
  EXPECT_EQ(top[0]->menu()->actions().size(), 2);
  EXPECT_EQ(top[1]->text(), "Plain");
  top[0]->menu()->actions()[1]->trigger();
  top[1]->trigger();
  // A tag is the index in the list passed in, not the place in the menu: Web, second in the sub
  // menu, was third in the list and gives 2.
  EXPECT_EQ(clicked, (QList<int>{2, 1}));
}

TEST(MenuToolsGui, SearchFieldMenuReadsBackItsChecks) {
  QMenu menu;
  menu.addAction("before");
  BuildSearchFieldMenu(menu, {dbsfArtist, dbsfFullText}, false, [](int) {});
  EXPECT_EQ(menu.actions().size(), 11);
  // The entry added beforehand shifts the fields by one. The same start index must be passed when
  // reading, or each check would be taken for the neighbouring field.
  menu.actions()[1 + dbsfTitle]->setChecked(true);
  EXPECT_EQ(ReadSearchFieldMenu(menu, 1), (TDatabaseSearchFields{dbsfArtist, dbsfTitle, dbsfFullText}));
}

TEST(MenuToolsGui, CombosListTheEnumerationsWithTheirIcons) {
  QComboBox timings;
  FillTimingCombo(timings);
  // The counts are fixed on purpose of the check: a new entry in either combo has to be entered
  // here as well.
  ASSERT_EQ(timings.count(), 6);
  EXPECT_EQ(timings.itemText(1), "Hard fixed time");
  EXPECT_FALSE(timings.itemIcon(1).isNull());
  QComboBox types;
  FillItemTypeCombo(types);
  EXPECT_EQ(types.count(), 32);
}

TEST(MenuToolsGui, TextsAndColours) {
  QString text = "unchanged";
  EXPECT_TRUE(ListCommandToString(bcShowHide, text));
  EXPECT_EQ(text, "SHOW/HIDE");
  // An unknown command returns false and must leave the caller's text as it was.
  EXPECT_FALSE(ListCommandToString(static_cast<TBrowserCommand>(19), text));
  EXPECT_EQ(text, "SHOW/HIDE");

  const auto formats = MakeRef<TStringsAdapter>();
  formats->Add("old");
  GetTimeFormatList(formats);
  // The old entry is gone: the list is emptied before it is filled, not appended to.
  EXPECT_EQ(formats->GetCount(), 6);
  EXPECT_EQ(formats->GetItem(0), "hh:n!n:ss");

  const auto presets = MakeRef<TStringsAdapter>();
  AddPresetColors(presets);
  EXPECT_EQ(presets->GetItem(0), "ColorA=3C4CE7");
  EXPECT_EQ(presets->GetItem(6), "ColorG=B6599B");

  EXPECT_FLOAT_EQ(GetPerceivedBrightness(RGBToColor(255, 255, 255)), 255.0f);
  // The weighted squares are summed under a root: blue alone gives 255 * 0.338, about 86, and
  // white gives the full 255.
  EXPECT_NEAR(GetPerceivedBrightness(RGBToColor(0, 0, 255)), 255 * std::sqrt(0.114), 0.01);
  EXPECT_EQ(ScaleColorBrightness(RGBToColor(100, 100, 100), 2.0f), RGBToColor(200, 200, 200));
  // 200 * 10 would be 2000; each component is held at 255 instead of wrapping round.
  EXPECT_EQ(ScaleColorBrightness(RGBToColor(200, 200, 200), 10.0f), RGBToColor(255, 255, 255));
}

TEST(DrawingToolsGui, AFontShrinksUntilItsTextFitsAndNoFurtherThanTheSmallestSize) {
  QFont font;
  font.setPointSize(14);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  const QString count = QStringLiteral("100000 / 03:46:40");
  const QRect wide(0, 0, 400, 60);
  EXPECT_EQ(FontFittingRect(font, wide, flags, count).pointSize(), 14);

  const QRect width = QFontMetrics(font).boundingRect(wide, flags, count);
  // Two thirds of the text's width and a single line high. Word wrap could make the text narrow
  // enough by breaking it, but then it becomes too high, so the size has to go down.
  const QRect narrow(0, 0, width.width() * 2 / 3, QFontMetrics(font).height());
  const QFont fitted = FontFittingRect(font, narrow, flags, count);
  EXPECT_LT(fitted.pointSize(), 14);
  const QRect needed = QFontMetrics(fitted).boundingRect(narrow, flags, count);
  EXPECT_LE(needed.width(), narrow.width());
  EXPECT_LE(needed.height(), narrow.height());
  QFont larger = fitted;
  // One point more must fail in at least one direction, which proves that the size found is the
  // largest that fits and not merely a small one.
  larger.setPointSize(fitted.pointSize() + 1);
  const QRect tooLarge = QFontMetrics(larger).boundingRect(narrow, flags, count);
  EXPECT_TRUE(tooLarge.width() > narrow.width() || tooLarge.height() > narrow.height());

  // Nothing fits into 4 by 4 pixels, so the search ends at the smallest size passed in, although
  // the text still overflows.
  EXPECT_EQ(FontFittingRect(font, QRect(0, 0, 4, 4), flags, count, 7).pointSize(), 7);
}
