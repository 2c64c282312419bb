/*
 * Checks how an encoder connection taps a master mixer, builds its encoder command line, reports
 * state changes and keeps its settings. The fixture builds the signal path: a push stream with
 * constant channel values feeds a mixer, and a muted split stream in the no-audio output pulls
 * that mixer while Play runs. Connections get the mixer through SetEncoderStream, directly or from
 * a list, and expose their tap as Downmix, which is 0 while there is none. Tests that need no
 * audio leave the mixer out. The fixture holds the connections and the raw stream handles, so the
 * order of release matters.
 */
#include "TAudioEngineTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Encoder/TEncoderConnectionList.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Lists/TListItemClasses.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The frames a DSP saw, kept in room reserved beforehand.
struct TTapCapture {
  // Two seconds of stereo at 44100 Hz, 176400 floats. The room is allocated up front so that the
  // callback never has to grow it while audio is being pulled.
  std::vector<float> Samples = std::vector<float>(44100 * 4, 0.0f);
  std::size_t Used = 0;
  int Channels = 0;
};

// Appends each block to the TTapCapture passed as user pointer. The count is cut to the room left,
// so once the buffer is full further blocks copy nothing and Used stays at the size.
void TapCaptureDSP(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
  auto& capture = *static_cast<TTapCapture*>(iUser);
  capture.Channels = iChannels;
  const std::size_t count = std::min(std::size_t(iFrames) * iChannels, capture.Samples.size() - capture.Used);
  std::memcpy(capture.Samples.data() + capture.Used, ioFrames, count * sizeof(float));
  capture.Used += count;
}

}  // namespace

// A master mixer as the encoder's master tap: regions of two channels, each channel holding a
// value of its own, pulled by a draining reader in the no-audio output as the local output pulls
// the encoder's master.
class EncoderConnection : public TAudioEngineTest {
protected:
  // Connections go first, since they may still tap the mixer; then the drain, which reads the
  // master channel, and then that channel itself. The base class comes last because the drain
  // plays in its no-audio mixer. A handle of 0 means there is nothing to free.
  void TearDown() override {
    fConnections.clear();
    fMaster = nullptr;
    if (fDrain) AudioStreamFree(fDrain);
    if (fMasterChannel) AudioStreamFree(fMasterChannel);
    TAudioEngineTest::TearDown();
  }

