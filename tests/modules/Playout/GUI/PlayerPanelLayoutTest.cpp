/*
 * Checks how the player panel and the progress panel turn their configuration into geometry,
 * visibility and drawing. Settings, and where needed an XML file, go in through the callback given
 * to CreatePanel or StartPlayout, so that they are in place when the panel is built; the tests
 * then measure the resulting widgets. The height tests instead change the live configuration and
 * build a second panel beside the first, comparing the two. Widgets are measured in the panel's
 * coordinates because a layout may nest them in containers. Time moves only as the tests call
 * Play, and the progress panel is brought up to date by explicit Refresh calls.
 */
#include "TPlayerPanelTest.h"

#include "modules/Playout/GUI/TProgressPanel.h"
#include "modules/Playout/TPlayerControl.h"
#include "GUI/ItemProgressBar.h"
#include "GUI/TALButton.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSlider>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

const QString kPanelSection = QStringLiteral("Player0_0");

// The part's rectangle in the panel's coordinates.
QRect PlaceOf(TBasePlayerForm& iPanel, const QString& iPart) {
  // The part must exist and lie somewhere below iPanel: the pointer is used unchecked, and mapTo
  // needs an ancestor as its target. geometry() would not do here, since it is relative to the
  // direct parent, which for a button is often a container.
  QWidget* part = iPanel.NamedPart(iPart);
  return QRect(part->mapTo(&iPanel, QPoint(0, 0)), part->size());
}

}  // namespace

// A skin's XML layout arranges the parts as the file says; a file that cannot be used is logged and
// leaves the standard panel whole. The working folder is never changed.
struct TLayoutCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
  // characters that gtest accepts in a name.
  const char* Name;
  // The file's content; none: no file.
  const char* Layout;
  // Also decides the expected log: no loading error when true, exactly one when false.
  bool Applied;
  // Expected OptimalHeight; 0: the panel's own height.
  int Height;
};

class PlayerPanelLayoutGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(PlayerPanelLayoutGui, ArrangesTheParts) {
  const TLayoutCase& c = GetParam();
  const QString workingFolder = QDir::currentPath();
  CreatePanel([&](IConfiguration& ioConfig) {
    // The name is relative while the file is written into the config folder, so loading it proves
    // that names are resolved against that folder and not against the working folder.
    ioConfig.WriteString(QStringLiteral("skin"), kPanelSection, QStringLiteral("XMLLayout"), QStringLiteral("panel.xml"));
    // The setting is already written at this point, so this case has a layout configured whose
    // file does not exist, which differs from having no layout configured.
    if (!c.Layout) return;
    QFile file(TempPath(QStringLiteral("config/panel.xml")));
    // An ASSERT inside a lambda leaves only the lambda. The file is closed, and so flushed, when
    // the lambda returns, before the panel is checked.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Layout);
  });
  EXPECT_EQ(QDir::currentPath(), workingFolder);
  EXPECT_EQ(fPanel->CustomLayout(), c.Applied);
  EXPECT_EQ(LogLines().filter(QStringLiteral("Error loading XML layout for Player0_0")).size(), c.Applied ? 0 : 1)
      << LogLines().join('\n').toStdString();
  if (c.Applied) {
    // A layout without a Height attribute makes the panel ask for the height it already has, so
    // the expected value is read from the panel itself.
    EXPECT_EQ(fPanel->OptimalHeight(), c.Height ? c.Height : fPanel->height());
    return;
  }
  // The standard panel: title over the status line over the buttons, all of them shown.
  for (const char* part : {"Title", "Artist", "Status", "ProgressBar", "Waveform", "StartButton", "PFLButton"})
    EXPECT_TRUE(fPanel->NamedPart(QString::fromLatin1(part))->isVisible()) << part;
  // QRect::bottom() is the last row inside the rectangle, so a strict comparison with the next top
  // means that the two do not overlap: a part covering rows 0 to 29 has bottom 29, and its
  // neighbour may start at 30.
  EXPECT_LT(PlaceOf(*fPanel, "Title").bottom(), PlaceOf(*fPanel, "Status").top());
  EXPECT_LT(PlaceOf(*fPanel, "Status").bottom(), PlaceOf(*fPanel, "StartButton").top());
  EXPECT_GT(fPanel->OptimalHeight(), 100);
}

