/*
 * Tests mixer channels, push streams, split streams and capture sinks through the handle-based
 * audio calls. Nearly everything is a decoding stereo float stream, so no device is involved: a
 * test pulls frames from the end of the chain, which pulls its inputs in turn, and then compares
 * samples, positions and states. A frame is 8 bytes, which is why lengths and positions are
 * written as frames times 8. Sync callbacks are checked only after the pump is drained. The error
 * code is read right after the call that failed, before another call can change it.
 */
#include "TMixerStreamsTest.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// All frames a channel gives by GetData in blocks of iBlock frames, until it gives none.
std::vector<float> MixerReadAll(TAudioHandle iChannel, int iBlock, std::int64_t iMaxFrames = 1 << 22) {
  std::vector<float> all, block(std::size_t(iBlock) * 2);
  while (static_cast<std::int64_t>(all.size()) / 2 < iMaxFrames) {
    // Cuts the last block so that no more than iMaxFrames are pulled, since the tests check
    // positions afterwards: 2000 frames in blocks of 999 are read as 999, 999 and 2. The default
    // limit also ends the loop on a non-stop mixer, which never runs dry.
    const std::int64_t want = std::min<std::int64_t>(iBlock, iMaxFrames - static_cast<std::int64_t>(all.size()) / 2);
    const int bytes = AudioChannelGetData(iChannel, block.data(), static_cast<std::uint32_t>(want * 8));
    // A stall (0) and an end or error (-1) both finish the reading; a caller who must tell them
    // apart asks for the channel's state.
    if (bytes <= 0) break;
    all.insert(all.end(), block.begin(), block.begin() + bytes / 4);
  }
  return all;
}

// What the sync callbacks saw, one entry in both lists per call. It is passed as the user pointer,
// so it has to live until the last drain that may reach it.
struct TPumpRecord {
  std::vector<TAudioHandle> Channels;
  std::vector<std::uint32_t> Data;
};

void MixerRecordSync(TAudioHandle, TAudioHandle iChannel, std::uint32_t iData, void* iUser) {
  auto* record = static_cast<TPumpRecord*>(iUser);
  record->Channels.push_back(iChannel);
  record->Data.push_back(iData);
}

// A file read through the stream callbacks that records when the library lets go of it.
struct TClosingFile {
  explicit TClosingFile(const QString& iPath) : File(iPath) { File.open(QIODevice::ReadOnly); }
  QFile File;
  bool Closed = false;
};

// The entries go by position: close, length, read, seek. Closing only sets the flag and leaves the
// QFile open, so the flag tells exactly when the library let go.
const TAudioFileProcs kClosingFileProcs = {
    [](void* iUser) { static_cast<TClosingFile*>(iUser)->Closed = true; },
    [](void* iUser) -> std::uint64_t { return static_cast<TClosingFile*>(iUser)->File.size(); },
    [](void* oBuffer, std::uint32_t iLength, void* iUser) -> std::uint32_t {
      // QFile gives -1 on an error; cast to unsigned it would look like a huge block, so it is
      // reported as 0 bytes.
      const qint64 read = static_cast<TClosingFile*>(iUser)->File.read(static_cast<char*>(oBuffer), iLength);
      return read > 0 ? static_cast<std::uint32_t>(read) : 0;
    },
    [](std::uint64_t iOffset, void* iUser) {
      return static_cast<TClosingFile*>(iUser)->File.seek(static_cast<qint64>(iOffset));
    },
};

}  // namespace

class MixerChannelTest : public TMixerStreamsTest {
protected:
  // Opens a new stream on every call. Two calls with the same source therefore give the same
  // samples from independent positions, which is how the tests get an expected copy beside the
  // channel under test.
  TAudioHandle Decoder(const QString& iSource, double iSeconds = 1.0) {
    return Keep(AudioStreamCreateFile(MixerWavFixture(iSource, iSeconds), asfDecode));
  }
};