  // Overwrites fMasterChannel, fDrain and fMaster without freeing what they held, so a test
  // calling it again must release the earlier streams first.
  Ref<IBassMixer> MakeMaster(int iRegionCount) {
    const int channels = 2 * iRegionCount;
    fMasterChannel = AudioMixerStreamCreate(kRate, channels, asfDecode | asfFloat | std::uint32_t(mxfNonStop));
    const TAudioHandle source = AudioStreamCreatePush(kRate, channels, asfDecode, 4.0);
    // One second of frames, queued in one go; the longest Play in these tests takes 200 ms of it.
    std::vector<float> frames(std::size_t(kRate) * channels);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = RegionValue(int(i % channels));
    AudioStreamPutData(source, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
    // The source handle is not kept: with the auto-free flag its release is left to the mixer.
    AudioMixerStreamAddChannel(fMasterChannel, source, mifAutoFree);
    fDrain = AudioSplitStreamCreate(fMasterChannel, asfDecode, nullptr);
    AudioMixerStreamAddChannel(fNoAudio->MixerChannel(), fDrain, 0);
    // Muted, the drain still pulls the master but adds nothing to the no-audio output's mix.
    AudioChannelSetAttribute(fDrain, aaVolume, 0.0f);
    fMaster = MakeRef<TBassMixer>(Ref<IInstanceData>(fInstance), fMasterChannel, iRegionCount);
    return fMaster;
  }
  // Channel c of the master: 0.1, -0.2, 0.3, -0.4, ... (left positive, right negative).
  static float RegionValue(int iChannel) { return (iChannel % 2 ? -0.1f : 0.1f) * float(iChannel + 1); }

  // The fixture keeps a reference too, so a connection outlives the test body and is released in
  // TearDown.
  Ref<TTestEncoderConnection> NewConnection(int iForcedChannelCount = 2) {
    fConnections.push_back(MakeRef<TTestEncoderConnection>(Ref<IInstanceData>(fInstance), iForcedChannelCount));
    return fConnections.back();
  }

  Ref<IBassMixer> fMaster;
  TAudioHandle fMasterChannel = 0;
  TAudioHandle fDrain = 0;
  std::vector<Ref<TTestEncoderConnection>> fConnections;
};

TEST_F(EncoderConnection, TheRegionsChosenMakeTheSignal) {
  struct TCase {
    int RegionCount;
    TByteSet Regions;
    int Channels;
    std::vector<float> Expected;  // one frame
  };
  // 0.1, -0.2, 0.3 and -0.4, so both regions summed give 0.4 and -0.6. As no two channels are
  // alike, a swapped side or a wrong region shows up.
  const float l0 = RegionValue(0), r0 = RegionValue(1), l1 = RegionValue(2), r1 = RegionValue(3);
  for (const TCase& c : std::vector<TCase>{
           {1, TByteSet().set(0), 2, {l0, r0}},                         // identity
           {2, TByteSet().set(0).set(1), 2, {l0 + l1, r0 + r1}},        // both regions summed
           {2, TByteSet().set(1), 2, {l1, r1}},                         // the second region alone
           {2, TByteSet().set(5), 2, {0.0f, 0.0f}},                     // a region the master lacks
           {2, TByteSet(), 2, {0.0f, 0.0f}},                            // none
       }) {
    // Region count times 1000 plus the region bits: two regions with bits 0 and 1 set trace as
    // 2003, region 5 alone as 2032.
    SCOPED_TRACE(c.RegionCount * 1000 + int(c.Regions.to_ulong()));
    const Ref<TTestEncoderConnection> connection = NewConnection(c.Channels);
    connection->SetRegions(c.Regions);
    connection->SetEncoderStream(MakeMaster(c.RegionCount));
    TTapCapture capture;
    const TAudioHandle dsp = AudioChannelSetDSP(connection->Downmix(), TapCaptureDSP, &capture, 100);
    Play(200);
    ASSERT_EQ(capture.Channels, c.Channels);
    // More than 100 ms of samples, half of what was played: 8820 floats for two channels. This
    // also keeps the index of the last frame from running below zero.
    ASSERT_GT(capture.Used, std::size_t(44100 / 10 * c.Channels));
    // The slave tap reads what the drain pulled; after the first block it carries every frame.
    const std::size_t last = capture.Used - std::size_t(c.Channels);
    for (int channel = 0; channel < c.Channels; ++channel)
      EXPECT_NEAR(capture.Samples[last + std::size_t(channel)], c.Expected[std::size_t(channel)], 1e-6f);
    // The DSP holds the address of capture, which ends with this pass of the loop, so it has to be
    // removed here.
    AudioChannelRemoveDSP(connection->Downmix(), dsp);
    // The connection lets go of the mixer before its streams are freed. Zeroing the handles
    // afterwards keeps TearDown from freeing them again.
    connection->SetEncoderStream(nullptr);
    AudioStreamFree(fDrain);
    AudioStreamFree(fMasterChannel);
    fDrain = fMasterChannel = 0;
  }
}

TEST_F(EncoderConnection, CommandLinesOfTheFormats) {
  struct TCase {
    TBassStreamingFormat Format;
    TAudioMode Mode;
    int Bitrate;
    QString Options;
    // Compared to the letter, spaces included: an empty part still leaves its separator. Opus in
    // stereo without options therefore has three spaces before "- -", as both the downmix switch
    // and the options are empty.
    QString Line;
    QString ContentType;
  };
  const Ref<IBassMixer> master = MakeMaster(1);
  for (const TCase& c : std::vector<TCase>{
           {sfMP3, amJointStereo, 128, "", "lame -m j -r -s 44100 -b 128  -", "audio/mpeg"},
           {sfMP3, amMono, 64, "-q 2", "lame -m m -a -r -s 44100 -b 64 -q 2 -", "audio/mpeg"},
           {sfMP3, amStereo, 320, "", "lame -m s -r -s 44100 -b 320  -", "audio/mpeg"},
           {sfOggVorbis, amMono, 96, "", "oggenc -r -R 44100 -m 96 -M 96 --downmix  -", "application/ogg"},
           {sfOpus, amStereo, 64, "", "opusenc --raw --raw-bits 16 --raw-rate 44100 --raw-chan 2 --bitrate 64   - -",
            "audio/ogg"},
           {sfOpus, amMono, 32, "--vbr",
            "opusenc --raw --raw-bits 16 --raw-rate 44100 --raw-chan 2 --bitrate 32 --downmix-mono --vbr - -",
            "audio/ogg"},
           {sfCustom, amStereo, 128, "ffmpeg -f s16le -i - -f adts -", "ffmpeg -f s16le -i - -f adts -", "audio/aac"},
       }) {
    const Ref<TTestEncoderConnection> connection = NewConnection();
    connection->SetEncoderStream(master);
    connection->SetAudioFormat(c.Format);
    connection->SetMode(c.Mode);
    connection->SetBitrate(c.Bitrate);
    connection->SetEncoderOptions(c.Options);
    // Set in every case, but only the custom format reports it; the others keep the content type
    // of their format.
    connection->SetMimeType(QStringLiteral("audio/aac"));
    EXPECT_EQ(connection->BuildCommandLine().toStdString(), c.Line.toStdString());
    EXPECT_EQ(connection->GetContentType().toStdString(), c.ContentType.toStdString());
  }
  // Without a tap there is no stream to tell the rate.
  try {
    NewConnection()->BuildCommandLine();
    // Reached only if the line above did not throw.
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().startsWith("Error determining stream samplerate for encoder Test connection: "))
        << error.Message().toStdString();
  }
}

