#include "TAudioEngineTest.h"

#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"
#include "modules/FileRecorder/TFileRecorderActions.h"
#include "modules/FileRecorder/TFileRecorderModule.h"
#include "modules/FileRecorder/TFileRecorderTask.h"
#include "modules/FileRecorder/TFileRecorderTaskConfig.h"
#include "modules/Audio/IFileEncoder.h"
#include "modules/Encoder/TEncoderModule.h"
#include "support/AudioFixtures.h"
#include "support/TNotRecordingDevice.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/InstanceTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct TProbe {
  QString Codec;
  int Channels = 0;
  double Seconds = -1;
};

// What ffprobe reads of a file's first audio stream.
TProbe Probe(const QString& iPath) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                          "stream=codec_name,channels:format=duration", "-of", "csv=p=0", iPath});
  EXPECT_TRUE(probe.waitForFinished(60000));
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  TProbe result;
  if (lines.size() != 2) return result;
  const QStringList stream = lines[0].trimmed().split(u',');
  result.Codec = stream.value(0);
  result.Channels = stream.value(1).toInt();
  result.Seconds = lines[1].trimmed().toDouble();
  return result;
}

// The peak of each channel of a file in dB, as ffmpeg measures it.
std::vector<double> ChannelPeaks(const QString& iPath) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-i", iPath, "-af", "astats=measure_overall=none", "-f", "null", "-"});
  EXPECT_TRUE(ffmpeg.waitForFinished(60000));
  std::vector<double> peaks;
  const QRegularExpression peak(QStringLiteral("Peak level dB: (-?[0-9.]+|-inf)"));
  for (auto match = peak.globalMatch(QString::fromUtf8(ffmpeg.readAllStandardError())); match.hasNext();)
    peaks.push_back(match.next().captured(1).toDouble());
  return peaks;
}

