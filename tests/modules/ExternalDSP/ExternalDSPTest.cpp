#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "modules/Core/TCoreModule.h"
#include "modules/ExternalDSP/TBassVSTPlugin.h"
#include "modules/ExternalDSP/TBassWADSPPlugin.h"
#include "modules/ExternalDSP/TExternalDSPModule.h"
#include "modules/ExternalDSP/TLV2Effect.h"
#include "modules/ExternalDSP/TStereoToolDSPPlugin.h"
#include "modules/ExternalDSP/TStereoToolLibrary.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/IFactoryClass.h"
#include "platform/audio/AudioLibrary.h"

#include "TAllocationCounter.h"
#include "standin/StereoToolStandIn.h"
#include "support/AudioFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <dlfcn.h>

namespace {

// The stand-in library's record of calls (the library plug-ins load from the test program's folder).
TStereoToolStandInState& StandIn() {
  // Gives callers a valid reference even when the library is missing; the failure is recorded, and
  // the test can run to its end.
  static TStereoToolStandInState none;
  if (!TStereoToolLibrary::Shared()) {
    ADD_FAILURE() << "no processor library at " << TStereoToolLibrary::DefaultPath().toStdString();
    return none;
  }
  // RTLD_NOLOAD loads nothing and only gives a handle to the library already in the process. The
  // state read here is therefore the one the plug-ins work on.
  void* library =
      dlopen(QFile::encodeName(TStereoToolLibrary::DefaultPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(library, nullptr) << "the stand-in library was not loaded";
  // The library exports a function of this name that returns the address of its state.
  const auto state = reinterpret_cast<TStereoToolStandInState* (*)()>(dlsym(library, "standin_State"));
  return *state();
}

}  // namespace

class ExternalDSPTest : public TInstanceTest {
protected:
  static constexpr const char* kAmplifierURI = "http://plugin.org.uk/swh-plugins/amp";

  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance(
        {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TExternalDSPModule::ClassInfo()})
        ->Initialize();
  }
  void TearDown() override {
    // The channels belong to the fixture and are freed before the instance is taken down.
    for (TAudioHandle channel : fChannels) AudioStreamFree(channel);
    TInstanceTest::TearDown();
  }
  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // A decoding channel of a stereo tone, left at half scale, right at a quarter.
  TAudioHandle OpenTone() {
    TAudioFixture fixture;
    // The "|" separates the two channels' expressions. At 44100 samples a second a period of 441
    // Hz is 100 samples long, and sample 25 lies on the crest, so the peaks come out at 0.5 and
    // 0.25.
    fixture.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t)|0.25*sin(2*PI*441*t):d=%1:s=%2");
    // Float samples keep the levels from being rounded to 16 bits.
    fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
    const TAudioHandle channel = AudioStreamCreateFile(AudioFixturePath(fixture), asfDecode | asfFloat);
    EXPECT_NE(channel, 0u);
    fChannels.push_back(channel);
    return channel;
  }
  std::vector<float> ReadPeaks(TAudioHandle iChannel) {
    // 4410 stereo frames are a tenth of a second at 44100, about 44 periods, enough to meet the
    // crest on both channels. Each call reads on from where the last one ended, so settings
    // changed in between show in the next peaks.
    std::vector<float> frames(4410 * 2);
    const int bytes =
        AudioChannelGetData(iChannel, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
    std::vector<float> peaks(2, 0.0f);
    // The count is in bytes, four to a sample. A read error is negative and is taken as 0, which
    // leaves both peaks at 0 and makes the comparison fail. Even samples are left, odd ones right.
    for (int i = 0; i < std::max(bytes, 0) / 4; ++i)
      peaks[i % 2] = std::max(peaks[i % 2], std::abs(frames[i]));
    return peaks;
  }
  template <class T>
  Ref<T> NewPlugin(const Ref<IConfigValues>& iConfig = CreateConfigValues()) {
    // The plug-in comes back configured and active but not attached; the test chooses the channel
    // and when to attach.
    const Ref<T> plugin = MakeRef<T>(Instance());
    plugin->SetConfig(iConfig);
    plugin->SetActive(true);
    return plugin;
  }

private:
  std::vector<TAudioHandle> fChannels;
};

TEST_F(ExternalDSPTest, ModuleRegistersTheExternalPlugins) {
  const auto ids = [&](const TGUID& iGUID) {
    QStringList result;
    for (const Ref<IFactoryClass>& c : fInstance->GetFactory()->GetClasses(iGUID))
      result.append(c->GetClassID());
    return result;
  };
  // The same factory is asked for two interfaces: plug-ins for streams and plug-ins for files. VST
  // is expected under both, the other two under streams alone.
  const QStringList stream = ids(IBassStreamDSPPlugin::IID), file = ids(IBassFileDSPPlugin::IID);
  for (const char* id : {"StereoTool", "VST", "WinampDSP"})
    EXPECT_TRUE(stream.contains(QString::fromLatin1(id))) << id;
  EXPECT_TRUE(file.contains(QStringLiteral("VST")));
  EXPECT_FALSE(file.contains(QStringLiteral("StereoTool")));
  EXPECT_FALSE(file.contains(QStringLiteral("WinampDSP")));
}

TEST_F(ExternalDSPTest, ProcessorLibraryGetsBlocksPerChannel) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TStereoToolDSPPlugin>();
  ASSERT_NE(plugin->GetHandle(), nullptr) << TStereoToolLibrary::DefaultPath().toStdString();
  plugin->Attach(channel, 0);
  std::vector<float> block(1024, 0.25f);  // 4,096 bytes of stereo float
  // 4096 bytes are 1024 floats, and two channels make that 512 samples each, the number the
  // library must see.
  plugin->ProcessData(block.data(), 4096);
  EXPECT_EQ(StandIn().SamplesPerChannel, 512);
  EXPECT_EQ(StandIn().Channels, 2);
  EXPECT_EQ(StandIn().SampleRate, 44100);
  EXPECT_EQ(block[1023], 0.125f);
  // On the channel, it processes what is read.
  const std::vector<float> peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.25f, 0.001f);
  EXPECT_NEAR(peaks[1], 0.125f, 0.001f);
  // The plug-in stays attached but disabled, and the left peak returns to the tone's own 0.5.
  plugin->SetEnabled(false);
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);

  // The counter runs on through the process, so its value is taken first and compared after
  // Detach.
  const int deleted = StandIn().Deleted;
  plugin->SetEnabled(true);
  plugin->Detach();
  EXPECT_EQ(StandIn().Deleted, deleted);  // the processor lives as long as the plug-in object
  EXPECT_FALSE(TStereoToolLibrary(TempPath(QStringLiteral("none.so"))).Loaded());
}

