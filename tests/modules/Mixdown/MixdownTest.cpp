#include "MixdownFiles.h"
#include "TAudioEngineTest.h"

#include "modules/Mixdown/PlaylistMixdown.h"
#include "modules/Mixdown/TMixdownModule.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "modules/Core/TCoreModule.h"
#include "support/AudioFixtures.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "platform/audio/AudioLibrary.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <vector>


// Playlists rendered by the scripts' mixdown procedures, read back from the files.
class Mixdown : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TMixdownModule::ClassInfo()};
  }
  void SetUp() override {
    TAudioEngineTest::SetUp();
    fPlaylist = CreatePlaylist(Ref<IInstanceData>(fInstance));
  }

  // An item of the file, as long as the file decodes (or iDuration when given).
  Ref<TFilePlaylistItem> AddFile(const QString& iPath, const QString& iTitle, double iDuration = -1) {
    const auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iPath);
    item->SetTitle(iTitle);
    item->SetDuration(iDuration >= 0 ? iDuration : double(Decode(iPath).FrameCount()) / double(kRate));
    fPlaylist->Add(Ref<IInterface>(item));
    return item;
  }
  // A float WAV whose every frame holds iLeft and iRight.
  QString ConstantWav(const QString& iName, float iLeft, float iRight, double iSeconds) {
    const auto frames = std::int64_t(iSeconds * kRate);
    std::vector<float> samples;
    for (std::int64_t frame = 0; frame < frames; ++frame) samples.insert(samples.end(), {iLeft, iRight});
    const QString path = TempPath(iName);
    EXPECT_TRUE(WriteFloatWav(path, int(kRate), 2, samples.data(), frames));
    return path;
  }
  // Runs the script text with the test's playlist as CurrentPlaylist and "$dir" as the temporary
  // folder; the error it raised, if any.
  QString RunScript(const QString& iText) {
    TTrevalonScript script{Ref<IInstanceData>(fInstance), Ref<IInterface>(fPlaylist)};
    script.Script() = QString(iText).replace(QStringLiteral("$dir"), TempPath()).split(u'\n');
    try {
      script.Compile();
      script.Execute();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  Ref<IPlaylist> fPlaylist;
};

// Three index files, the second overlapping the first from its Start Next point on, with an item
// that cannot be cued between them: the file holds the time line frame for frame, left and right,
// whether the next item decodes ahead on another core or, the mix kept to one core, not at all;
// the item left out is logged after the warning line.
TEST_F(Mixdown, AScriptRendersTheTimelineFrameForFrame) {
  const auto a = AddFile(IndexWavPath(kRate, 4.0), QStringLiteral("A"));
  a->SetCuePosition(ptStartNext, 3.0);
  const Ref<IPlaylistItem> command = CreateCommandPlaylistItem(Ref<IInstanceData>(fInstance));
  command->SetTitle(QStringLiteral("not for the mix"));
  fPlaylist->Add(Ref<IInterface>(command));
  const auto b = AddFile(IndexWavPath(kRate, 3.0), QStringLiteral("B"));
  b->SetCuePosition(ptCueIn, 0.5);
  const auto c = AddFile(IndexWavPath(kRate, 2.0), QStringLiteral("C"));

  QStringList left;
  const Ref<IMultiPlaylist> timeline =
      MixdownTimeline(Ref<IInstanceData>(fInstance), CollectMixdownItems(Ref<IInstanceData>(fInstance), fPlaylist, left));
  EXPECT_DOUBLE_EQ(timeline->GetDuration(), 7.5);
  cpu_set_t everyCore;
  ASSERT_EQ(sched_getaffinity(0, sizeof everyCore, &everyCore), 0);
  for (const bool oneCore : {false, true}) {
    SCOPED_TRACE(oneCore ? "one core" : "every core");
    if (oneCore) {
      cpu_set_t first;
      CPU_ZERO(&first);
      for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &everyCore)) {
          CPU_SET(core, &first);
          break;
        }
      ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);
    }
    const QString error = RunScript(QStringLiteral(
        "begin MixdownPlaylist(CurrentPlaylist, '$dir/mix.wav', effWAV32, 128, esmStereo); end."));
    sched_setaffinity(0, sizeof everyCore, &everyCore);
    ASSERT_EQ(error, QString());

    // A sounds from 0 to 4, B from 3 to 5.5 (its Cue In on A's Start Next), C from 5.5 to 7.5.
    struct TEntry {
      double Offset, From, To;
    };
    const TEntry entries[] = {{0.0, 0.0, 4.0}, {2.5, 3.0, 5.5}, {5.5, 5.5, 7.5}};
    const TDecodedFile mix = Decode(TempPath(QStringLiteral("mix.wav")));
    ASSERT_EQ(mix.Channels, 2);
    ASSERT_EQ(mix.FrameCount(), std::int64_t(7.5 * kRate));
    for (std::int64_t frame = 0; frame < mix.FrameCount(); ++frame) {
      float expected = 0;
      for (const TEntry& entry : entries)
        if (frame >= std::llround(entry.From * kRate) && frame < std::llround(entry.To * kRate))
          expected += IndexSample(frame - std::llround(entry.Offset * kRate));
      if (mix.Samples[std::size_t(frame) * 2] != expected ||
          mix.Samples[std::size_t(frame) * 2 + 1] != -expected) {
        ADD_FAILURE() << "frame " << frame << " holds " << mix.Samples[std::size_t(frame) * 2] << " / "
                      << mix.Samples[std::size_t(frame) * 2 + 1] << ", expected " << expected;
        break;
      }
    }
  }
  const QStringList lines = LogLines();
  const qsizetype warning =
      lines.indexOf(QStringLiteral("Warning:The following items cannot be mixed down and will be ignored:"));
  ASSERT_GE(warning, 0) << lines.join(u'\n').toStdString();
  ASSERT_LT(warning + 1, lines.size());
  EXPECT_EQ(lines[warning + 1], QStringLiteral("Warning:") + command->GetSummary());
}