TEST_F(MixerChannelTest, DecodedChannelPlaysUnchangedThroughAMixerChannel) {
  const QString tone = QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2");
  const std::vector<float> expected = MixerReadAll(Decoder(tone), 1000);
  ASSERT_EQ(expected.size(), 44100u * 2);
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfEnd) | asfDecode));
  const TAudioHandle source = Decoder(tone);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, source, mifBuffer));
  EXPECT_EQ(AudioMixerChannelGetMixer(source), mixer);
  EXPECT_FALSE(AudioMixerStreamAddChannel(mixer, source, 0));
  EXPECT_EQ(AudioErrorGetCode(), aeAlready);
  // Blocks of 997 against 1000 for the expected frames put the block borders elsewhere, and the
  // last block is a short one of 232 frames. Equality shows that neither borders nor the end
  // change the samples.
  EXPECT_EQ(MixerReadAll(mixer, 997), expected);
  EXPECT_EQ(AudioChannelIsActive(mixer), aasStopped);
  EXPECT_EQ(AudioMixerChannelGetPosition(source, apmByte), 44100 * 8);
}

TEST_F(MixerChannelTest, MixerWithoutInputsStallsAndNonStopGivesSilence) {
  const TAudioHandle stalling = Keep(AudioMixerStreamCreate(44100, 2, asfDecode));
  std::vector<float> block(512 * 2, 1.0f);
  // An empty mixer returns 0 bytes, not the -1 of an ended stream.
  EXPECT_EQ(AudioChannelGetData(stalling, block.data(), 512 * 8), 0);
  EXPECT_EQ(AudioChannelIsActive(stalling), aasStalled);
  // A stall is no end: an input added later plays.
  const TAudioHandle source = Decoder(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  ASSERT_TRUE(AudioMixerStreamAddChannel(stalling, source, 0));
  EXPECT_EQ(AudioChannelGetData(stalling, block.data(), 512 * 8), 512 * 8);
  EXPECT_EQ(AudioChannelIsActive(stalling), aasPlaying);

  const TAudioHandle nonStop = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode));
  EXPECT_EQ(AudioChannelGetData(nonStop, block.data(), 512 * 8), 512 * 8);
  // The block still holds the tone read above, so zeros prove that the non-stop mixer writes
  // silence and does not just leave the buffer alone.
  EXPECT_EQ(block, std::vector<float>(512 * 2, 0.0f));
  EXPECT_EQ(AudioChannelIsActive(nonStop), aasPlaying);
}

TEST_F(MixerChannelTest, PausedInputAndRemovalAndFreeingTakeItOut) {
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode));
  const TAudioHandle source = Decoder(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, source, mifPause | mifMatrix));
  // The second argument holds new flag values and the third the mask of flags to change. An empty
  // mask changes nothing and only reads.
  EXPECT_EQ(AudioMixerChannelFlags(source, 0, 0) & mifPause, mifPause);
  std::vector<float> block(256 * 2);
  // The mixer is non-stop, so it goes on giving frames while its only input is paused; the input's
  // position must not move with them.
  MixerReadAll(mixer, 256, 256);
  EXPECT_EQ(AudioChannelGetPosition(source, apmByte), 0);  // nothing read while paused
  // Pause is in the mask but not in the values, so this clears it.
  EXPECT_EQ(AudioMixerChannelFlags(source, 0, mifPause) & mifPause, 0u);
  MixerReadAll(mixer, 256, 256);
  EXPECT_EQ(AudioChannelGetPosition(source, apmByte), 256 * 8);

  ASSERT_TRUE(AudioMixerChannelRemove(source));
  EXPECT_EQ(AudioMixerChannelGetMixer(source), 0u);
  // A live channel outside a mixer gives aeNotAvail, while the freed handle further down gives
  // aeHandle.
  EXPECT_EQ(AudioErrorGetCode(), aeNotAvail);
  EXPECT_FALSE(AudioMixerChannelRemove(source));

  // Freeing a playing channel takes it out of its mixer first.
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, source, 0));
  ASSERT_TRUE(AudioStreamFree(source));
  // The handle was freed by hand, so it must leave the fixture's list of kept handles.
  fHandles.erase(std::find(fHandles.begin(), fHandles.end(), source));
  EXPECT_EQ(AudioMixerChannelGetMixer(source), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
  EXPECT_EQ(MixerReadAll(mixer, 256, 256), std::vector<float>(256 * 2, 0.0f));
}

