/*
 * Takes a voice track recorder window through recordings without sound hardware or real time.
 * SetUp routes the devices to no-audio ones and subscribes an observer to the volume messages;
 * Open then builds the window for two items. From there StartRecording and Record advance the
 * clock in steps, and Deliver passes on messages and Qt events after each step.
 */
#include "TVTRecorderTest.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/VoiceTracking/GUI/TVTGUIModule.h"
#include "support/AudioFixtures.h"

#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

std::vector<const TInstanceObjectClass*> TVTRecorderTest::InstanceModules() {
  return {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TVTGUIModule::ClassInfo()};
}

void TVTRecorderTest::SetUp() {
  TAudioEngineTest::SetUp();
  // A fatal failure in the base class only leaves its own SetUp, so without this check the code
  // below would go on with an instance that may not exist.
  if (HasFatalFailure()) return;
  const Ref<IAudioDeviceConfig> devices = fInstance->GetDeviceConfig();
  // VT_Mic is assigned twice: here for playback and below for recording.
  for (const char* id : {"VT_PlayerA", "VT_PlayerB", "VT_Mic"})
    devices->SetSingleAssignment(adtPlayback, QString::fromLatin1(id), QStringLiteral("NOAUDIO"));
  devices->SetSingleAssignment(adtRecording, QStringLiteral("VT_Mic"), QStringLiteral("NOAUDIO"));
  devices->UpdateDevices();
  fVolumes = std::make_unique<TRecordingObserver>(Instance());
  fInstance->GetMessageDispatcher()->SubscribeToMessage(fVolumes->Handle(), QStringLiteral("VT_VOLUME"));
}

void TVTRecorderTest::TearDown() {
  // The window goes first, and what its end leaves in the queues is delivered while the observer
  // still exists.
  fForm.reset();
  Deliver();
  fVolumes.reset();
  TAudioEngineTest::TearDown();
}

Ref<IPlaylistItem> TVTRecorderTest::Item(const QString& iTitle, double iDuration,
                                         std::initializer_list<std::pair<TCuePositionType, double>> iMarkers) {
  TAudioFixture fixture;
  fixture.Seconds = iDuration;
  const QString audio = TempPath(QStringLiteral("song-%1.wav").arg(iDuration));
  // Items of equal duration share one file, such as song-20.wav, and QFile::copy fails when the
  // target exists.
  if (!QFile::exists(audio)) {
    EXPECT_TRUE(QFile::copy(AudioFixturePath(fixture), audio));
  }
  auto item = MakeRef<TFilePlaylistItem>(Instance());
  item->SetFilename(audio);
  item->SetTitle(iTitle);
  item->SetDuration(iDuration);
  for (const auto& [type, position] : iMarkers) item->SetCuePosition(type, position);
  return item;
}

TVTRecorderForm& TVTRecorderTest::Open(const Ref<IPlaylistItem>& iItemA, const Ref<IPlaylistItem>& iItemB) {
  fForm = std::make_unique<TVTRecorderForm>(nullptr, Instance(), iItemA, iItemB);
  fForm->timTimer->stop();
  fForm->timEnvelope->stop();
  fForm->show();
  Deliver();
  // Drops the volume messages caused by opening, so a test's first call returns only its own.
  VolumeMessages();
  return *fForm;
}

void TVTRecorderTest::StartRecording(TVTRecorderForm& ioForm) {
  Play(100);
  ioForm.DoAction(6);
  Deliver();
}

void TVTRecorderTest::Deliver() {
  // Handling a message can post an event and the other way round, so one round might leave
  // something behind.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void TVTRecorderTest::Record(int iMilliseconds) {
  // Time passes in whole steps: 300 gives three captures, and 250 would also play 300 ms.
  for (int done = 0; done < iMilliseconds; done += 100) {
    Play(100);
    Deliver();
    fForm->CaptureFaders();
  }
}

QStringList TVTRecorderTest::VolumeMessages() {
  Deliver();
  QStringList messages;
  for (const TRecordedMessage& message : fVolumes->Messages())
    messages << QStringLiteral("%1 %2 %3")
                    .arg(message.Data[0].toString())
                    .arg(message.Data[1].toDouble())
                    .arg(message.Data[2].toString());
  fVolumes->Clear();
  return messages;
}