TEST_F(ExternalDSPTest, ProcessorPresetLoadsOnceAtTheFirstAttach) {
  const TAudioHandle channel = OpenTone();
  // Files and BuiltIns are the numbers of preset loads expected of the library for these settings.
  struct TCase {
    bool LoadPreset;
    QString File;
    int Files, BuiltIns;
  };
  for (const TCase& c :
       {TCase{false, "/presets/a.sts", 0, 0}, TCase{true, "", 0, 1}, TCase{true, "/presets/a.sts", 1, 0}}) {
    // This is a copy, not a reference: the library's counters go on, and the differences below are
    // the calls of this case alone.
    const TStereoToolStandInState before = StandIn();
    const Ref<IConfigValues> config = CreateConfigValues();
    config->WriteOnOff(QStringLiteral("LoadPreset"), c.LoadPreset);
    config->WriteString(QStringLiteral("PresetFilename"), c.File);
    config->WriteString(QStringLiteral("PresetFileSettings"), QStringLiteral("AudioFM"));
    config->WriteInteger(QStringLiteral("BuiltInPreset"), 7);
    const auto plugin = NewPlugin<TStereoToolDSPPlugin>(config);
    plugin->Attach(channel, 0);
    plugin->Detach();
    // The second attach must not load the preset again, so the differences stay at 1 and settings
    // changed in the processor since the first attach are not overwritten.
    plugin->Attach(channel, 0);
    EXPECT_EQ(StandIn().PresetFilesLoaded - before.PresetFilesLoaded, c.Files) << c.File.toStdString();
    EXPECT_EQ(StandIn().BuiltInPresetsSet - before.BuiltInPresetsSet, c.BuiltIns);
    if (c.Files) {
      EXPECT_EQ(StandIn().PresetSettings, 10385);
    }
    if (c.BuiltIns) {
      EXPECT_EQ(StandIn().BuiltInPreset, 7);
    }
    plugin->Detach();
  }
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteOnOff(QStringLiteral("LoadPreset"), true);
  config->WriteString(QStringLiteral("PresetFilename"), QStringLiteral("/presets/broken.sts"));
  NewPlugin<TStereoToolDSPPlugin>(config)->Attach(channel, 0);
  // The entry is looked for only after the pending messages are handled, as it may not be in the
  // log before.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(
      LogLines().last().endsWith(QStringLiteral("Error loading Stereo Tool preset, returned false.")));
}

