/*
 * Tests the button toolbar in two layers. The layout function is run on plain slot data without
 * any widget, comparing the left edge and width of the rectangles it returns. The controller is
 * then built for a small test enumeration inside a real host widget, where attributes, skin keys,
 * visibility and clicks are checked through panel positions and recorded click events.
 */
#include "GUI/ALButtonToolbar/TALButtonToolbarController.h"
#include "GUI/ALButtonToolbar/TToolbarLayout.h"
#include "GUI/SkinCategory.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#define TREVALON_TTestButton(V) V(tbPlay, "Play") V(tbStop) V(tbNext) V(tbClock, "Clock")
TREVALON_ENUM(TTestButton, "tb", TREVALON_TTestButton)

template <>
const TAttributeList& ToolbarAttributesOf<TTestButton>() {
  // The list works by position. The first three attributes hold for the whole toolbar; after them
  // each caption opens the group of the next button in the order of the enumeration. The empty
  // captions of tbStop and tbNext must therefore stay, or the width of 50 would go to the wrong
  // button.
  static const TAttributeList attributes{
      ToolbarImagePrefixAttribute("controlbar"), ToolbarDefaultWidthAttribute(40), ToolbarShowCaptionsAttribute(false),
      EnumCaptionAttribute("Play"), ToolbarButtonShowCaptionAttribute(),
      EnumCaptionAttribute(""),
      EnumCaptionAttribute(""), ToolbarButtonWidthAttribute(50),
      EnumCaptionAttribute("Clock"), ToolbarButtonAlignAttribute(dsRight), ToolbarButtonMarginLeftAttribute(1)};
  return attributes;
}

TEST(ToolbarLayout, PanelsStandInOrdinalOrderOnTheirSideWithoutGapsAndShareAFullWidth) {
  const auto slot = [](bool iVisible, TDockSide iAlign, int iWidth, int iLeft = 0, int iRight = 0) {
    return TToolbarSlot{iVisible, iAlign, iWidth, QMargins(iLeft, 0, iRight, 0)};
  };
  struct TCase {
    const char* Name;
    std::vector<TToolbarSlot> Slots;
    int Width;
    bool FullWidth;
    std::vector<std::pair<int, int>> Spans;  // left and width of each panel; hidden ones (0, 0)
  };
  // Worked numbers: right panels are placed back from the edge, 300 - 30 = 270 and 270 - 50 = 220.
  // A full width of 302 over three gives 100 each, and the 2 left over go to the first two panels.
  // With margins 3 and 1, 105 - 4 = 101 is split into 51 and 50, and the second panel starts at 51
  // + 3 + 1 = 55. The client gets 300 - 40 - 100 - 4 = 156. When the others need 140 of 120 its
  // width is 0, and the right panel still ends at the edge, at 20.
  const TCase cases[] = {
      {"left in order",
       {slot(true, dsLeft, 40), slot(true, dsLeft, 50), slot(true, dsLeft, 30)},
       300,
       false,
       {{0, 40}, {40, 50}, {90, 30}}},
      {"hidden leaves no gap",
       {slot(true, dsLeft, 40), slot(false, dsLeft, 50), slot(true, dsLeft, 30)},
       300,
       false,
       {{0, 40}, {0, 0}, {40, 30}}},
      {"right ones end at the edge in order",
       {slot(true, dsLeft, 40), slot(true, dsRight, 50, 1), slot(true, dsRight, 30)},
       300,
       false,
       {{0, 40}, {220, 50}, {270, 30}}},
      {"full width 302 over three",
       {slot(true, dsLeft, 40), slot(true, dsLeft, 40), slot(true, dsRight, 40)},
       302,
       true,
       {{0, 101}, {101, 101}, {202, 100}}},
      {"full width less margins",
       {slot(true, dsLeft, 40, 0, 3), slot(false, dsLeft, 40), slot(true, dsLeft, 40, 1)},
       105,
       true,
       {{0, 51}, {0, 0}, {55, 50}}},
      {"too narrow keeps widths",
       {slot(true, dsLeft, 40), slot(true, dsLeft, 50)},
       1,
       true,
       {{0, 40}, {40, 50}}},
      {"client takes what the others leave",
       {slot(true, dsLeft, 40), slot(true, dsClient, 10, 0, 4), slot(true, dsRight, 100)},
       300,
       false,
       {{0, 40}, {40, 156}, {200, 100}}},
      {"client in too narrow an area",
       {slot(true, dsLeft, 40), slot(true, dsClient, 10), slot(true, dsRight, 100)},
       120,
       false,
       {{0, 40}, {40, 0}, {20, 100}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<QRect> rects = LayoutToolbarSlots(c.Slots, QRect(0, 0, c.Width, 36), c.FullWidth);
    std::vector<std::pair<int, int>> spans;
    // A hidden panel has a null rectangle and is written as (0, 0). The client squeezed to width 0
    // still has a height, so it is not null and keeps its left edge of 40.
    for (const QRect& rect : rects) spans.emplace_back(rect.isNull() ? 0 : rect.left(), rect.width());
    EXPECT_EQ(spans, c.Spans);
  }
}

class ALButtonToolbarGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
    SetSkinCategory("skin");
    fHost.resize(400, 36);
    fToolbar = std::make_unique<TALButtonToolbarController<TTestButton>>(fHost);
    fToolbar->OnButtonClick = [this](TALButtonToolbarController<TTestButton>&, TTestButton iValue,
                                      Qt::KeyboardModifiers iShift) { fClicks.push_back({iValue, iShift}); };
    fHost.show();
  }
  void TearDown() override {
    // The controller works on fHost and was built with the instance present, so it goes before the
    // base class tears the instance down.
    fToolbar.reset();
    TInstanceTest::TearDown();
  }
  // Showing, hiding or loading a skin may leave layout requests in the event queue. They are
  // delivered and the layout is activated first, so that the geometry read is the current one.
  QRect PanelRect(TTestButton iValue) {
    QApplication::sendPostedEvents();
    fHost.layout()->activate();
    return fToolbar->ButtonPanel(iValue).geometry();
  }

  QWidget fHost;
  std::unique_ptr<TALButtonToolbarController<TTestButton>> fToolbar;
  std::vector<std::pair<TTestButton, Qt::KeyboardModifiers>> fClicks;
};