// A channel freed while its mixer still held it goes when the mixer is freed, with what it reads:
// nothing waits for a later call into the library, which at the end of the program never comes.
TEST_F(MixerChannelTest, FreeingTheMixerReleasesTheFreedChannelsItHeld) {
  // Declared before the streams because the callbacks use it until the library closes it.
  TClosingFile file(MixerWavFixture(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2")));
  // Neither handle goes through Keep, since the test frees both itself and the order matters.
  const TAudioHandle mixer = AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode);
  const TAudioHandle source = AudioStreamCreateFileUser(afsNoBuffer, asfDecode, kClosingFileProcs, &file);
  ASSERT_NE(source, 0u);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, source, 0));
  MixerReadAll(mixer, 256, 256);
  // The mixer still holds the channel here, so the file may stay open until the mixer goes as
  // well.
  ASSERT_TRUE(AudioStreamFree(source));
  ASSERT_TRUE(AudioStreamFree(mixer));
  // No library call stands between freeing the mixer and this check, so the release cannot have
  // been left to a later one.
  EXPECT_TRUE(file.Closed);
}

TEST_F(MixerChannelTest, MixerSyncsReachThePumpWhileSetAndStopWithRemoval) {
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfEnd) | asfDecode));
  const TAudioHandle source = Decoder(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, source, 0));
  TPumpRecord position, removed, end;
  ASSERT_NE(AudioMixerChannelSetSync(source, astPos, 1000 * 8, MixerRecordSync, &position), 0u);
  // Same type and position as the sync before it, so both are due at the same frame and only the
  // removal can make them differ.
  const TAudioHandle gone = AudioMixerChannelSetSync(source, astPos, 1000 * 8, MixerRecordSync, &removed);
  ASSERT_NE(AudioMixerChannelSetSync(source, astEnd, 0, MixerRecordSync, &end), 0u);
  // A type the mixer does not offer is refused with handle 0, and the record stays unused.
  EXPECT_EQ(AudioMixerChannelSetSync(source, astMeta, 0, MixerRecordSync, &end), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeIllType);
  // Reads past frame 1000, which lies in the second block of 999, so both position events are
  // queued but not yet delivered.
  MixerReadAll(mixer, 999, 2000);
  ASSERT_TRUE(AudioMixerChannelRemoveSync(source, gone));
  EXPECT_FALSE(AudioMixerChannelRemoveSync(source, gone));
  EXPECT_EQ(AudioSyncPumpDrain(), 1);  // the removed sync's queued event is dropped
  EXPECT_EQ(position.Channels, std::vector<TAudioHandle>{source});
  EXPECT_TRUE(removed.Channels.empty());
  // Reads the rest of the source so that its end sync falls due; the drain after it delivers the
  // event.
  MixerReadAll(mixer, 999);
  AudioSyncPumpDrain();
  EXPECT_EQ(end.Channels.size(), 1u);
}