TEST_F(ExternalDSPTest, LV2EffectChangesTheToneByItsParameter) {
  const TAudioHandle channel = OpenTone();
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteString(QStringLiteral("Filename"), QString::fromLatin1(kAmplifierURI));
  config->WriteString(QStringLiteral("Param0"), QStringLiteral("-20"));
  const auto plugin = NewPlugin<TBassVSTPlugin>(config);
  // Before the effect is loaded, the caption is the configured name; once attached, it is the name
  // the plug-in gives itself.
  EXPECT_EQ(plugin->GetCaption(), QString::fromLatin1(kAmplifierURI));
  plugin->Attach(channel, 0);
  ASSERT_NE(plugin->GetHandle(), 0u);
  EXPECT_EQ(plugin->GetCaption(), QStringLiteral("Simple amplifier"));
  std::vector<float> peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.05f, 0.001f);  // -20 dB of 0.5
  EXPECT_NEAR(peaks[1], 0.025f, 0.001f);

  // 6.0206 dB is a factor of 2, so the left peak rises from 0.5 to 1.0. The change takes effect
  // while the plug-in is attached.
  plugin->SetParam(0, 6.0206f);
  peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 1.0f, 0.002f);
  // Saving while it runs writes the effect's values; they come back on the next start.
  const Ref<IConfigValues> saved = plugin->GetConfig();
  EXPECT_NEAR(saved->ReadFloat(QStringLiteral("Param0"), 0), 6.0206f, 1e-4);
  // The amplifier has one parameter, so nothing is written for a second and the default comes
  // back.
  EXPECT_EQ(saved->ReadString(QStringLiteral("Param1"), QStringLiteral("absent")), QStringLiteral("absent"));
  const auto restored = NewPlugin<TBassVSTPlugin>(saved);
  // The first plug-in has to leave the channel before the second attaches; with both on it, the
  // gain would apply twice and the peak would be 2.0.
  plugin->Detach();
  restored->Attach(channel, 0);
  EXPECT_NEAR(ReadPeaks(channel)[0], 1.0f, 0.002f);
}

// Plug-ins whose inputs and outputs differ in number run once, and every channel is processed:
// the mono-to-stereo splitter takes the mean of a stereo signal and gives it on both channels, the
// ring modulator (depth 0: twice its input) takes left as input and right as modulator and its
// mono output fills both channels; on one channel a plug-in's two inputs both take it and its two
// outputs are averaged onto it.
TEST_F(ExternalDSPTest, LV2PluginsWithMoreOrFewerOutputsThanInputsProcessEveryChannel) {
  // Frame is one input frame, and its length is the channel count of the run; Expected holds the
  // matching output frame.
  struct TCase {
    const char* URI;
    std::vector<float> Frame;
    std::vector<float> Expected;
  };
  // The splitter gives (0.5 + 0.25) / 2 = 0.375 on both channels, and 0.5 on a single channel as
  // the mean of two equal outputs. The ring modulator doubles its left input, 0.5 to 1.0, and on
  // one channel 0.25 to 0.5.
  const TCase cases[] = {{"http://plugin.org.uk/swh-plugins/split", {0.5f, 0.25f}, {0.375f, 0.375f}},
                         {"http://plugin.org.uk/swh-plugins/split", {0.5f}, {0.5f}},
                         {"http://plugin.org.uk/swh-plugins/ringmod_2i1o", {0.5f, 0.25f}, {1.0f, 1.0f}},
                         {"http://plugin.org.uk/swh-plugins/ringmod_2i1o", {0.25f}, {0.5f}}};
  for (const TCase& test : cases) {
    const int channels = int(test.Frame.size());
    TLV2Effect effect(QString::fromLatin1(test.URI), 44100, channels);
    // Two full blocks and 7 frames more make Process cross block borders and finish with a short
    // block.
    constexpr int kFrames = TLV2Effect::kBlockFrames * 2 + 7;
    std::vector<float> block;
    for (int f = 0; f < kFrames; ++f) block.insert(block.end(), test.Frame.begin(), test.Frame.end());
    effect.Process(block.data(), kFrames, channels);
    // The input is constant, so each frame must give the same result; a slip at a block border
    // would show at its frame number.
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < channels; ++c)
        ASSERT_FLOAT_EQ(block[std::size_t(f * channels + c)], test.Expected[std::size_t(c)])
            << test.URI << " on " << channels << " channels, frame " << f << ", channel " << c;
  }
}