QByteArray Contents(const QString& iPath) {
  QFile file(iPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sound card input that is listed but cannot be opened.
class TUnopenableInput : public TUpdateObject, public TNotRecordingDevice, public virtual IBassRecordDevice {
public:
  using TUpdateObject::TUpdateObject;
  QString GetID() override { return QStringLiteral("UNOPENABLE"); }
  QString GetDisplayName() override { return GetID(); }
  QString GetSummary() override { return {}; }
  QString GetDeviceClass() override { return GetID(); }
  void Acquire() override { throw Exception(QStringLiteral("The input cannot be opened")); }
  TAudioHandle CreateClientStream(std::uint32_t) override { throw Exception(QStringLiteral("Not open")); }
  void FreeClientStream(TAudioHandle) override {}
};

}  // namespace

// An instance with the encoder and the file recorder: input 1 records the encoder's master, input
// 2 a sound card that is not there.
class FileRecorder : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    auto modules = TAudioEngineTest::InstanceModules();
    modules.push_back(&TEncoderModule::ClassInfo());
    modules.push_back(&TFileRecorderModule::ClassInfo());
    return modules;
  }
  TInstanceConfigParts InstanceConfigParts() override { return {icpAudio}; }
  void SetUp() override {
    TAudioEngineTest::SetUp();
    if (HasFatalFailure()) return;
    fInstance->GetRecordDevices()->Add(MakeRef<TUnopenableInput>(Ref<IInstanceData>(fInstance)));
    const Ref<IAudioDeviceConfig> devices = fInstance->GetDeviceConfig();
    devices->SetSingleAssignment(adtRecording, QStringLiteral("FileRecorder_Input1"), QStringLiteral("Encoder_Master"));
    devices->SetSingleAssignment(adtRecording, QStringLiteral("FileRecorder_Input2"), QStringLiteral("UNOPENABLE"));
    devices->UpdateDevices();
    ASSERT_EQ(devices->GetRecordDevice(QStringLiteral("FileRecorder_Input1"))->GetID(), "Encoder_Master");
    ASSERT_EQ(devices->GetRecordDevice(QStringLiteral("FileRecorder_Input2"))->GetID(), "UNOPENABLE");
    fTasks = GetModule<IFileRecorderModule>(Ref<IInstanceData>(fInstance), true)->GetTasks();
    ASSERT_TRUE(fTasks);
  }
  void TearDown() override {
    if (fTone) fTone->Stop();
    fTone = nullptr;
    fTasks = nullptr;
    TAudioEngineTest::TearDown();
  }

  // A configuration recording input 1 into iFilename in the format given.
  Ref<IFileRecorderTaskConfig> Config(const QString& iFilename, TEncoderFileFormat iFormat,
                                      const QString& iRecordingID = {}) {
    const auto config = MakeRef<TFileRecorderTaskConfig>(Ref<IInstanceData>(fInstance));
    config->SetFilename(iFilename);
    config->SetRecordingID(iRecordingID);
    config->SetEncoderSettingsOverride(true);
    config->GetEncoderSettings()->SetAudioFormat(iFormat);
    return config;
  }
  Ref<IFileRecorderTask> Start(const Ref<IFileRecorderTaskConfig>& iConfig) {
    const auto task = MakeRef<TFileRecorderTask>(Ref<IInstanceData>(fInstance), iConfig);
    fTasks->Add(task);
    return task;
  }
  // Plays a tone with distinct channels into the encoder's first input.
  void PlayTone(double iSeconds) {
    TAudioFixture tone;
    tone.Seconds = iSeconds + 1;
    tone.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):d=%1:s=%2");
    const QString file = AudioFixturePath(tone);
    ASSERT_FALSE(file.isEmpty());
    fTone = BuildSource(NewItem(iSeconds + 1), file, QStringLiteral("Encoder"));
    fTone->Start();
  }
  // The encoder ends on a thread of its own: waits (in steps of the queues) until the task is in
  // the state, or a minute has passed.
  bool WaitForState(const Ref<IFileRecorderTask>& iTask, TFileRecorderTaskState iState) {
    for (int i = 0; i < 6000; ++i) {
      if (!WaitUntilMessagesIdle()) return false;
      if (iTask->GetState() == iState) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  Ref<IFileRecorderTaskList> fTasks;
  Ref<IAudioSource> fTone;
};

// The start action (stored and loaded again) records the tone into a file named from the
// template's date in a folder it creates; the stop action with the recording ID finishes it and
// copies it. ffprobe reads the five seconds played, to one block of the output.
TEST_F(FileRecorder, TheStartActionRecordsUntilTheStopActionAndCopies) {
  const auto stored = MakeRef<TFileRecorderStartAction>(Ref<IInstanceData>(fInstance));
  const Ref<IFileRecorderTaskConfig> config = stored->GetTaskConfig();
  config->SetFilename(TempPath("rec/%Y/%M%D-news"));
  config->SetRecordingID("news");
  config->SetEncoderSettingsOverride(true);
  config->GetEncoderSettings()->SetAudioFormat(effFLAC);
  config->SetCopyFilename(TempPath("copies/news-%D.flac"));
  EXPECT_EQ(stored->GetCaption(), "Start recording (" + TempPath("rec/%Y/%M%D-news") + ")");
  const auto stop = MakeRef<TFileRecorderStopAction>(Ref<IInstanceData>(fInstance));
  stop->SetRecordingID("news");
  const Ref<IActionList> saved = CreateActionList(Ref<IInstanceData>(fInstance));
  saved->Add(Ref<IAction>(stored));
  saved->Add(Ref<IAction>(stop));
  const Ref<IActionList> actions = CreateActionList(Ref<IInstanceData>(fInstance));
  actions->LoadFromXML(CreateXMLDocFromXML(saved->GetXML())->GetDocumentElement());
  ASSERT_EQ(actions->GetCount(), 2);

  PlayTone(5);
  actions->GetItem(0)->Execute(0, 0);
  ASSERT_EQ(fTasks->GetCount(), 1);
  const Ref<IFileRecorderTask> task = fTasks->GetItem(0);
  ASSERT_EQ(task->GetState(), tsRecording);
  const QString file = TempPath("rec/2024/0115-news.flac");
  EXPECT_EQ(task->GetFilename(), file);
  // In steps no longer than the encoder's ring: the test clock runs faster than a program encodes.
  for (int second = 0; second < 5; ++second) {
    Play(1000);
    Supports<TFileRecorderTask>(task)->WaitForEncoder();
  }
  actions->GetItem(1)->Execute(0, 0);
  EXPECT_EQ(task->GetState(), tsFinished);
  EXPECT_NEAR(task->GetActualDuration(), 5.0, 0.1);

  const TProbe probe = Probe(file);
  EXPECT_EQ(probe.Codec, "flac");
  EXPECT_EQ(probe.Channels, 2);
  EXPECT_NEAR(probe.Seconds, 5.0, 0.1);
  // The tone: half scale on the left, a quarter on the right (6 dB less).
  const std::vector<double> peaks = ChannelPeaks(file);
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_NEAR(peaks[0], -6.0, 0.5);
  EXPECT_NEAR(peaks[1], -12.0, 0.5);
  EXPECT_EQ(Contents(TempPath("copies/news-15.flac")), Contents(file));
  EXPECT_TRUE(QDir(TempPath("copies")).entryList(QDir::Files | QDir::Hidden).size() == 1);
  const QString prefix = "Info:File Recorder: ";
  const QStringList log = LogLines();
  for (const QString& line : {prefix + "Started recording into " + file, prefix + "Stopped recording into " + file,
                              prefix + "Copied " + file + " to " + TempPath("copies/news-15.flac")})
    EXPECT_TRUE(log.contains(line)) << qPrintable(line) << '\n' << qPrintable(log.join('\n'));
}

// Stopping by ID stops exactly the tasks of that ID, and a finished task not again; "Clean Up"
// keeps the recording tasks in their order; "*" stops every task. A name with an extension keeps
// it whatever the format.
TEST_F(FileRecorder, TasksStopByIDAndCleanUpKeepsTheRecordingOnes) {
  const Ref<IFileRecorderTask> first = Start(Config(TempPath("a/first.wav"), effMP3, "morning"));
  const Ref<IFileRecorderTask> news = Start(Config(TempPath("a/news"), effWAV16, "news"));
  const Ref<IFileRecorderTask> second = Start(Config(TempPath("a/second"), effWAV16, "newsroom"));
  const Ref<IFileRecorderTaskConfig> failing = Config(TempPath("a/failed"), effWAV16, "news");
  failing->SetInputNumber(2);
  const Ref<IFileRecorderTask> failed = Start(failing);
  Play(1000);
  TRecordingObserver changes{Ref<IInstanceData>(fInstance)};
  news->AddObserver(changes.Handle());

  fTasks->StopByRecordingID("news");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(first->GetState(), tsRecording);
  EXPECT_EQ(news->GetState(), tsFinished);
  EXPECT_EQ(second->GetState(), tsRecording);
  EXPECT_EQ(failed->GetState(), tsError);
  EXPECT_EQ(changes.Messages().size(), 1u);
  fTasks->StopByRecordingID("news");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(changes.Messages().size(), 1u);

  fTasks->DeleteInactiveItems();
  ASSERT_EQ(fTasks->GetCount(), 2);
  EXPECT_EQ(fTasks->GetItem(0), first);
  EXPECT_EQ(fTasks->GetItem(1), second);
  fTasks->StopByRecordingID("*");
  EXPECT_EQ(first->GetState(), tsFinished);
  EXPECT_EQ(second->GetState(), tsFinished);
  EXPECT_EQ(first->GetFilename(), TempPath("a/first.wav"));
  EXPECT_EQ(Probe(first->GetFilename()).Codec, "mp3");
  EXPECT_EQ(news->GetFilename(), TempPath("a/news.wav"));
  EXPECT_NEAR(Probe(news->GetFilename()).Seconds, 1.0, 0.1);
}

// A recording whose encoder ends by itself (its duration reached, its program gone) finishes and
// is copied.
TEST_F(FileRecorder, ATaskWhoseEncoderEndsFinishesAndIsCopied) {
  struct TCase {
    const char* Name;
    TEncoderFileFormat Format;
    QString Command;
    int Duration;
    double Seconds;  // of the file; -1: not audio
  };
  const TCase cases[] = {{"limit", effWAV16, {}, 2, 2.0},
                         {"exit", effCustom, "dd of=$FILENAME bs=4096 count=8 status=none", 0, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IFileRecorderTaskConfig> config = Config(TempPath(QStringLiteral("ends/%1.out").arg(c.Name)), c.Format);
    config->GetEncoderSettings()->SetEncoderOptions(c.Command);
    config->SetDuration(c.Duration);
    config->SetCopyFilename(TempPath(QStringLiteral("ends/%1-copy.out").arg(c.Name)));
    const Ref<IFileRecorderTask> task = Start(config);
    ASSERT_EQ(task->GetState(), tsRecording);
    Play(3000);
    ASSERT_TRUE(WaitForState(task, tsFinished));
    const QByteArray written = Contents(task->GetFilename());
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(Contents(TempPath(QStringLiteral("ends/%1-copy.out").arg(c.Name))), written);
    if (c.Seconds > 0) {
      EXPECT_DOUBLE_EQ(task->GetActualDuration(), c.Seconds);
      EXPECT_NEAR(Probe(task->GetFilename()).Seconds, c.Seconds, 0.001);
    }
  }
}

// A task that cannot record is in its error state at once, with the error logged, and stays in
// the list; nothing is raised to its creator.
TEST_F(FileRecorder, ATaskThatCannotRecordIsInError) {
  struct TCase {
    const char* Name;
    int Input;
    TEncoderFileFormat Format;
    QString Command;
    QString Error;
  };
  const TCase cases[] = {{"input", 2, effWAV16, {}, "The input cannot be opened"},
                         {"program", 1, effCustom, "no-such-encoder-program $FILENAME", "Error starting encoder for "}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = TempPath(QStringLiteral("bad/%1.out").arg(c.Name));
    const Ref<IFileRecorderTaskConfig> config = Config(file, c.Format);
    config->SetInputNumber(c.Input);
    config->GetEncoderSettings()->SetEncoderOptions(c.Command);
    const auto action = MakeRef<TFileRecorderStartAction>(Ref<IInstanceData>(fInstance));
    action->GetTaskConfig()->Assign(config);
    EXPECT_NO_THROW(action->Execute(0, 0));
    const Ref<IFileRecorderTask> task = fTasks->GetItem(fTasks->GetCount() - 1);
    EXPECT_EQ(task->GetState(), tsError);
    EXPECT_EQ(task->GetActualDuration(), 0.0);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.last().startsWith("Error:File Recorder: Error recording to " + file + ": " + c.Error))
        << qPrintable(log.join('\n'));
  }
  EXPECT_EQ(fTasks->GetCount(), 2);
}
