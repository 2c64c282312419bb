/*
 * These tests define how a volume envelope turns its points into a level at a given time, and how
 * it sorts, merges, removes, stores and copies them. Levels are given in decibels, but between two
 * points the line is drawn in linear gain. An envelope keeps two orders side by side: its items in
 * the order they were added, and positions and values sorted by time. The sorted side is rebuilt
 * when an update ends or when a moved point's message has passed through the queue, so tests that
 * move a point wait for the queue first.
 */
#include "TPlaylistTest.h"

#include "Playlist/TEnvelope.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <cmath>

#include <gtest/gtest.h>

class Envelope : public TPlaylistTest {
protected:
  Ref<TEnvelope> NewEnvelope(float iBegin = 0, float iEnd = 0) {
    return MakeRef<TEnvelope>(Instance(), iBegin, iEnd);
  }
};

// The level halfway between full gain and silence: gain 0.5 is about -6.02 dB.
const float kHalfGainDecibel = static_cast<float>(20 * std::log10(0.5));

TEST_F(Envelope, LevelsBetweenPointsFollowTheLineInLinearGain) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  // Without points: the line between the begin level at 0 and the end level at the duration.
  EXPECT_FLOAT_EQ(envelope->GetValueAtPosition(5, 10), 0);
  // The gain falls from 1 to practically 0 over 10 seconds and is 0.5 in the middle. A line drawn
  // in decibels would give -499.5 instead.
  EXPECT_NEAR(NewEnvelope(0, -999)->GetValueAtPosition(5, 10), kHalfGainDecibel, 1e-4);

  envelope->AddPoint(2, 0, {});
  envelope->AddPoint(8, -999, {});
  struct TCase {
    TTimeValue Position;
    float Level;
  };
  // At 9 the line runs from silence at 8 up to gain 1 at 10, which again gives 0.5. At 1 it runs
  // from the begin level to the first point, both at 0 dB.
  for (const TCase& c : {TCase{5, kHalfGainDecibel},  // halfway between 0 dB and silence
                         TCase{9, kHalfGainDecibel},  // between the last point and the end (10 s, 0 dB)
                         TCase{12, 0},                // beyond the end counts as the end
                         TCase{2, 0}, TCase{8, -999}, TCase{1, 0}})
    EXPECT_NEAR(envelope->GetValueAtPosition(c.Position, 10), c.Level, 1e-4) << c.Position;
  // A plain number guards against a mistake in the constant, which the cases above share.
  EXPECT_NEAR(envelope->GetValueAtPosition(5, 10), -6.0206, 1e-3);
}

TEST_F(Envelope, NeighboursCloserThanASecondInterpolateOverTheirDistance) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  envelope->AddPoint(1.0, 0, {});
  envelope->AddPoint(1.5, -999, {});
  // Halfway is half the gain; just left of the right point nearly silence, with no jump at it.
  EXPECT_NEAR(envelope->GetValueAtPosition(1.25, 10), kHalfGainDecibel, 1e-4);
  // Of the 0.5 seconds between the points 0.0001 are left, so the gain is 0.0002, or about -74 dB.
  EXPECT_LT(envelope->GetValueAtPosition(1.4999, 10), -70);
  EXPECT_FLOAT_EQ(envelope->GetValueAtPosition(1.5, 10), -999);
  // An empty envelope of no duration gives its begin level instead of dividing by zero.
  EXPECT_FLOAT_EQ(NewEnvelope(-6, 0)->GetValueAtPosition(0, 0), LinearToDecibel(DecibelToLinear(-6)));
  // The expected value takes the same way to gain and back as the result, so that float rounding
  // does not matter.
  EXPECT_FLOAT_EQ(NewEnvelope(-6, 0)->GetValueAtPosition(3, 0), LinearToDecibel(DecibelToLinear(-6)));
}

TEST_F(Envelope, APointAtThePositionGivesItsStoredValue) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  envelope->AddPoint(4, -1000, {});
  envelope->AddPoint(4, -3, {});
  // Of two points at the same time the one added first answers. Its -1000 comes back exactly,
  // without a detour through linear gain.
  EXPECT_FLOAT_EQ(envelope->GetValueAtPosition(4, 10), -1000);
  EXPECT_FLOAT_EQ(envelope->GetValue(0), -1000);
  EXPECT_FLOAT_EQ(envelope->GetValue(1), -3);
}