// "Malformed" breaks off inside a tag, while "PartPlacedTwice" is well-formed XML that names Title
// once at the top level and once inside a container. A check for duplicates therefore has to cover
// the whole tree, not just the children of one element.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayerPanelLayoutGui,
    ::testing::Values(
        TLayoutCase{"Example",
                    "<Panel Height=\"90\"><Object Name=\"Title\" Align=\"Top\"/><Object Name=\"Status\" Align=\"Client\"/>"
                    "<Container Align=\"Bottom\" Height=\"30\"><Object Name=\"StartButton\" Align=\"Left\"/>"
                    "<Object Name=\"StopButton\" Align=\"Left\"/></Container></Panel>",
                    true, 90},
        TLayoutCase{"WithoutHeight", "<Panel><Object Name=\"Title\" Align=\"Top\"/></Panel>", true, 0},
        TLayoutCase{"Missing", nullptr, false, 0}, TLayoutCase{"Malformed", "<Panel><Object", false, 0},
        TLayoutCase{"PartPlacedTwice",
                    "<Panel><Object Name=\"Title\" Align=\"Top\"/><Container Align=\"Bottom\">"
                    "<Object Name=\"Title\" Align=\"Top\"/></Container></Panel>",
                    false, 0}),
    [](const ::testing::TestParamInfo<TLayoutCase>& iInfo) { return std::string(iInfo.param.Name); });

// The volume slider's thumb is as long as the skin says, by default its width less 15.
struct TThumbCase {
  const char* Name;
  // Null leaves the key unwritten, so that the panel's default applies; the same holds for
  // ThumbWidth.
  const char* Width;
  const char* ThumbWidth;
  int Length;
};

class PlayerPanelThumbGui : public TPlayerPanelTest, public ::testing::WithParamInterface<TThumbCase> {};

TEST_P(PlayerPanelThumbGui, TheVolumeThumbFollowsTheSkin) {
  const TThumbCase& c = GetParam();
  CreatePanel([&](IConfiguration& ioConfig) {
    if (c.Width)
      ioConfig.WriteString(QStringLiteral("skin"), kPanelSection, QStringLiteral("VolumeSliderWidth"),
                           QString::fromLatin1(c.Width));
    if (c.ThumbWidth)
      ioConfig.WriteString(QStringLiteral("skin"), kPanelSection, QStringLiteral("VolumeSliderThumbWidth"),
                           QString::fromLatin1(c.ThumbWidth));
  });
  QSlider* slider = fPanel->VolumeSlider();
  // The length is asked of the slider's own style, with the slider passed along, because the
  // skin's value reaches Qt as a style metric and is not a property of QSlider.
  EXPECT_EQ(slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider), c.Length);
}

// Without a thumb width the length is the slider's width less 15, so 45 gives 30. An explicit 12
// wins over that 30. A width of 10 would give -5 and is raised to 1, so the thumb never gets an
// empty or negative length here.
INSTANTIATE_TEST_SUITE_P(Skins, PlayerPanelThumbGui,
                         ::testing::Values(TThumbCase{"Default", nullptr, nullptr, 20},
                                           TThumbCase{"WiderSlider", "45", nullptr, 30},
                                           TThumbCase{"OwnLength", "45", "12", 12},
                                           TThumbCase{"NarrowSlider", "10", nullptr, 1}),
                         [](const ::testing::TestParamInfo<TThumbCase>& iInfo) { return std::string(iInfo.param.Name); });

class PlayerPanelLayoutExampleGui : public TPlayerPanelTest {};