TEST_F(ALButtonToolbarGui, TheEnumerationsAttributesBuildTheButtonsAndAShownPanelTakesItsPlaceAgain) {
  EXPECT_EQ(PanelRect(tbPlay), QRect(0, 0, 40, 36));
  EXPECT_EQ(PanelRect(tbNext), QRect(80, 0, 50, 36));
  // The host is 400 wide, so the right-aligned Clock starts at 400 - 40 = 360. On the left, Play
  // and Stop take 40 each, which puts Next at 80.
  EXPECT_EQ(PanelRect(tbClock), QRect(360, 0, 40, 36));
  EXPECT_TRUE(fToolbar->GetButton(tbPlay).ShowCaption());
  EXPECT_FALSE(fToolbar->GetButton(tbStop).ShowCaption());
  EXPECT_EQ(fToolbar->GetButton(tbClock).toolTip(), "Clock");
  fToolbar->SetVisible(tbStop, false);
  // Without Stop, Next moves up to 40. Shown again, Stop returns to its place between the two and
  // not to the end.
  EXPECT_EQ(PanelRect(tbNext).left(), 40);
  fToolbar->SetVisible(tbStop, true);
  EXPECT_EQ(PanelRect(tbStop).left(), 40);
  EXPECT_EQ(PanelRect(tbNext).left(), 80);
}

TEST_F(ALButtonToolbarGui, ButtonKeysOverrideTheCommonKeysAndLaterSectionsEarlierOnes) {
  IConfiguration& config = *fInstance->GetConfig();
  struct TEntry {
    const char* Section;
    const char* Key;
    const char* Value;
  };
  const TEntry entries[] = {
      {"Bar", "ButtonVisible", "on"},      {"Bar", "StopButtonVisible", "off"}, {"Bar", "ButtonWidth", "60"},
      {"Bar1", "NextButtonWidth", "70"},   {"Bar", "NextButtonWidth", "20"},    {"Bar", "PlayButtonCaption", "GO"},
      {"Bar", "ClockButtonMarginLeft", "5"}, {"Bar", "StopButtonColor", "#FF0000"}, {"Bar", "Height", "30"},
  };
  for (const TEntry& entry : entries) config.WriteString("skin", entry.Section, entry.Key, entry.Value);
  // The order of the sections decides, not the order of the writes above: Bar comes last, so its
  // width of 20 for Next beats the 70 from Bar1.
  fToolbar->LoadSkin(config, {"Bar1", "Bar"});
  EXPECT_FALSE(fToolbar->IsVisible(tbStop));
  EXPECT_EQ(PanelRect(tbPlay), QRect(0, 0, 60, 30));
  EXPECT_EQ(PanelRect(tbNext), QRect(60, 0, 20, 30));  // the later section wins
  // The common width of 60 applies here, so the left edge is 400 - 60 = 340. The left margin of 5
  // lies in free space and moves nothing.
  EXPECT_EQ(PanelRect(tbClock), QRect(340, 0, 60, 30));
  EXPECT_EQ(fToolbar->GetButton(tbPlay).text(), "GO");
  // The text has red first, while the color value holds red in its lowest byte, so #FF0000 reads
  // back as 0x0000FF.
  EXPECT_EQ(fToolbar->GetSkin(tbStop).GetColor(bsInactive), 0x0000FFu);
  EXPECT_NE(fToolbar->GetSkin(tbPlay).GetColor(bsInactive), 0x0000FFu);
}

TEST_F(ALButtonToolbarGui, AClickReportsTheShiftOfItsPressAndAMenuOpensInstead) {
  // A press and release with Shift held, as the mouse gives them.
  TALGraphicButton& next = fToolbar->GetButton(tbNext);
  const QPointF inside(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, inside, next.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QApplication::sendEvent(&next, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, next.mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                      Qt::ShiftModifier);
  QApplication::sendEvent(&next, &release);
  // A click made by code has no mouse press of its own. It must report no modifier, and not the
  // Shift left from the press before.
  fToolbar->GetButton(tbPlay).click();
  using TClick = std::pair<TTestButton, Qt::KeyboardModifiers>;
  EXPECT_EQ(fClicks, (std::vector<TClick>{{tbNext, Qt::ShiftModifier}, {tbPlay, Qt::NoModifier}}));

  QMenu menu;
  menu.addAction("entry");
  fToolbar->SetPopupMenu(tbStop, &menu);
  fToolbar->GetButton(tbStop).click();
  EXPECT_TRUE(menu.isVisible());
  // Still the two clicks from above: with a menu set, the button opens it and does not call
  // OnButtonClick.
  EXPECT_EQ(fClicks.size(), 2u);
  menu.hide();
}