// An input's own volume in the mixer, by handle: a slide in the mixer's time with its slide sync,
// each side of a stereo input kept; a stop pauses the input in its mixer.
TEST_F(MixerChannelTest, InputVolumeSlidesByHandleAndStopPausesTheInput) {
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode));
  const TAudioHandle push = Keep(AudioStreamCreatePush(44100, 2, asfDecode));
  std::vector<float> data;
  // The sides differ in size and sign, so swapped or mixed channels would show in the checks.
  for (int f = 0; f < 4000; ++f) data.insert(data.end(), {0.5f, -0.25f});
  ASSERT_EQ(AudioStreamPutData(push, data.data(), 4000 * 8), 4000 * 8);
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, push, 0));
  EXPECT_EQ(AudioMixerChannelGetVolume(push), 1.0f);
  TPumpRecord slid;
  ASSERT_NE(AudioMixerChannelSetSync(push, astSlide, 0, MixerRecordSync, &slid), 0u);
  EXPECT_FALSE(AudioMixerChannelSlideVolume(push, -1.0f, 10));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  // 10 ms at 44100 Hz are 441 frames, so the slide ends inside the fifth block of 100.
  ASSERT_TRUE(AudioMixerChannelSlideVolume(push, 0.0f, 10));  // 441 frames
  const std::vector<float> out = MixerReadAll(mixer, 100, 1000);
  ASSERT_EQ(out.size(), 2000u);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -0.25f);
  // Frame 220 of 441 is just short of halfway: the volume is about 0.501, which makes 0.2506 of
  // 0.5 on the left. The tolerance covers that offset.
  EXPECT_NEAR(out[2 * 220], 0.25f, 2e-3);
  EXPECT_NEAR(out[2 * 220 + 1], -0.125f, 1e-3);
  // From frame 441 on the volume has to be exactly 0, so the samples are compared without a
  // tolerance.
  for (std::size_t i = 2 * 441; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
  EXPECT_EQ(AudioMixerChannelGetVolume(push), 0.0f);
  AudioSyncPumpDrain();
  EXPECT_EQ(slid.Channels, std::vector<TAudioHandle>{push});

  // Brings the volume back to 1 without a ramp. The silence checked below then comes from the
  // stop, not from the slide.
  ASSERT_TRUE(AudioMixerChannelSlideVolume(push, 1.0f, 0));
  ASSERT_TRUE(AudioChannelStop(push));
  EXPECT_EQ(AudioMixerChannelFlags(push, 0, 0) & mifPause, mifPause);
  // 1000 of the 4000 frames are used up, so the input has data left and its standing still is due
  // to the pause alone.
  const std::int64_t stoppedAt = AudioChannelGetPosition(push, apmByte);
  EXPECT_EQ(MixerReadAll(mixer, 100, 500), std::vector<float>(500 * 2, 0.0f));
  EXPECT_EQ(AudioChannelGetPosition(push, apmByte), stoppedAt);
  EXPECT_EQ(AudioMixerChannelFlags(push, 0, mifPause) & mifPause, 0u);
  // One frame at full level shows that clearing the pause flag resumes the input and that the
  // volume is back at 1.
  EXPECT_FLOAT_EQ(MixerReadAll(mixer, 100, 1)[0], 0.5f);
}

// The output's latency set on the device's mixer reaches buffered inputs of its sub-mixers too.
TEST_F(MixerChannelTest, OutputLatencyReachesBufferedInputsOfSubMixers) {
  const TAudioHandle device = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode));
  const TAudioHandle subMixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfNonStop) | asfDecode));
  const TAudioHandle push = Keep(AudioStreamCreatePush(44100, 2, asfDecode));
  const std::vector<float> data(4000 * 2, 0.5f);
  ASSERT_EQ(AudioStreamPutData(push, data.data(), 4000 * 8), 4000 * 8);
  // Only this input is buffered; the sub-mixer goes into the device's mixer without the flag, and
  // the latency still has to get through it.
  ASSERT_TRUE(AudioMixerStreamAddChannel(subMixer, push, mifBuffer));
  ASSERT_TRUE(AudioMixerStreamAddChannel(device, subMixer, 0));
  // The latency is a callback that answers in frames, here 300.
  ASSERT_TRUE(AudioMixerStreamSetLatency(device, [] { return std::int64_t{300}; }));
  MixerReadAll(device, 250, 1000);
  // 1000 frames were mixed and the last 300 are not heard yet, so the position heard is 700
  // frames.
  EXPECT_EQ(AudioMixerChannelGetPosition(push, apmByte), 700 * 8);
  // Out of the device's mixer, the sub-mixer no longer hears through its output.
  ASSERT_TRUE(AudioMixerChannelRemove(subMixer));
  EXPECT_EQ(AudioMixerChannelGetPosition(push, apmByte), 1000 * 8);
  // A push stream is no mixer, so its handle is refused.
  EXPECT_FALSE(AudioMixerStreamSetLatency(push, {}));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

