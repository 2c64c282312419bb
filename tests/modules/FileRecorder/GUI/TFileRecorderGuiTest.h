#pragma once

#include "TAudioEngineTest.h"

#include "modules/FileRecorder/IFileRecorderTask.h"
#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"

#include <functional>

// An instance with the encoder and the file recorder as the program runs them: input 1 records
// the encoder's master, into which the test can play a tone with distinct channels.
class TFileRecorderGuiTest : public TAudioEngineTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override;
  TInstanceConfigParts InstanceConfigParts() override { return {icpAudio}; }
  void SetUp() override;
  void TearDown() override;

  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // A configuration recording input 1 into iFilename as 16-bit WAV.
  Ref<IFileRecorderTaskConfig> Config(const QString& iFilename, const QString& iRecordingID = {});
  Ref<IFileRecorderTask> Start(const Ref<IFileRecorderTaskConfig>& iConfig);
  // Half scale on the left (-6 dB), a quarter on the right, into the encoder's first input.
  void PlayTone(double iSeconds);
  void StopTone();
  // Plays in steps no longer than the encoder's ring, each written before the next.
  void Record(int iSeconds);
  // Delivers the queues (the windows' too) until iDone holds, or a minute has passed.
  bool WaitUntil(const std::function<bool()>& iDone);

  Ref<IFileRecorderTaskList> fTasks;
  Ref<IAudioSource> fTone;
};