// Channel modes and formats: a mono mix is one channel of the two channels' mean, the stereo modes
// keep left and right; a name without extension gets the format's; MixdownPlaylistEx mixes at its
// own rate.
TEST_F(Mixdown, ModesFormatsAndRatesShapeTheFile) {
  AddFile(ConstantWav(QStringLiteral("two.wav"), 0.25f, 0.5f, 1.5), QStringLiteral("constant"));
  struct TCase {
    QString Call;
    QString File;
    QString Probed;
    int Rate;
    std::vector<float> Frame;  // empty: not compared
  };
  const TCase cases[] = {
      {"MixdownPlaylist(CurrentPlaylist, '$dir/mono.wav', effWAV32, 128, esmMono)", "mono.wav", "pcm_f32le,1",
       44100, {0.375f}},
      {"MixdownPlaylist(CurrentPlaylist, '$dir/dual.wav', effWAV32, 128, esmDualMono)", "dual.wav", "pcm_f32le,2",
       44100, {0.25f, 0.5f}},
      {"MixdownPlaylist(CurrentPlaylist, '$dir/lr16', effWAV16, 128, esmLRStereo)", "lr16.wav", "pcm_s16le,2",
       44100, {0.25f, 0.5f}},
      {"MixdownPlaylist(CurrentPlaylist, '$dir/lr', effMP3, 128, esmLRStereo)", "lr.mp3", "mp3,2", 44100, {}},
      {"MixdownPlaylist(CurrentPlaylist, '$dir/m.mp3', effMP3, 64, esmMono)", "m.mp3", "mp3,1", 44100, {}},
      {"MixdownPlaylistEx(CurrentPlaylist, '$dir/ex.wav', effWAV32, 0, esmStereo, 48000, '', [0..255])", "ex.wav",
       "pcm_f32le,2", 48000, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Call.toStdString());
    ASSERT_EQ(RunScript(QStringLiteral("begin ") + c.Call + QStringLiteral("; end.")), QString());
    const QString path = TempPath(c.File);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(Probe(path), c.Probed);
    if (c.Probed.startsWith(QStringLiteral("mp3"))) continue;
    const TDecodedFile mix = Decode(path);
    EXPECT_EQ(mix.Rate, c.Rate);
    EXPECT_EQ(mix.FrameCount(), std::int64_t(1.5 * c.Rate));
    for (std::int64_t frame = 0; !c.Frame.empty() && frame < mix.FrameCount(); ++frame)
      for (std::size_t channel = 0; channel < c.Frame.size(); ++channel)
        if (mix.Samples[std::size_t(frame) * c.Frame.size() + channel] != c.Frame[channel]) {
          ADD_FAILURE() << "frame " << frame << " channel " << channel << " holds "
                        << mix.Samples[std::size_t(frame) * c.Frame.size() + channel];
          frame = mix.FrameCount();
          break;
        }
  }
}

