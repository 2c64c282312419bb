#include "TStreamingTest.h"

#include "modules/Encoder/TAircheckEncoderConnection.h"
#include "support/AudioFixtures.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kSplitFrames = 60 * 44100;

// The interleaved stereo frames of a 32-bit float WAV file.
std::vector<float> ReadFloatFrames(const QString& iPath) {
  QFile file(iPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  const qsizetype chunk = data.indexOf("data");
  if (!data.startsWith("RIFF") || chunk < 0 || data.size() < chunk + 8) return {};
  const qsizetype bytes = std::min<qsizetype>(qFromLittleEndian<quint32>(data.constData() + chunk + 4),
                                              data.size() - chunk - 8);
  std::vector<float> samples(std::size_t(bytes) / sizeof(float));
  std::memcpy(samples.data(), data.constData() + chunk + 8, samples.size() * sizeof(float));
  return samples;
}

// The samples per channel of a file's first stream, as ffprobe counts them.
QString ProbeSamples(const QString& iPath) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=duration_ts", "-of", "csv=p=0", iPath});
  probe.waitForFinished(60000);
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

}  // namespace

// A split recording of a programme, rendered on the test clock for iMilliseconds after the
// connection's start; the connection's messages are handled at once or, with iMessagesLate, only
// after everything was rendered (a main thread busy elsewhere).
class TAircheckSplitTest : public TStreamingTest {
protected:
  static constexpr int kPlayedMilliseconds = 125'000;

  void Record(const QString& iSource, bool iMessagesLate) {
    fTone = BuildSource(NewItem(130.0), iSource, QStringLiteral("Encoder"));
    fTone->Start();
    Execute(QStringLiteral("ENCODER CONNECT"));
    const Ref<TAircheckEncoderConnection> aircheck = Supports<TAircheckEncoderConnection>(Connection(0));
    ASSERT_TRUE(aircheck);
    ASSERT_EQ(aircheck->GetState(), ecsConnected);
    {
      // Holding the connection's lock keeps its messages waiting.
      std::optional<TUpdateGuard> hold;
      if (iMessagesLate) hold.emplace(*aircheck);
      for (int played = 0; played < kPlayedMilliseconds; played += 10) {
        fClock.Advance(10);
        fNoAudio->Pump();
        // Half the encoder's ring at a time: it wakes its writer at a quarter.
        if (played % 2000 != 1990) continue;
        aircheck->WaitForEncoder();
        if (!iMessagesLate) {
          ASSERT_TRUE(WaitUntilMessagesIdle());
        }
      }
    }
    Execute(QStringLiteral("ENCODER DISCONNECT"));
  }
};

class AircheckSplit : public TAircheckSplitTest, public testing::WithParamInterface<bool> {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    WriteConnection(iConfig, 0, "Aircheck",
                    {{"Directory", TempPath("rec")}, {"SplitDuration", "1"}, {"AudioFormat", "WAV32"}});
  }
};

// Every frame played after the start is in exactly one file, in order, left and right in place;
// each file is named by the minute its audio starts, however late the messages are handled.
TEST_P(AircheckSplit, TheFilesHoldEveryFramePlayedAndAreNamedBySplitTime) {
  Record(IndexWavPath(int(kRate), 130.0), GetParam());
  if (HasFatalFailure()) return;
  const QStringList files = QDir(TempPath("rec")).entryList(QDir::Files, QDir::Name);
  // The test clock starts on 2024-01-15 at 12:00:00.
  ASSERT_EQ(files, (QStringList{"Aircheck-2024-01-15-12-00-00.wav", "Aircheck-2024-01-15-12-01-00.wav",
                                "Aircheck-2024-01-15-12-02-00.wav"}));
  std::vector<float> recorded;
  for (const QString& name : files) {
    const std::vector<float> samples = ReadFloatFrames(TempPath("rec/" + name));
    if (name != files.last()) {
      EXPECT_EQ(samples.size(), std::size_t(kSplitFrames) * 2) << qPrintable(name);
    }
    recorded.insert(recorded.end(), samples.begin(), samples.end());
  }
  ASSERT_EQ(recorded.size(), std::size_t(kPlayedMilliseconds) * kRate / 1000 * 2);
  // Silence until the source's first frame reaches the programme, then the source frame by frame.
  const std::size_t frames = recorded.size() / 2;
  std::size_t start = 0;
  while (start < frames && recorded[start * 2] == 0.0f && recorded[start * 2 + 1] == 0.0f) ++start;
  ASSERT_LT(start, std::size_t(kRate));
  const std::int64_t first = IndexFrame(recorded[start * 2]);
  std::size_t wrong = 0;
  for (std::size_t frame = start; frame < frames; ++frame) {
    const float left = IndexSample(first + std::int64_t(frame - start));
    wrong += recorded[frame * 2] != left || recorded[frame * 2 + 1] != -left ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0u) << "from source frame " << first << " at frame " << start;
  EXPECT_EQ(CountLog("Info:Encoding into " + TempPath("rec/Aircheck-2024-01-15-12-0")), 3)
      << qPrintable(LogLines().join('\n'));
}

class AircheckProgramSplit : public TAircheckSplitTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override {
    WriteConnection(iConfig, 0, "Aircheck",
                    {{"Directory", TempPath("rec")}, {"SplitDuration", "1"}, {"AudioFormat", "FLAC"}});
  }
};

// Through an encoder program: each file's program ends while the next one already takes the
// programme, and the files' samples add up to what was played.
TEST_F(AircheckProgramSplit, EachFileHasItsOwnProgramAndNoSampleIsLost) {
  TAudioFixture tone;
  tone.Seconds = 130;
  Record(AudioFixturePath(tone), true);
  if (HasFatalFailure()) return;
  const QStringList files = QDir(TempPath("rec")).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(files, (QStringList{"Aircheck-2024-01-15-12-00-00.flac", "Aircheck-2024-01-15-12-01-00.flac",
                                "Aircheck-2024-01-15-12-02-00.flac"}));
  QStringList samples;
  for (const QString& name : files) samples << ProbeSamples(TempPath("rec/" + name));
  EXPECT_EQ(samples, (QStringList{"2646000", "2646000", "220500"}));
}

INSTANTIATE_TEST_SUITE_P(MessagesHandled, AircheckSplit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& iInfo) { return iInfo.param ? "Late" : "AtOnce"; });