TEST_F(PlayerPanelLayoutExampleGui, PlacesThePartsAsTheFileSays) {
  CreatePanel([&](IConfiguration& ioConfig) {
    // Uses the general section and an absolute path, where the parameterised test above uses the
    // panel's own section and a bare file name; both ways must find the file.
    ioConfig.WriteString(QStringLiteral("skin"), QStringLiteral("Player"), QStringLiteral("XMLLayout"),
                         TempPath(QStringLiteral("config/panel.xml")));
    QFile file(TempPath(QStringLiteral("config/panel.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Panel Height=\"90\"><Object Name=\"Title\" Align=\"Top\" Margin=\"0\"/>"
               "<Object Name=\"Status\" Align=\"Client\"/>"
               "<Container Align=\"Bottom\" Height=\"30\"><Object Name=\"StartButton\" Align=\"Left\"/>"
               "<Object Name=\"StopButton\" Align=\"Left\"/></Container>"
               "<Object Name=\"Time\" Align=\"Bottom\"/><Object Name=\"State\" Align=\"Bottom\"/></Panel>");
  });
  ASSERT_TRUE(fPanel->CustomLayout());
  // The height equals the one in the file, so the parts have just the space the layout was written
  // for. Layout() has to run before the places are read, or they would still describe the old
  // size.
  fPanel->resize(319, 90);
  Layout();
  const QRect title = PlaceOf(*fPanel, "Title"), status = PlaceOf(*fPanel, "Status");
  const QRect start = PlaceOf(*fPanel, "StartButton"), stop = PlaceOf(*fPanel, "StopButton");
  const QRect time = PlaceOf(*fPanel, "Time"), state = PlaceOf(*fPanel, "State");
  EXPECT_LE(title.top(), 2);
  EXPECT_LT(title.bottom(), status.top());
  // Parts aligned left share a row and follow each other in document order, so StartButton, named
  // first, stands left of StopButton.
  EXPECT_EQ(start.top(), stop.top());
  EXPECT_LT(start.right(), stop.left());
  // Bottom-aligned parts read in document order from the top.
  EXPECT_LT(status.bottom(), start.top());
  EXPECT_LT(start.bottom(), time.top());
  EXPECT_LT(time.bottom(), state.top());
  // Parts that the file does not name still exist and can be looked up by name, but they are
  // hidden.
  for (const char* hidden : {"Artist", "Waveform", "ProgressBar", "PauseButton"})
    EXPECT_FALSE(fPanel->NamedPart(QString::fromLatin1(hidden))->isVisible()) << hidden;
  EXPECT_EQ(fPanel->OptimalHeight(), 90);
}

// How the height a panel asks for follows its skin and options, against the default panel.
struct THeightCase {
  const char* Name;
  std::function<void(IConfiguration&)> Configure;
  // Difference in pixels from the default panel; negative when the setting makes the panel lower.
  int Change;
};

class PlayerPanelHeightGui : public TPlayerPanelTest, public ::testing::WithParamInterface<THeightCase> {};

TEST_P(PlayerPanelHeightGui, FollowsTheSkin) {
  CreatePanel();
  // Has to be read before Configure runs. Comparing two panels on the same player keeps absolute
  // heights, which depend on fonts and style, out of the expected values.
  const int standard = fPanel->OptimalHeight();
  GetParam().Configure(*fPlayout->GetConfig());
  // A second panel is needed because it reads the changed settings while it is being built. It has
  // no parent and is destroyed at the end of the test, before the fixture takes down the playout
  // it refers to.
  TOrdinaryPlayerForm panel(nullptr, fPlayout->GetPlaybackControl(0), Ref<IPlayerControl>(Control().GetPlayer(0)),
                            Ref<IInstanceData>(fPlayout));
  EXPECT_EQ(panel.OptimalHeight() - standard, GetParam().Change);
}

namespace {

std::function<void(IConfiguration&)> SkinInteger(const char* iKey, int iValue) {
  // The key is captured as a bare pointer and used only when the test runs, long after this
  // function has returned, so it must be a string literal or live as long.
  return [=](IConfiguration& ioConfig) {
    ioConfig.WriteInteger(QStringLiteral("skin"), QStringLiteral("PlaylistPlayer"), QString::fromLatin1(iKey), iValue);
  };
}

}  // namespace

// The last case sets a font for the paused state only, although the player is empty. The height
// still grows by 80 - 64 = 16, so room is kept for the largest state font and the panel does not
// change its height with the state.
INSTANTIATE_TEST_SUITE_P(
    Skins, PlayerPanelHeightGui,
    ::testing::Values(THeightCase{"ButtonSize", SkinInteger("ButtonSize", 50), 12},
                      THeightCase{"ProgressBarHeight", SkinInteger("ProgressBarHeight", 30), 4},
                      THeightCase{"WaveformMargin", SkinInteger("WaveformMargin", 5), 4},
                      THeightCase{"StatusHeightAdjustment", SkinInteger("StatusHeightAdjustment", 7), 5},
                      THeightCase{"WaveformHidden",
                                  [](IConfiguration& ioConfig) {
                                    ioConfig.WriteOnOff(QStringLiteral("gui"), kPanelSection,
                                                        QStringLiteral("WaveformVisible"), false);
                                  },
                                  -42},
                      // 60 points are 80 pixels, above the name's 64.
                      THeightCase{"LargerStateFontInOneState",
                                  [](IConfiguration& ioConfig) {
                                    TFontSettings font;
                                    font.Name = QStringLiteral("Arial");
                                    font.Size = 60;
                                    ioConfig.WriteFont(QStringLiteral("skin"), kPanelSection,
                                                       QStringLiteral("PausedState"), font);
                                  },
                                  16}),
    [](const ::testing::TestParamInfo<THeightCase>& iInfo) { return std::string(iInfo.param.Name); });

// The progress panel's timer interval from "UpdateInterval", at least 1 ms.
class ProgressPanelIntervalGui : public TPlayerPanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ProgressPanelIntervalGui, IsAtLeastOneMillisecond) {
  // GetParam() is static, which is why the lambda can call it without capturing anything.
  StartPlayout([](IConfiguration& ioConfig) {
    ioConfig.WriteInteger(QStringLiteral("gui"), QStringLiteral("ProgressBar"), QStringLiteral("UpdateInterval"),
                          GetParam().first);
  });
  TProgressPanel panel(nullptr, fPlayout);
  EXPECT_EQ(panel.UpdateInterval(), GetParam().second);
  EXPECT_EQ(panel.height(), 32);
}

// Zero and negative intervals are both raised to 1, while 250 passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Intervals, ProgressPanelIntervalGui,
                         ::testing::Values(std::pair{0, 1}, std::pair{-5, 1}, std::pair{250, 250}));

