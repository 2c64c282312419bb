/*
 * Checks the cue points of hook items and the texts of ramp countdowns against worked numbers. The
 * tests build a cueable item from a map of positions in seconds, pass it to CreateHookItem or to
 * the countdown functions, and compare the result. Hook cues come from the item's hook points,
 * with configured defaults for missing ones. Countdowns run from a given position, the cue-in or a
 * playing source, and go no further than the cue-out.
 */
#include "TPlaylistTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/IConfiguration.h"
#include "Playlist/HookItem.h"
#include "Playlist/RampCountdown.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Playlist/TSilenceAudioSource.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>

class HookAndRamp : public TPlaylistTest {
protected:
  // Types missing from iPositions are left unset on the new item, which is how the tests reach the
  // defaults. The duration of 180 s lies beyond the cue points used here.
  Ref<IPlaylistItem> NewItem(std::map<TCuePositionType, TTimeValue> iPositions, TTimeValue iDuration = 180) {
    const Ref<TTestCueableItem> item = MakeRef<TTestCueableItem>(Instance());
    item->SetDuration(iDuration);
    item->SetTitle(QStringLiteral("Song"));
    for (const auto& [type, position] : iPositions) item->SetCuePosition(type, position);
    return item;
  }
};

// A missing point is derived from its neighbours. With just a hook-in of 30, the fade-out is 30 +
// 10 = 40 and the cue-out 40 + 1 = 41. With a hook-out of 38 and no hook fade, the fade-out is
// counted back from the end, 38 - 1 = 37. The fade-in lies 0.5 s before the cue-in in each case.
TEST_F(HookAndRamp, HooksTakeTheirCuesFromTheHookPointsAndTheDefaults) {
  struct TCase {
    std::map<TCuePositionType, TTimeValue> Hook;
    TTimeValue FadeIn, CueIn, FadeOut, CueOut;
  };
  // Defaults: start 60 s, duration 10 s, fade-in 0.5 s, fade-out 1 s.
  const TCase cases[] = {
      {{{ptHookIn, 30}}, 29.5, 30, 40, 41},
      {{{ptHookIn, 30}, {ptHookFade, 35}, {ptHookOut, 38}}, 29.5, 30, 35, 38},
      {{{ptHookIn, 30}, {ptHookFade, 35}}, 29.5, 30, 35, 36},
      {{{ptHookIn, 30}, {ptHookOut, 38}}, 29.5, 30, 37, 38},
      {{}, 59.5, 60, 70, 71},
  };
  for (const TCase& testCase : cases) {
    auto positions = testCase.Hook;
    // Ramp and outro are added to each case so that the check for cleared positions has something
    // to clear besides the hook points.
    positions[ptRamp1] = 12;
    positions[ptOutro] = 150;
    const Ref<IPlaylistItem> item = NewItem(positions);
    // Padding and database ID get values that differ from the expected 0 and empty text; otherwise
    // a hook that copied them would go unnoticed.
    item->SetPadding(2);
    item->SetDatabaseID(QStringLiteral("17"));
    const Ref<IPlaylistItem> hook = CreateHookItem(Instance(), item);
    EXPECT_NE(hook, item);
    EXPECT_EQ(hook->GetTitle(), "[HOOK] Song");
    EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptFadeIn), testCase.FadeIn);
    EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptCueIn), testCase.CueIn);
    EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptFadeOut), testCase.FadeOut);
    EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptCueOut), testCase.CueOut);
    for (TCuePositionType cleared : {ptRamp1, ptOutro, ptHookIn, ptHookFade, ptHookOut})
      EXPECT_DOUBLE_EQ(hook->GetCuePosition(cleared), 0);
    EXPECT_DOUBLE_EQ(hook->GetPadding(), 0);
    EXPECT_TRUE(hook->GetDatabaseID().isEmpty());
    // The hook is a separate item: its new title and dropped padding must not reach the item it
    // was made from.
    EXPECT_EQ(item->GetTitle(), "Song");
    EXPECT_DOUBLE_EQ(item->GetPadding(), 2);
  }
}

