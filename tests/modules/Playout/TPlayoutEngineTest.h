#pragma once

#include "support/TestFolders.h"

#include "modules/Playout/TPlaybackControl.h"
#include "modules/Playout/TPlayoutInstance.h"
#include "Classes/Base/TClock.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBassNoAudioMixer;

// A playout instance (core, audio engine and playlist modules) whose players play on the no-audio
// output on the test clock: the test moves the clock and exactly that much audio is rendered, the
// syncs that fired are delivered, the update threads' check and the prebuffering run and every
// queue runs idle after each step. The output is kept, so a test can find where each item started.
class TPlayoutEngineTest : public TTempFolderTest {
public:
  static constexpr std::int64_t kRate = 44100;

  TPlayoutEngineTest();
  ~TPlayoutEngineTest() override;
  void SetUp() override;
  void TearDown() override;

  // Creates and initialises the instance; iConfigure writes its configuration first (category,
  // section, key, value through the instance's configuration).
  void StartPlayout(const std::function<void(IConfiguration&)>& iConfigure = {});
  void Play(int iMilliseconds, int iStep = 10);
  void Idle();
  TPlaybackControl& Control(int iIndex = 0);
  // An item playing the frame-index file of that length, with its Start Next at iStartNext (> 0).
  Ref<IPlaylistItem> IndexItem(const QString& iTitle, TTimeValue iSeconds, TTimeValue iStartNext = 0);
  // The output's left channel as frame indices of the index file (-1 for silence).
  std::int64_t OutputFrame(std::int64_t iFrame) const;
  // One item's audio in the output: the index file from its frame 0, from output frame Start on.
  struct TPlayed {
    std::int64_t Start;
    std::int64_t Frames;
  };
  // The first output frame that is not, on both channels, the sum of what iPlayed gives there (-1
  // when every frame is); on a mismatch the output goes to "<test>.actual.wav" in the working
  // folder for inspection.
  std::int64_t FirstMismatch(const std::vector<TPlayed>& iPlayed) const;
  std::int64_t RenderedFrames() const;
  QStringList LogLines();

  // Modules loaded after the core, audio engine and playlist modules.
  std::vector<const TInstanceObjectClass*> fMoreModuleClasses;
  TTestClock fClock{EncodeDateTime(2024, 1, 15, 11, 59, 50)};
  TClockScope fClockScope{fClock};
  Ref<TPlayoutInstance> fPlayout;
  std::unique_ptr<TRecordingObserver> fLog;

private:
  struct TCapture;
  std::unique_ptr<TCapture> fCapture;
  Ref<TBassNoAudioMixer> fNoAudio;
  std::uint32_t fCaptureDSP = 0;
};