TEST_F(EncoderConnection, TheListTapsConnectionsAsTheyJoin) {
  const Ref<IBassMixer> master = MakeMaster(1);
  const Ref<TEncoderConnectionList> list = MakeRef<TEncoderConnectionList>(Ref<IInstanceData>(fInstance));
  const Ref<TTestEncoderConnection> early = NewConnection();
  list->Add(Ref<IInterface>(Ref<IEncoderConnection>(early)));
  // The list has no mixer yet, so joining it creates no tap.
  EXPECT_EQ(early->Downmix(), 0u);
  list->SetEncoderStream(master);
  const TAudioHandle tap = early->Downmix();
  EXPECT_NE(tap, 0u);
  const Ref<TTestEncoderConnection> late = NewConnection();
  list->Add(Ref<IInterface>(Ref<IEncoderConnection>(late)));
  // A connection that joins later receives the mixer the list already holds.
  EXPECT_EQ(late->GetEncoderStream(), master);
  EXPECT_NE(late->Downmix(), 0u);
  // The same mixer again keeps the tap; none takes it away.
  list->SetEncoderStream(master);
  EXPECT_EQ(early->Downmix(), tap);
  // The list made by CreateEmpty does not take over the mixer, so a connection added to it stays
  // untapped although the first list has one at this point.
  const Ref<TEncoderConnectionList> passive = Supports<TEncoderConnectionList>(list->CreateEmpty());
  ASSERT_TRUE(passive);
  const Ref<TTestEncoderConnection> copy = NewConnection();
  passive->Add(Ref<IInterface>(Ref<IEncoderConnection>(copy)));
  EXPECT_EQ(copy->Downmix(), 0u);
  list->SetEncoderStream(nullptr);
  EXPECT_EQ(early->Downmix(), 0u);
  // Items keep the order they were added in; with two of them, index 2 is the first out of range.
  EXPECT_EQ(list->GetItem(1), Ref<IEncoderConnection>(late));
  EXPECT_THROW(list->GetItem(2), Exception);
}