TEST_F(HookAndRamp, HooksReadTheirDefaultsFromTheOptionsAndRefuseItemsThatAreNotCueable) {
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/config")));
  const Ref<IConfiguration> config = Instance()->GetConfig();
  // The start is stored in seconds but the fade in milliseconds: 2500 means 2.5 s. With the
  // duration left at its default of 10 s, the cue-out is 20 + 10 + 2.5 = 32.5.
  config->WriteInteger(QStringLiteral("Trevalon"), QStringLiteral("Options"),
                       QStringLiteral("DefaultHookStart"), 20);
  config->WriteInteger(QStringLiteral("Trevalon"), QStringLiteral("Options"),
                       QStringLiteral("DefaultFadeOut"), 2500);
  const Ref<IPlaylistItem> hook = CreateHookItem(Instance(), NewItem({}));
  EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptCueIn), 20);
  EXPECT_DOUBLE_EQ(hook->GetCuePosition(ptCueOut), 32.5);

  const Ref<IPlaylistItem> dummy = MakeRef<TDummyPlaylistItem>(Instance());
  dummy->SetTitle(QStringLiteral("Gap"));
  // The exception is caught by hand because its text matters too: it must name the refused item.
  // FAIL covers the case where nothing is thrown.
  try {
    CreateHookItem(Instance(), dummy);
    FAIL() << "a dummy item has no hook";
  } catch (const EMessage& error) {
    EXPECT_EQ(error.Message(), "The item Gap is not cueable for this operation.");
  }
}

TEST_F(HookAndRamp, RampCountdownsListTheRampsAfterThePosition) {
  const Ref<IPlaylistItem> item = NewItem({{ptRamp1, 10}, {ptRamp3, 20}});
  const QString separator = QStringLiteral("/"), seconds = QStringLiteral("ss");
  struct TCase {
    TTimeValue Position;
    bool ShowZero, NearestOnly;
    QString Expected;
  };
  // Each ramp shows its distance from the position. At 15 the ramp at 10 is over, so it drops out,
  // or stays as 00 with ShowZero, while the one at 20 gives 05. At 25 both are over: NearestOnly
  // then gives an empty text, or a single 00 with ShowZero.
  const TCase cases[] = {
      {0, false, false, "10/20"}, {5, false, true, "05"}, {15, false, false, "05"},
      {15, true, false, "00/05"}, {25, false, true, ""},  {25, true, true, "00"},
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(FormatRampCountdown(item, testCase.Position, seconds, separator, testCase.ShowZero, false,
                                  testCase.NearestOnly),
              testCase.Expected)
        << testCase.Position;

  // Starts at a value none of the calls should return, so the first check proves that countdown
  // was written.
  TTimeValue countdown = -1;
  EXPECT_EQ(FormatRampCountdownText(item, false, QStringLiteral("nn:ss"), countdown, separator, 0),
            "00:10/00:20");
  // With the full list, countdown holds the distance to the last ramp, 20; with the nearest ramp
  // alone it is that ramp's, 20 - 12 = 8. Once both ramps are over it falls to 0 and the text is
  // empty.
  EXPECT_DOUBLE_EQ(countdown, 20);
  EXPECT_EQ(FormatRampCountdownText(item, true, QStringLiteral("nn:ss"), countdown, separator, 12), "00:08");
  EXPECT_DOUBLE_EQ(countdown, 8);
  EXPECT_EQ(FormatRampCountdownText(item, true, QStringLiteral("nn:ss"), countdown, separator, 30), "");
  EXPECT_DOUBLE_EQ(countdown, 0);
}

TEST_F(HookAndRamp, RampCountdownsStopAtTheDisplayEndAndStartAtTheCueIn) {
  // A ramp beyond the cue-out counts down to the cue-out; without a source, from the cue-in.
  const Ref<IPlaylistItem> item = NewItem({{ptCueIn, 4}, {ptRamp1, 60}, {ptCueOut, 30}});
  // The count starts at the cue-in of 4 and ends at the cue-out of 30, not at the ramp at 60,
  // hence 30 - 4 = 26.
  EXPECT_DOUBLE_EQ(RampCountdownStart(item), 4);
  EXPECT_EQ(FormatRampCountdown(item, RampCountdownStart(item), QStringLiteral("ss"), {}, false, false, true),
            "26");
  // An item without ramps gives an empty text even with zeros shown, so "00" stands for a ramp
  // that is over, not for a missing one.
  EXPECT_EQ(FormatRampCountdown(MakeRef<TDummyPlaylistItem>(Instance()), 0, QStringLiteral("ss"), {}, true,
                                false, true),
            "");
  // A playing source counts from where it plays.
  TTimeValue seconds = 0;
  EXPECT_EQ(FormatRampCountdownForSource(item, nullptr, true, QStringLiteral("ss"), seconds, {}), "26");
  const Ref<TSilenceAudioSource> source = MakeRef<TSilenceAudioSource>(Instance(), item, QString(), 180);
  // The source position is on the item's own time line, not relative to the cue-in: 30 - 10 = 20,
  // where an offset from the cue-in would give 16.
  source->SetPosition(10);
  EXPECT_EQ(FormatRampCountdownForSource(item, Ref<IAudioSource>(source), true, QStringLiteral("ss"), seconds, {}),
            "20");
  EXPECT_DOUBLE_EQ(seconds, 20);
  EXPECT_EQ(FormatRampCountdownAt(item, 25, true, QStringLiteral("ss"), seconds, {}), "05");
}