TEST_F(MixerChannelTest, PushStreamStallsUntilDataAndEndsAfterTheEndMark) {
  const TAudioHandle push = Keep(AudioStreamCreatePush(44100, 2, asfDecode));
  std::vector<float> out(100 * 2);
  EXPECT_EQ(AudioChannelGetData(push, out.data(), 100 * 8), 0);
  EXPECT_EQ(AudioChannelIsActive(push), aasStalled);
  const std::vector<float> data(60 * 2, 0.5f);
  EXPECT_EQ(AudioStreamPutData(push, data.data(), 60 * 8), 60 * 8);
  // Gives the 60 frames it has instead of waiting for 100. Without an end mark the stream then
  // stalls and does not stop.
  EXPECT_EQ(AudioChannelGetData(push, out.data(), 100 * 8), 60 * 8);
  EXPECT_EQ(AudioChannelIsActive(push), aasStalled);
  // The end mark is a flag within the length argument, and the returned count does not contain it.
  EXPECT_EQ(AudioStreamPutData(push, data.data(), (60 * 8) | apdEnd), 60 * 8);
  // Data put together with the end mark still comes out in full; only the read after it returns
  // -1.
  EXPECT_EQ(AudioChannelGetData(push, out.data(), 100 * 8), 60 * 8);
  EXPECT_EQ(AudioChannelGetData(push, out.data(), 100 * 8), -1);
  EXPECT_EQ(AudioErrorGetCode(), aeEnded);
  // Data can be put into push streams only; a file decoder refuses it.
  EXPECT_EQ(AudioStreamPutData(Decoder(QStringLiteral("sine=duration=%1:sample_rate=%2")), data.data(), 8), -1);
  EXPECT_EQ(AudioErrorGetCode(), aeNotAvail);
}