// An item whose file cannot be decoded sounds as silence of its length, with a warning; the items
// around it keep their places.
TEST_F(Mixdown, AnItemThatCannotBeDecodedIsSilence) {
  AddFile(ConstantWav(QStringLiteral("one.wav"), 0.25f, 0.5f, 1.0), QStringLiteral("one"));
  WriteTempFile(QStringLiteral("text.wav"), QByteArray("this is not audio, though its name says so\n").repeated(50));
  AddFile(TempPath(QStringLiteral("text.wav")), QStringLiteral("text"), 2.0);
  AddFile(ConstantWav(QStringLiteral("two.wav"), -0.25f, 0.125f, 1.0), QStringLiteral("two"));
  ASSERT_EQ(RunScript(QStringLiteral(
                "begin MixdownPlaylist(CurrentPlaylist, '$dir/gap.wav', effWAV32, 128, esmStereo); end.")),
            QString());
  const TDecodedFile mix = Decode(TempPath(QStringLiteral("gap.wav")));
  ASSERT_EQ(mix.FrameCount(), 4 * kRate);
  struct TCase {
    std::int64_t Frame;
    float Left, Right;
  };
  for (const TCase& c : {TCase{0, 0.25f, 0.5f}, TCase{kRate - 1, 0.25f, 0.5f}, TCase{kRate, 0, 0},
                         TCase{3 * kRate - 1, 0, 0}, TCase{3 * kRate, -0.25f, 0.125f},
                         TCase{4 * kRate - 1, -0.25f, 0.125f}}) {
    EXPECT_EQ(mix.Samples[std::size_t(c.Frame) * 2], c.Left) << c.Frame;
    EXPECT_EQ(mix.Samples[std::size_t(c.Frame) * 2 + 1], c.Right) << c.Frame;
  }
  bool warned = false;
  for (const QString& line : LogLines())
    warned = warned || (line.startsWith(QStringLiteral("Warning:Error opening item \"")) &&
                        line.endsWith(QStringLiteral("Playing silence instead.")));
  EXPECT_TRUE(warned);
}

// What cannot be mixed down raises through the script with a text that says why; an encoder that
// stops before the end of the mix is an error, not a short file.
TEST_F(Mixdown, FailuresRaiseThroughTheScript) {
  AddFile(ConstantWav(QStringLiteral("one.wav"), 0.25f, 0.5f, 6.0), QStringLiteral("one"));
  const Ref<IPlaylist> onlyCommands = CreatePlaylist(Ref<IInstanceData>(fInstance));
  onlyCommands->Add(Ref<IInterface>(CreateCommandPlaylistItem(Ref<IInstanceData>(fInstance))));
  struct TCase {
    QString Call;
    QString Error;
  };
  const TCase cases[] = {
      {"MixdownPlaylistEx(CurrentPlaylist, '$dir/r.wav', effWAV16, 0, esmStereo, 0, '', [0])",
       "Error creating BASS mixer channel: "},
      {"MixdownPlaylist(CurrentPlaylist, '$dir/no/such/folder/x.wav', effWAV16, 0, esmStereo)",
       "Error starting encoder for "},
      {"MixdownPlaylistEx(CurrentPlaylist, '$dir/head', effCustom, 0, esmStereo, 44100, 'head -c 1000', [0])",
       "the encoder stopped before the end"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Call.toStdString());
    EXPECT_TRUE(RunScript(QStringLiteral("begin ") + c.Call + QStringLiteral("; end.")).contains(c.Error));
  }
  fPlaylist = onlyCommands;
  EXPECT_TRUE(RunScript(QStringLiteral("begin MixdownPlaylist(CurrentPlaylist, '$dir/e.wav', effWAV16, 0, "
                                       "esmStereo); end."))
                  .contains(QStringLiteral("Playlist must not be empty.")));
}
