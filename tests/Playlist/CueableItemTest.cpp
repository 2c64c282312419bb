/*
 * These tests cover the timing rules of an item with cue positions: where playback, display and
 * fade end, and how positions are rounded, reported, stored and copied. Each test sets a duration
 * and some positions on a plain test item and compares the derived times. Part of the rules
 * depends on options and a default fade duration held by the instance, not by the item. Tests that
 * change the options therefore set them back to empty at the end.
 */
#include "TPlaylistTest.h"

#include "Playlist/CuePositions.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <gtest/gtest.h>

class CueableItem : public TPlaylistTest {
protected:
  Ref<TTestCueableItem> NewItem(TTimeValue iDuration) {
    const Ref<TTestCueableItem> item = MakeRef<TTestCueableItem>(Instance());
    item->SetDuration(iDuration);
    return item;
  }
};

TEST_F(CueableItem, EffectiveEndsFollowTheCuePositions) {
  // The ends below depend on the instance's options, so the test begins from a known empty set.
  Instance()->SetOptions({});
  const Ref<TTestCueableItem> item = NewItem(180);
  EXPECT_TRUE(item->IsCueable());
  // Without cue positions all six values fall back to the duration.
  for (TTimeValue value : {item->GetEffectivePlaybackEnd(), item->GetEffectiveDisplayEnd(),
                           item->GetFadeEnd(), item->GetEffectivePlaybackDuration(),
                           item->GetEffectiveDisplayDuration(), item->GetAudibleDuration()})
    EXPECT_DOUBLE_EQ(value, 180);

  // A cue-out before the cue-in ends the display, not the playback.
  item->SetCuePosition(ptCueIn, 20);
  item->SetCuePosition(ptCueOut, 10);
  EXPECT_DOUBLE_EQ(item->GetEffectivePlaybackEnd(), 180);
  // The playback ignores the cue-out at 10 and runs from the cue-in to the end: 180 - 20 = 160.
  EXPECT_DOUBLE_EQ(item->GetEffectivePlaybackDuration(), 160);
  EXPECT_DOUBLE_EQ(item->GetEffectiveDisplayEnd(), 10);
  // From 20 to 10 would be -10; a display duration stops at 0.
  EXPECT_DOUBLE_EQ(item->GetEffectiveDisplayDuration(), 0);

  // Start next wins over the fade-out.
  item->SetCuePosition(ptCueOut, 0);
  // Setting the cue-out to 0 above removed it, as 0 stands for an unset position. Start next at
  // 150 then decides the playback end although the fade-out at 140 comes earlier.
  item->SetCuePosition(ptStartNext, 150);
  item->SetCuePosition(ptFadeOut, 140);
  EXPECT_DOUBLE_EQ(item->GetEffectivePlaybackEnd(), 150);
  EXPECT_DOUBLE_EQ(item->GetEffectiveCuePosition(ptStartNext), 150);
  // The display end takes them only with the instance's options.
  EXPECT_DOUBLE_EQ(item->GetEffectiveDisplayEnd(), 180);
  Instance()->SetOptions({goFadeOutEffectiveEnd});
  EXPECT_DOUBLE_EQ(item->GetEffectiveDisplayEnd(), 140);
  Instance()->SetOptions({goFadeOutEffectiveEnd, goStartNextEffectiveEnd});
  // With both options on, start next wins here as well, so the display end moves from 140 back to
  // 150.
  EXPECT_DOUBLE_EQ(item->GetEffectiveDisplayEnd(), 150);
  Instance()->SetOptions({});
}