TEST_F(Envelope, PointsAreSortedAtTheEndOfTheUpdate) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  {
    // The inner block ends the update: the guard's destructor runs at the closing brace, and
    // sorting waits for it.
    TUpdateGuard guard(*envelope);
    envelope->AddPoint(5, -5, "a");
    envelope->AddPoint(1, -1, "b");
    envelope->AddPoint(3, -3, "c");
    // While the update is open, the sorted points are those before it.
    TTimeValueArray positions;
    TSingleArray values;
    envelope->GetSortedPoints(positions, values);
    EXPECT_TRUE(positions.empty());
  }
  TTimeValueArray positions;
  TSingleArray values;
  envelope->GetSortedPoints(positions, values);
  EXPECT_EQ(positions, (TTimeValueArray{1, 3, 5}));
  EXPECT_EQ(values, (TSingleArray{-1, -3, -5}));
  // GetItem counts in the order of adding, so index 0 is still the point at 5, while GetPosition
  // and GetValue count in sorted order.
  EXPECT_EQ(envelope->GetItem(0)->GetTag(), "a");
  EXPECT_THROW(envelope->GetPosition(3), ERangeError);
  EXPECT_THROW(envelope->GetValue(-1), ERangeError);

  // Moving a point reaches the envelope through its queue and sorts it again.
  envelope->GetItem(0)->SetPosition(0.5);
  // Without this wait the sorted arrays could still hold the old position.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_DOUBLE_EQ(envelope->GetPosition(0), 0.5);
  // The point moved from 5 to 0.5 keeps its value and now comes first.
  EXPECT_FLOAT_EQ(envelope->GetValue(0), -5);
}

TEST_F(Envelope, RemoveByTagDeletesExactlyTheTaggedPoints) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  envelope->AddPoint(1, 0, {});
  envelope->AddPoint(2, 0, "Fade");
  envelope->AddPoint(3, 0, {});
  envelope->AddPoint(4, 0, "fade");
  TRecordingObserver changes(Instance());
  envelope->AddObserver(changes.Handle());
  // Tags are compared with their case, so FADE matches neither Fade nor fade. Nothing is removed
  // and no message is sent.
  envelope->RemoveByTag("FADE");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(changes.Count(), 0);
  // An empty tag means the points without a tag, here those at 1 and 3, and not all points.
  envelope->RemoveByTag({});
  ASSERT_EQ(envelope->GetCount(), 2);
  EXPECT_EQ(envelope->GetItem(0)->GetTag(), "Fade");
  EXPECT_DOUBLE_EQ(envelope->GetPosition(1), 4);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Two points went, but the observers get one message.
  EXPECT_EQ(changes.MessageTypes(), std::vector<QString>{"ENVELOPE_CHANGE"});
}

TEST_F(Envelope, MergeAddsTheOtherEnvelopesLevelAtEveryPoint) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  envelope->AddPoint(4, -6, "a");
  envelope->AddPoint(8, 0, {});
  // The other envelope is flat at 0 dB and has no points, so the result has the same points,
  // levels and tags as this one.
  const Ref<IEnvelope> copy = envelope->Merge(NewEnvelope(), 10);
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_DOUBLE_EQ(copy->GetItem(0)->GetPosition(), 4);
  EXPECT_FLOAT_EQ(copy->GetItem(0)->GetValue(), -6);
  EXPECT_EQ(copy->GetItem(0)->GetTag(), "a");

  const Ref<TEnvelope> other = NewEnvelope();
  other->AddPoint(4, -3, {});
  const Ref<IEnvelope> merged = envelope->Merge(other, 10);
  ASSERT_EQ(merged->GetCount(), 3);
  EXPECT_DOUBLE_EQ(merged->GetPosition(0), 4);
  EXPECT_DOUBLE_EQ(merged->GetPosition(1), 4);
  // Each input gives its own point at 4, and both are kept. One is -6 plus the other envelope's
  // -3, the other is -3 plus this envelope's -6, so both are -9.
  EXPECT_FLOAT_EQ(merged->GetValue(0), -9);
  EXPECT_FLOAT_EQ(merged->GetValue(1), -9);
  // Neither input changed.
  EXPECT_EQ(envelope->GetCount(), 2);
  EXPECT_EQ(other->GetCount(), 1);
}

TEST_F(Envelope, StoresItsPointsAsAttributesAndCopiesThemAsItsOwn) {
  const Ref<TEnvelope> envelope = NewEnvelope();
  envelope->AddPoint(1.25, -3.1f, "fade");
  envelope->AddPoint(0, 0, {});
  // Attributes at their default are left out: the point at 0 with 0 dB and no tag becomes an empty
  // element.
  EXPECT_EQ(CanonicalXML(envelope->GetXML()),
            CanonicalXML(R"(<VolumeEnvelope><EnvelopePoint Position="1.250" Value="-3.1" Tag="fade"/>
                            <EnvelopePoint/></VolumeEnvelope>)"));
  const Ref<TEnvelope> loaded = NewEnvelope();
  loaded->LoadFromXML(envelope->GetXMLDoc()->GetDocumentElement());
  EXPECT_TRUE(loaded->Equals(envelope));
  // Loading sorts as well: the point at 1.25 was added first but is second by time.
  EXPECT_DOUBLE_EQ(loaded->GetPosition(1), 1.25);

  // A copy never shares points: they lock with the envelope that holds them.
  const Ref<TEnvelope> assigned = NewEnvelope();
  assigned->Assign(envelope);
  EXPECT_FALSE(assigned->GetItem(0) == envelope->GetItem(0));
  EXPECT_TRUE(assigned->Equals(envelope));
  const Ref<IEnvelope> clone = Supports<IEnvelope>(NewEnvelope(-5, -7)->Clone());
  // The clone has no points, so the level at 0 shows that the begin level was copied too.
  EXPECT_FLOAT_EQ(clone->GetValueAtPosition(0, 10), -5);
}