class ProgressPanelGui : public TPlayerPanelTest {};

TEST_F(ProgressPanelGui, AutoHideShowsItOnlyWhileAPlayerIsOnAir) {
  StartPlayout([](IConfiguration& ioConfig) {
    ioConfig.WriteOnOff(QStringLiteral("gui"), QStringLiteral("ProgressBar"), QStringLiteral("AutoHide"), true);
  });
  TProgressPanel panel(nullptr, fPlayout);
  // Shown first on purpose: the panel can then be hidden only because Refresh hid it, not because
  // it was never shown.
  panel.show();
  panel.Refresh();
  EXPECT_FALSE(panel.isVisible());
  Control().Add(IndexItem("A", 5));
  Play(100);
  Player().Start();
  Play(100);
  panel.Refresh();
  EXPECT_TRUE(panel.isVisible());
}

TEST_F(ProgressPanelGui, FollowsTheFirstOfTheActivePlayers) {
  StartPlayout();
  TProgressPanel panel(nullptr, fPlayout);
  // The size is fixed before Refresh, since the expected pictures are drawn at the size of the
  // panel's own picture.
  panel.resize(400, 32);
  panel.show();
  Control().Add(IndexItem("A", 20));
  Control().Add(IndexItem("B", 4));
  Play(100);
  Player(0).Start();
  Play(500);
  Player(1).Start();
  Play(500);
  // With fewer than two active players the question of which one comes first would not arise, and
  // the comparison below would prove nothing.
  ASSERT_EQ(fPlayout->GetActivePlayers().size(), 2u);
  panel.Refresh();
  // Draws the expected bar for one player with the panel's own options and colours. Size and pixel
  // format must match the panel's picture too, as QImage treats images that differ in either as
  // unequal.
  const auto drawn = [&](TPlayerControl& iPlayer) {
    QImage image(panel.Picture().size(), QImage::Format_RGB32);
    QPainter painter(&image);
    DrawItemProgressBar(iPlayer.GetItem(), iPlayer.GetSource(), false, panel.Options(), panel.Colors(), image.rect(),
                        painter);
    return image;
  };
  // The most recently started player comes first.
  EXPECT_EQ(panel.Picture(), drawn(Player(1)));
  // Guards the check above: if both players gave the same picture, equality with the second would
  // not show which one was drawn. Their lengths of 20 and 4 seconds and the different start times
  // keep them apart.
  EXPECT_NE(panel.Picture(), drawn(Player(0)));
}