TEST_F(MixerChannelTest, SplitStreamsShareTheSourceAndSlavesReadOnlyWhatWasPulled) {
  const TAudioHandle source = Decoder(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2"));
  const std::vector<float> expected = MixerReadAll(Decoder(QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2")), 1000, 300);
  // Entry i names the source channel for output channel i, and -1 closes the list: here left and
  // right are exchanged.
  const int swap[] = {1, 0, -1};
  const TAudioHandle drain = Keep(AudioSplitStreamCreate(source, asfDecode, nullptr));
  const TAudioHandle slave = Keep(AudioSplitStreamCreate(source, asfDecode | asfSplitSlave, swap));
  EXPECT_EQ(AudioSplitStreamGetSource(slave), source);
  // A stereo source has channels 0 and 1, so 2 is out of range.
  const int bad[] = {2, -1};
  EXPECT_EQ(AudioSplitStreamCreate(source, asfDecode, bad), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);

  std::vector<float> out(300 * 2);
  EXPECT_EQ(AudioChannelGetData(slave, out.data(), 300 * 8), 0);  // nothing pulled yet: a stall
  EXPECT_EQ(AudioChannelIsActive(slave), aasStalled);
  // Pulls the source through the first split stream; only now are there frames for the slave.
  ASSERT_EQ(AudioChannelGetData(drain, out.data(), 300 * 8), 300 * 8);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(AudioSplitStreamGetAvailable(slave), 300 * 8);
  ASSERT_EQ(AudioChannelGetData(slave, out.data(), 300 * 8), 300 * 8);
  for (int f = 0; f < 300; ++f) {
    // Frame by frame, left equals the source's right and the other way round, as the map asks.
    EXPECT_EQ(out[f * 2], expected[f * 2 + 1]);
    EXPECT_EQ(out[f * 2 + 1], expected[f * 2]);
  }
  // The slave has read all 300 frames. The reset puts it 100 frames behind the newest one, so
  // these can be read again.
  ASSERT_TRUE(AudioSplitStreamResetEx(slave, 100 * 8));
  EXPECT_EQ(AudioSplitStreamGetAvailable(slave), 100 * 8);
}

// A capture input feeds a push stream through its sink: blocks land in the stream as they come, a
// format the stream does not take is refused when the input opens.
TEST_F(MixerChannelTest, CaptureSinkFeedsItsPushStream) {
  const TAudioHandle push = Keep(AudioStreamCreatePush(44100, 2, asfDecode));
  const Ref<IAudioCaptureSink> sink = AudioStreamCreatePushSink(push);
  ASSERT_TRUE(sink);
  // The rate and the channel count must each match the stream. The two calls change one of them at
  // a time.
  EXPECT_THROW(sink->Prepare(TAudioFormat{48000, 2}), EAudioDevice);
  EXPECT_THROW(sink->Prepare(TAudioFormat{44100, 1}), EAudioDevice);
  sink->Prepare(TAudioFormat{44100, 2});
  std::vector<float> block;
  for (int f = 0; f < 441; ++f) block.insert(block.end(), {0.5f, -0.25f});
  sink->Push(block.data(), 441);
  sink->Push(block.data(), 441);
  // Two pushes of 441 frames are read back as 300, 300 and 282, so one read crosses the border
  // between the pushes.
  const std::vector<float> out = MixerReadAll(push, 300, 882);
  ASSERT_EQ(out.size(), 882u * 2);
  EXPECT_EQ(out[0], 0.5f);
  // The last sample is the right side of the last frame, so the second block arrived whole and in
  // order.
  EXPECT_EQ(out[882 * 2 - 1], -0.25f);
  EXPECT_FALSE(AudioStreamCreatePushSink(Decoder(QStringLiteral("sine=duration=%1:sample_rate=%2"))));
  EXPECT_EQ(AudioErrorGetCode(), aeNotAvail);
}

// A mixer that ended starts its time line anew from the control side: inputs added right after
// count their start delays from the new position, and the mixer plays again.
TEST_F(MixerChannelTest, AMixerPositionSetByHandleRevivesItAndPlacesTheNextInputs) {
  const QString tone = QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2");
  const std::vector<float> expected = MixerReadAll(Decoder(tone, 0.1), 1000);
  const TAudioHandle mixer = Keep(AudioMixerStreamCreate(44100, 2, std::uint32_t(mxfEnd) | asfDecode));
  ASSERT_TRUE(AudioMixerStreamAddChannel(mixer, Decoder(tone, 0.1), 0));
  // Plays the mixer to its end first, since reviving it is the point of the test.
  EXPECT_EQ(MixerReadAll(mixer, 512).size(), expected.size());
  EXPECT_EQ(AudioChannelIsActive(mixer), aasStopped);

  // A negative position is refused and leaves the mixer to the valid call below.
  EXPECT_FALSE(AudioMixerStreamSetPosition(mixer, -8));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  ASSERT_TRUE(AudioMixerStreamSetPosition(mixer, 0));
  // The start delay is given in bytes of the mixer: 100 * 8 are 100 frames, which show up as 200
  // zero samples before the tone.
  ASSERT_TRUE(AudioMixerStreamAddChannelEx(mixer, Decoder(tone, 0.1), 0, 100 * 8, 0));
  const std::vector<float> again = MixerReadAll(mixer, 333);
  ASSERT_EQ(again.size(), expected.size() + 200);
  EXPECT_TRUE(std::all_of(again.begin(), again.begin() + 200, [](float iSample) { return iSample == 0.0f; }));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), again.begin() + 200));
  // The position counts from the new start, not on from the first run: samples times 4 are the
  // bytes given since then, delay included.
  EXPECT_EQ(AudioChannelGetPosition(mixer, apmByte), std::int64_t(again.size()) * 4);
}