// A state change and a restart in one update both reach the observers: the state bit is added to
// the pending changes, not put in their place.
TEST_F(EncoderConnection, ARestartKeepsItsChangeBitsBesideTheState) {
  const Ref<TTestEncoderConnection> connection = NewConnection();
  connection->SetActive(true);
  EXPECT_EQ(connection->GetState(), ecsConnecting);
  EXPECT_EQ(connection->fStarts, 1);
  TRecordingObserver observer{Ref<IInstanceData>(fInstance)};
  // Added after activation, so the start counted above is done before the observer listens.
  connection->AddObserver(observer.Handle());
  // Changing the bitrate of an active connection restarts it: one stop, and a second start after
  // the one from SetActive.
  connection->SetBitrate(192);
  EXPECT_EQ(connection->fStops, 1);
  EXPECT_EQ(connection->fStarts, 2);
  // Observers are told through queued messages, so the count means something only once the queue
  // is idle.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(observer.Count(), 1);
  const std::uint32_t bits = observer.Messages()[0].Data[0].toUInt();
  // Masking and comparing with the whole constant demands every bit of it, not just one.
  EXPECT_EQ(bits & cdECConnectionDetails, cdECConnectionDetails);
  EXPECT_EQ(bits & cdECState, cdECState);
  // The observer ends with the test body while the fixture still holds the connection, so it has
  // to be taken off first.
  connection->RemoveObserver(observer.Handle());
}

TEST_F(EncoderConnection, StatesFollowActivationOnly) {
  const Ref<TTestEncoderConnection> connection = NewConnection();
  connection->SetListenerCount(7);
  connection->SetActive(true);
  // Sets the connected state directly, with no server involved.
  connection->ChangeState(ecsConnected);
  // Disabling is enough to disconnect, even with the connection still set active; the listener
  // count drops from 7 to 0.
  connection->SetEnabled(false);
  EXPECT_EQ(connection->GetState(), ecsDisconnected);
  EXPECT_EQ(connection->GetListeners(), 0);
  EXPECT_EQ(connection->fStops, 1);
  // Disconnected already: nothing to stop, the count stays.
  connection->SetListenerCount(3);
  connection->SetActive(false);
  EXPECT_EQ(connection->fStops, 1);
  EXPECT_EQ(connection->GetListeners(), 3);
}

TEST_F(EncoderConnection, SettingsKeepRegionsAndPlugins) {
  const Ref<TTestEncoderConnection> connection = NewConnection();
  // Without chosen regions the key is not written, so the fallback comes back.
  EXPECT_EQ(connection->GetConfig()->ReadString("Regions", "none"), "none");
  connection->SetRegions(TByteSet().set(1).set(3).set(4).set(5));
  connection->SetCustomCaption("Studio stream");
  connection->SetBitrate(96);
  const Ref<IConfigValues> values = connection->GetConfig();
  // Runs are joined: 3, 4 and 5 become "3-5", while the lone 1 stays a single number.
  EXPECT_EQ(values->ReadString("Regions", {}), "1, 3-5");
  EXPECT_EQ(values->ReadString("CustomCaption", {}), "Studio stream");
  EXPECT_EQ(values->ReadInteger("Bitrate", 0), 96);
  // No format was set here, so this is the default, written out like a chosen value.
  EXPECT_EQ(values->ReadString("Format", {}), "MP3");
  const Ref<TTestEncoderConnection> copy = NewConnection();
  // Loads the saved values into a fresh connection, so writing and parsing of the region text have
  // to agree.
  copy->SetConfig(values);
  EXPECT_EQ(copy->GetRegions(), connection->GetRegions());
  EXPECT_EQ(copy->GetCaption(), "Studio stream");
  EXPECT_EQ(copy->GetBitrate(), 96);
}
