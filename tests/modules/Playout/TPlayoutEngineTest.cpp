/*
 * Runs a whole playout instance on a test clock and records what its mixer puts out. StartPlayout
 * has to come first: it configures and initialises the instance and hooks a capture callback into
 * the no-audio mixer. Play then moves the clock in small steps, renders each one and lets
 * messages, checks and prebuffering finish before the next. Tests compare the captured samples
 * with index files, whose sample values tell the frame they came from.
 */
#include "TPlayoutEngineTest.h"

#include "support/AudioFixtures.h"

#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Playout/GUI/TPlaylistModule.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TReadGuard.h"
#include "platform/audio/AudioLibrary.h"

#include <QDir>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Frames holds interleaved stereo samples, and Used counts samples, not frames: 10 rendered frames
// add 20.
struct TPlayoutEngineTest::TCapture {
  std::vector<float> Frames;
  std::size_t Used = 0;
};

// Out of line: TCapture is complete only here.
TPlayoutEngineTest::TPlayoutEngineTest() = default;
TPlayoutEngineTest::~TPlayoutEngineTest() = default;

void TPlayoutEngineTest::SetUp() {
  TTempFolderTest::SetUp();
  QDir().mkpath(TempPath("config"));
}

void TPlayoutEngineTest::TearDown() {
  Idle();
  fLog.reset();
  // The callback writes into fCapture, so it is removed while that buffer and the mixer still
  // exist. The checks let a test that did not call StartPlayout tear down as well.
  if (fNoAudio) AudioChannelRemoveDSP(fNoAudio->MixerChannel(), fCaptureDSP);
  fNoAudio = nullptr;
  if (fPlayout) fPlayout->Finalize();
  fPlayout = {};
  TTempFolderTest::TearDown();
}

void TPlayoutEngineTest::StartPlayout(const std::function<void(IConfiguration&)>& iConfigure) {
  TInstanceArguments arguments;
  arguments.RootFolder = TempPath();
  arguments.ModuleClasses = {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TPlaylistModule::ClassInfo()};
  arguments.ModuleClasses.insert(arguments.ModuleClasses.end(), fMoreModuleClasses.begin(), fMoreModuleClasses.end());
  fPlayout = TPlayoutInstance::Create(arguments);
  fLog = std::make_unique<TRecordingObserver>(Ref<IInstanceData>(fPlayout));
  // Attached before Initialize, so that log messages sent during initialisation are recorded too.
  fPlayout->GetLogger()->AddObserver(fLog->Handle());
  IConfiguration& config = *fPlayout->GetConfig();
  config.WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"), QStringLiteral("on"));
  // Runs after the default above, so a test can overwrite it, and before Initialize.
  if (iConfigure) iConfigure(config);
  fPlayout->Initialize();
  fPlayout->GetDeviceConfig()->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
  const Ref<TBassAudioModule> module = Supports<TBassAudioModule>(GetBassAudioModule(Ref<IInstanceData>(fPlayout)));
  fNoAudio = module->NoAudioMixer();
  fCapture = std::make_unique<TCapture>();
  // Room for 40 seconds of stereo: 44100 * 2 * 40 = 3528000 samples, zeroed so that unwritten
  // frames read as silence.
  fCapture->Frames.assign(std::size_t(kRate) * 2 * 40, 0.0f);
  const auto capture = [](TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels, void* iUser) {
    TCapture& room = *static_cast<TCapture*>(iUser);
    // Once the buffer is full the count falls to 0 and later audio is dropped, so RenderedFrames
    // stops at 40 seconds.
    const std::size_t count =
        std::min(std::size_t(iFrames) * std::size_t(iChannels), room.Frames.size() - room.Used);
    std::memcpy(room.Frames.data() + room.Used, ioFrames, count * sizeof(float));
    room.Used += count;
  };
  fCaptureDSP = AudioChannelSetDSP(fNoAudio->MixerChannel(), capture, fCapture.get(), -1000);
  fPlayout->InitializePlayout();
  Idle();
}