TEST_F(CueableItem, FadeEndFollowsTheFadeRules) {
  Instance()->SetDefaultFadeDuration(5);
  struct TCase {
    // A zero in FadeOut, FadeEnd or CueOut leaves that position unset.
    TTimeValue Duration, FadeOut, FadeEnd, CueOut;
    bool ToCueOut;
    TTimeValue Expected;
  };
  // Without a fade end the fade lasts the default 5 seconds, 170 to 175. A cue-out at 172 cuts it
  // short, but one at 169 cannot pull it ahead of the fade-out, so 170 remains. With
  // goFadeOutToCueOut the fade runs to the cue-out, even to 190 in an item of 180. A stored fade
  // end is limited too: 175 by the duration of 174, and 178 by the cue-out at 176. Without a
  // fade-out the cue-out counts, or else the duration.
  for (const TCase& c : {TCase{180, 170, 0, 172, false, 172}, TCase{180, 170, 0, 169, false, 170},
                         TCase{180, 170, 0, 190, true, 190}, TCase{180, 170, 0, 0, false, 175},
                         TCase{174, 170, 175, 0, false, 174}, TCase{180, 0, 0, 160, false, 160},
                         TCase{180, 0, 0, 0, false, 180}, TCase{180, 170, 178, 176, false, 176}}) {
    Instance()->SetOptions(c.ToCueOut ? TGlobalOptions{goFadeOutToCueOut} : TGlobalOptions{});
    const Ref<TTestCueableItem> item = NewItem(c.Duration);
    item->SetCuePosition(ptFadeOut, c.FadeOut);
    item->SetCuePosition(ptFadeEnd, c.FadeEnd);
    item->SetCuePosition(ptCueOut, c.CueOut);
    EXPECT_DOUBLE_EQ(item->GetFadeEnd(), c.Expected) << c.Duration << ' ' << c.FadeOut << ' ' << c.CueOut;
  }
  Instance()->SetOptions({});
  const Ref<TTestCueableItem> item = NewItem(180);
  item->SetCuePosition(ptCueIn, 10);
  item->SetCuePosition(ptFadeOut, 170);
  item->SetFadeDuration(2);
  // The item's own fade duration of 2 goes before the instance's 5: 170 + 2 - 10 = 162.
  EXPECT_DOUBLE_EQ(item->GetAudibleDuration(), 162);
}

TEST_F(CueableItem, CuePositionsAreKeptToTheMillisecond) {
  const Ref<TTestCueableItem> item = NewItem(180);
  Observe(item);
  item->SetCuePosition(ptOutro, 12.3456);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptOutro), 12.346);
  // This rounds to 12.346 like the value before, so it is no change and sends no message.
  item->SetCuePosition(ptOutro, 12.3461);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptOutro), 12.346);
  item->SetTempo(1.5f);
  item->SetPitch(-2);
  item->SetPitch(-2);
  // Five setter calls give three messages: the second outro value and the repeated pitch change
  // nothing.
  EXPECT_EQ(ItemChanges(), (std::vector<std::uint32_t>{cdPIPositionValue, cdPITempo, cdPIPitch}));
}

TEST_F(CueableItem, UnsetPositionsAreNeitherWrittenNorRead) {
  const Ref<TTestCueableItem> item = NewItem(180);
  // A cue-in of 0 is the same as none, so it must not turn up in the XML or in the saved object.
  item->SetCuePosition(ptCueIn, 0);
  item->SetCuePosition(ptHookIn, 30);
  EXPECT_FALSE(item->GetXML().contains("CueIn"));
  const Ref<IPersistentObject> json = item->Save(0)->AsObject();
  Ref<IPersistentObject> markers;
  ASSERT_TRUE(json->FindObject("Markers", markers));
  // The hook-in is the one marker stored.
  EXPECT_EQ(markers->GetCount(), 1);
  // The filter names what is left out, not what is kept.
  EXPECT_FALSE(item->GetFilteredXML(pidCueMarkers).contains("Markers"));
  const Ref<TTestCueableItem> loaded = NewItem(0);
  loaded->Load(json);
  EXPECT_DOUBLE_EQ(loaded->GetCuePosition(ptHookIn), 30);
  EXPECT_DOUBLE_EQ(loaded->GetCuePosition(ptCueIn), 0);
  // Copies take the positions as they are.
  const Ref<IPlaylistItem> clone = Supports<IPlaylistItem>(item->Clone());
  EXPECT_DOUBLE_EQ(clone->GetCuePosition(ptHookIn), 30);
}

TEST_F(CueableItem, PositionsInCompatibilityModeAreHundredNanosecondUnits) {
  Instance()->SetOptions({goCompat3x});
  const Ref<TTestCueableItem> item = NewItem(180);
  item->SetCuePosition(ptCueIn, 1.5);
  // 1.5 seconds times 10,000,000 units a second give 15000000.
  EXPECT_TRUE(item->GetXML().contains(R"(<Marker Type="CueIn" Position="15000000"/>)"))
      << item->GetXML().toStdString();
  const Ref<TTestCueableItem> loaded = NewItem(0);
  // The option stays set until the load is done, so that reading happens in the same mode as
  // writing.
  loaded->LoadFromXML(item->GetXMLDoc()->GetDocumentElement());
  EXPECT_DOUBLE_EQ(loaded->GetCuePosition(ptCueIn), 1.5);
  Instance()->SetOptions({});
}