TEST_F(ExternalDSPTest, LV2ParametersLoadUpToTheFirstEmptyValue) {
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteString(QStringLiteral("Param0"), QStringLiteral("1,5"));  // written where "," is the separator
  config->WriteString(QStringLiteral("Param1"), QStringLiteral("2"));
  // Param2 is missing, so loading stops there and Param3 is not reached: the count is 2.
  config->WriteString(QStringLiteral("Param3"), QStringLiteral("9"));
  EXPECT_EQ(NewPlugin<TBassVSTPlugin>(config)->GetParamCount(), 2);
  EXPECT_EQ(NewPlugin<TBassVSTPlugin>(config)->GetParam(0), 1.5f);
  // An empty first value ends the loading at once, although Param1 still holds "2".
  config->WriteString(QStringLiteral("Param0"), QString());
  EXPECT_EQ(NewPlugin<TBassVSTPlugin>(config)->GetParamCount(), 0);
  // More stored values than the effect has: the surplus is dropped at the next read-back.
  config->WriteString(QStringLiteral("Filename"), QString::fromLatin1(kAmplifierURI));
  // Param0 and Param1 are both filled now, which makes two stored values for an effect with one
  // parameter.
  config->WriteString(QStringLiteral("Param0"), QStringLiteral("-6"));
  const auto plugin = NewPlugin<TBassVSTPlugin>(config);
  plugin->Attach(OpenTone(), 0);
  // After attaching and detaching, the count has come down from 2 to the one parameter the
  // amplifier has.
  plugin->Detach();
  EXPECT_EQ(plugin->GetParamCount(), 1);
}

TEST_F(ExternalDSPTest, AMissingLV2PluginIsLoggedByTheList) {
  const Ref<IConfigValuesList> sections = CreateConfigValuesList();
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteString(QStringLiteral("Type"), QStringLiteral("VST"));
  config->WriteString(QStringLiteral("Filename"), QStringLiteral("urn:trevalon:no-such-plugin"));
  sections->Add(config);
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  // The list creates its plug-ins from the sections, choosing the class by "Type", so this test
  // goes through the list and not through NewPlugin.
  list->SetConfig(sections);
  const TAudioHandle channel = OpenTone();
  list->Attach(channel);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(LogLines().last().contains(QStringLiteral("BASS_VST_ChannelSetDSP: LV2 plugin")));
  // The tone still comes through at its own level: the plug-in that could not be loaded does not
  // silence or change the channel.
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);
  list->Detach();
}

TEST_F(ExternalDSPTest, WinampPluginsPassTheAudioAndSayWhyOnce) {
  const Ref<IConfigValues> config = CreateConfigValues();
  config->WriteString(QStringLiteral("Filename"), QStringLiteral("C:\\dsp\\effect.dll"));
  const auto plugin = NewPlugin<TBassWADSPPlugin>(config);
  // The caption shows only the part after the last backslash, although a backslash is no path
  // separator on Linux. The stored file name keeps the full path.
  EXPECT_EQ(plugin->GetCaption(), QStringLiteral("Winamp DSP Plugin (effect.dll)"));
  EXPECT_EQ(plugin->GetConfig()->ReadString(QStringLiteral("Filename")),
            QStringLiteral("C:\\dsp\\effect.dll"));
  const TAudioHandle channel = OpenTone();
  plugin->Attach(channel, 0);
  NewPlugin<TBassWADSPPlugin>(config)->Attach(channel, -3);
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The limit holds for both plug-ins together, so the second must not add an entry of its own. No
  // entry at all also passes.
  EXPECT_LE(LogLines().filter(QStringLiteral("cannot run on Linux")).size(), 1);
}

#ifdef TREVALON_ALLOCATION_COUNTER
TEST_F(ExternalDSPTest, ExternalProcessingAllocatesNothing) {
  const TAudioHandle channel = OpenTone();
  const auto processor = NewPlugin<TStereoToolDSPPlugin>();
  processor->Attach(channel, 0);
  TLV2Effect effect(QString::fromLatin1(kAmplifierURI), 44100, 2);
  // The splitter has one input and two outputs, so the handling of unequal numbers is measured as
  // well as the amplifier's plain case.
  TLV2Effect splitter(QStringLiteral("http://plugin.org.uk/swh-plugins/split"), 44100, 2);
  std::vector<float> block(2 * 4096, 0.25f);
  // Counting starts after the plug-ins, effects and block are set up, because their creation may
  // allocate; only the processing must not.
  TAllocationCounter counter;
  for (int i = 0; i < 100; ++i) {
    processor->ProcessData(block.data(), std::int64_t(block.size()) * 4);
    // The parameter runs from -5 to 4 and changes in each round, so setting it is held to the same
    // rule as processing.
    effect.SetParam(0, float(i % 10) - 5.0f);
    effect.Process(block.data(), 4096, 2);
    splitter.Process(block.data(), 4096, 2);
  }
  EXPECT_EQ(counter.Count(), 0);
}
#endif