void TPlayoutEngineTest::Play(int iMilliseconds, int iStep) {
  // The last step is cut to fit: 25 ms in steps of 10 runs as 10, 10 and 5. iStep must be positive
  // or the loop does not end.
  for (int done = 0; done < iMilliseconds; done += iStep) {
    {
      // The clock moves before the step is rendered: the playlists' passes (and the handlers of
      // their sources) wait for the render, so that what they see of the clock has been heard,
      // as on a device, and an end or a marker is reacted to between two steps.
      std::vector<std::unique_ptr<TReadGuard>> playlists;
      for (int i = 0; i < fPlayout->GetPlaybackControlCount(); ++i)
        playlists.push_back(std::make_unique<TReadGuard>(Control(i)));
      fClock.Advance(std::min(iStep, iMilliseconds - done));
      fNoAudio->Pump();
    }
    // The read guards are released by now; waiting for idle while holding them could block on a
    // handler that needs a playlist's lock.
    AudioSyncPumpDrain();
    Idle();
    // The update threads' checks and the prebuffering run at every step, not whenever their
    // threads get to it: on a loaded machine the clock's steps outran the prebuffer thread, and the
    // next item, not yet prebuffered at its Start Next, started a step late.
    for (int i = 0; i < fPlayout->GetPlaybackControlCount(); ++i) {
      Control(i).CheckNow();
      Control(i).PrebufferNow();
    }
    // The checks and the prebuffering may have sent messages of their own, which are handled
    // before the clock moves again.
    Idle();
  }
}

void TPlayoutEngineTest::Idle() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
}

TPlaybackControl& TPlayoutEngineTest::Control(int iIndex) {
  // A cast of a reference throws std::bad_cast if the control is of another class, instead of
  // giving a null pointer.
  return dynamic_cast<TPlaybackControl&>(*fPlayout->GetPlaybackControl(iIndex));
}

Ref<IPlaylistItem> TPlayoutEngineTest::IndexItem(const QString& iTitle, TTimeValue iSeconds, TTimeValue iStartNext) {
  const Ref<IFilePlaylistItem> item =
      InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(fPlayout), QStringLiteral("File")));
  item->SetFilename(IndexWavPath(int(kRate), iSeconds));
  item->SetTitle(iTitle);
  item->SetDuration(iSeconds);
  if (iStartNext > 0) item->SetCuePosition(ptStartNext, iStartNext);
  return item;
}

std::int64_t TPlayoutEngineTest::RenderedFrames() const {
  return std::int64_t(fCapture->Used / 2);
}

std::int64_t TPlayoutEngineTest::OutputFrame(std::int64_t iFrame) const {
  // Reads the left sample only, at index iFrame * 2. Frames not rendered yet are still zero and so
  // give -1.
  const float left = fCapture->Frames[std::size_t(iFrame) * 2];
  return left == 0 ? -1 : IndexFrame(left);
}

std::int64_t TPlayoutEngineTest::FirstMismatch(const std::vector<TPlayed>& iPlayed) const {
  for (std::int64_t t = 0; t < RenderedFrames(); ++t) {
    float left = 0;
    // Overlapping items add up: with {0, 100} and {60, 100}, output frame 70 must be
    // IndexSample(70) + IndexSample(10).
    for (const TPlayed& played : iPlayed)
      if (t >= played.Start && t < played.Start + played.Frames) left += IndexSample(t - played.Start);
    // The comparison is exact, and the right channel has to be the left one negated, so a gain
    // change or swapped channels also count as a mismatch.
    if (fCapture->Frames[std::size_t(t) * 2] == left && fCapture->Frames[std::size_t(t) * 2 + 1] == -left)
      continue;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names of parameterised tests contain slashes, which would otherwise be taken as folders in
    // the path.
    WriteFloatWav(QStringLiteral("%1.%2.actual.wav")
                      .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))
                      .replace('/', '_'),
                  int(kRate), 2, fCapture->Frames.data(), RenderedFrames());
    return t;
  }
  return -1;
}

QStringList TPlayoutEngineTest::LogLines() {
  Idle();
  QStringList result;
  // Keeps the system log messages only, each as its category key, a colon and the text.
  for (const TRecordedMessage& message : fLog->Messages())
    if (message.MessageType == kLoggerSystemLogMessage)
      result.append(TEnum<TLogCategory>::ToKey(static_cast<TLogCategory>(message.Data[0].toUInt())) + ':' +
                    message.Data[1].toString());
  return result;
}
