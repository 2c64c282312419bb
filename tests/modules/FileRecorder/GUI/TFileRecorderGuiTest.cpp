/*
 * Sets up the recorder for the GUI tests and feeds it with a tone. SetUp routes the encoder's
 * master to the first recorder input and fetches the module's task list, which Start() fills and
 * Record() and TearDown() walk through or stop. Playback is advanced by Play(), while WaitUntil()
 * delivers messages and window events until a condition holds.
 */
#include "TFileRecorderGuiTest.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Encoder/TEncoderModule.h"
#include "modules/FileRecorder/GUI/TFileRecorderGUIModule.h"
#include "modules/FileRecorder/IFileRecorderModule.h"
#include "modules/FileRecorder/TFileRecorderTask.h"
#include "modules/FileRecorder/TFileRecorderTaskConfig.h"
#include "support/AudioFixtures.h"

#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IFileEncoder.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

std::vector<const TInstanceObjectClass*> TFileRecorderGuiTest::InstanceModules() {
  return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo(), &TEncoderModule::ClassInfo(),
          &TFileRecorderGUIModule::ClassInfo()};
}

void TFileRecorderGuiTest::SetUp() {
  TAudioEngineTest::SetUp();
  // A failed ASSERT in the base SetUp returns from that function alone, so it has to be checked
  // before the instance is used.
  if (HasFatalFailure()) return;
  const Ref<IAudioDeviceConfig> devices = fInstance->GetDeviceConfig();
  devices->SetSingleAssignment(adtRecording, QStringLiteral("FileRecorder_Input1"), QStringLiteral("Encoder_Master"));
  devices->UpdateDevices();
  fTasks = GetModule<IFileRecorderModule>(Instance(), true)->GetTasks();
  ASSERT_TRUE(fTasks);
}

// GoogleTest calls this even after a fatal failure in SetUp, hence the null checks. Tone, tasks
// and list reference are let go before the base class tears down.
void TFileRecorderGuiTest::TearDown() {
  StopTone();
  if (fTasks) fTasks->StopByRecordingID(QStringLiteral("*"));
  fTasks = nullptr;
  TAudioEngineTest::TearDown();
}

Ref<IFileRecorderTaskConfig> TFileRecorderGuiTest::Config(const QString& iFilename, const QString& iRecordingID) {
  const auto config = MakeRef<TFileRecorderTaskConfig>(Instance());
  config->SetFilename(iFilename);
  config->SetRecordingID(iRecordingID);
  config->SetEncoderSettingsOverride(true);
  config->GetEncoderSettings()->SetAudioFormat(effWAV16);
  return config;
}

Ref<IFileRecorderTask> TFileRecorderGuiTest::Start(const Ref<IFileRecorderTaskConfig>& iConfig) {
  const auto task = MakeRef<TFileRecorderTask>(Instance(), iConfig);
  fTasks->Add(task);
  return task;
}

void TFileRecorderGuiTest::PlayTone(double iSeconds) {
  TAudioFixture tone;
  // One second more than asked for, so that the tone does not run out within iSeconds: 5 gives a
  // tone of 6 seconds.
  tone.Seconds = iSeconds + 1;
  tone.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):d=%1:s=%2");
  const QString file = AudioFixturePath(tone);
  ASSERT_FALSE(file.isEmpty());
  fTone = BuildSource(NewItem(iSeconds + 1), file, QStringLiteral("Encoder"));
  fTone->Start();
}

void TFileRecorderGuiTest::StopTone() {
  if (fTone) fTone->Stop();
  fTone = nullptr;
}

void TFileRecorderGuiTest::Record(int iSeconds) {
  // Every task's encoder catches up after each second, so Record(5) makes five rounds of playing
  // and waiting instead of one long run.
  for (int second = 0; second < iSeconds; ++second) {
    Play(1000);
    for (int i = 0; i < fTasks->GetCount(); ++i)
      if (const auto task = Supports<TFileRecorderTask>(fTasks->GetItem(i))) task->WaitForEncoder();
  }
}

bool TFileRecorderGuiTest::WaitUntil(const std::function<bool()>& iDone) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    if (!WaitUntilMessagesIdle()) return false;
    QCoreApplication::processEvents();
    // The condition is tested before the deadline, so it gets at least one try and a last one
    // after a slow round.
    if (iDone()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(5);
  }
}
