/*
 * Sets up a playout with two controls of two players each and a remote whose output is recorded,
 * then lets tests feed that remote console frames and collect the results. Receive passes a frame
 * to the remote and waits for the messages to settle; the Take methods then turn player commands,
 * executed commands, announcements and written bytes into comparable texts. The player log is
 * shared between the controls and the fixture, so it is accessed under its mutex.
 */
#include "TSASRemoteTest.h"

#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IObservable.h"

TSASTestControl::TSASTestControl(const Ref<IInstanceData>& iInstance, int iIndex, int iPlayers,
                                 QStringList& ioLog, std::mutex& iMutex)
    : TStubPlaybackControl(iInstance), fIndex(iIndex) {
  TOwnedPlayerEvents events;
  // Log and mutex are captured by reference, so both must outlive the players; they belong to the
  // playout that owns the control.
  events.OnPlayerCommand = [&ioLog, &iMutex](IPlayerControl* iSender, TPlayerCommand iCommand) {
    std::lock_guard lock(iMutex);
    ioLog.append(iSender->GetCommandID() + ' ' + TEnum<TPlayerCommand>::ToKey(iCommand));
  };
  for (int i = 0; i < iPlayers; ++i) {
    fPlayers.push_back(new TSASTestPlayer(iInstance, iIndex, i, events));
    fPlayers.back()->AfterConstruction();
  }
}

TSASTestControl::~TSASTestControl() {
  for (TSASTestPlayer* player : fPlayers) player->Free();
}

Ref<IPlaylistPlayerControl> TSASTestControl::GetPlayer(int iIndex) {
  return Ref<IPlaylistPlayerControl>(fPlayers.at(std::size_t(iIndex)));
}

Ref<TSASTestPlayout> TSASTestPlayout::Create(const TInstanceArguments& iArguments) {
  Ref<TSASTestPlayout> instance(new TSASTestPlayout(iArguments));
  // Ends the hold of construction, as TInstanceData::Create does.
  instance->Release();
  for (int i = 0; i < 2; ++i)
    instance->Controls.push_back(MakeRef<TSASTestControl>(Ref<IInstanceData>(instance), i, 2,
                                                          instance->PlayerLog, instance->PlayerLogMutex));
  instance->Cartwall = MakeRef<TSASTestCartwall>(Ref<IInstanceData>(instance));
  return instance;
}

void TSASTestPlayout::Finalize() {
  // The controls and the cartwall were made with this instance, so their references go before the
  // base class finalizes it.
  Controls.clear();
  Cartwall = {};
  TInstanceData::Finalize();
}

QByteArray TRecordingSASRemote::TakeWritten() {
  std::lock_guard lock(fMutex);
  // Taking and emptying under one lock puts bytes written meanwhile into either this take or the
  // next, without loss.
  return std::exchange(fWritten, {});
}

QStringList TRecordingSASRemote::TakeWrittenItems() {
  QByteArray written = TakeWritten();
  QStringList items;
  // The first read hands over everything written and later ones nothing, which ends the loop. Lone
  // acknowledgement bytes and frames with a wrong checksum leave no item; command 34 with data 00
  // 01 becomes "34 00 01", the command decimal and the data hex.
  TSASConsole console(
      [&](const std::function<bool(const QByteArray&)>&) { return std::exchange(written, {}); },
      [](const QByteArray&) { return true; });
  for (std::optional<TSASConsole::TFrame> frame = console.NextFrame(); frame; frame = console.NextFrame())
    items.append(QString::number(frame->Command) +
                 (frame->Data.isEmpty() ? QString() : ' ' + HexBytes(frame->Data)));
  return items;
}

void TRecordingSASRemote::WriteData(const QByteArray& iBytes) {
  std::lock_guard lock(fMutex);
  fWritten.append(iBytes);
}

void TSASRemoteTest::SetUp() {
  TInstanceTest::SetUp();
  TInstanceArguments arguments;
  arguments.RootFolder = TempPath("playout");
  fPlayout = TSASTestPlayout::Create(arguments);
  fLog = std::make_unique<TRecordingObserver>(fPlayout);
  fPlayout->GetLogger()->AddObserver(fLog->Handle());
  fExecuted = std::make_unique<TRecordingObserver>(fPlayout);
  Supports<IObservable>(fPlayout->GetRemoteController())->AddObserver(fExecuted->Handle());
  // Made after the log and execution observers are attached, so that they also catch what its
  // creation causes.
  fRemote = MakeRef<TRecordingSASRemote>(Ref<IInstanceData>(fPlayout));
  fAnnounced = std::make_unique<TRecordingObserver>(fPlayout);
  fRemote->AddObserver(fAnnounced->Handle());
}

void TSASRemoteTest::TearDown() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // The remote stops and goes first, then the observers made with the playout, and the playout is
  // finalized last.
  fRemote->SetActive(false);
  fRemote = {};
  fAnnounced.reset();
  fExecuted.reset();
  fLog.reset();
  fPlayout->Finalize();
  fPlayout = {};
  TInstanceTest::TearDown();
}

void TSASRemoteTest::Receive(int iCommand, const QByteArray& iData) {
  // Lets messages of earlier steps arrive before the clearing, so that the announcements kept are
  // those of this frame. Player commands and executed commands are not cleared here and add up
  // until TakeEffects.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  fAnnounced->Clear();
  fRemote->ParseInput(TSASConsole::Frame(iCommand, iData));
  EXPECT_TRUE(WaitUntilMessagesIdle());
}

void TSASRemoteTest::Select(const QString& iSource, int iFader) {
  // The name is padded with spaces to 8 bytes and the fader number follows as one byte: "PLAY1"
  // gets three spaces. What the remote writes in response is discarded.
  Receive(8, iSource.toLatin1().leftJustified(8, ' ') + char(iFader));
  fRemote->TakeWritten();
}

// Groups the effects by kind, not by time: player commands, then EXECUTE, then POST. The
// announcements stay recorded, so a second call without a Receive between repeats the POST
// entries.
QStringList TSASRemoteTest::TakeEffects() {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  QStringList effects;
  {
    std::lock_guard lock(fPlayout->PlayerLogMutex);
    effects = std::exchange(fPlayout->PlayerLog, {});
  }
  for (const TRecordedMessage& message : fExecuted->Messages())
    if (message.MessageType == QLatin1String("EXECUTE"))
      effects.append("EXECUTE " + message.Data.value(0).toString());
  fExecuted->Clear();
  for (const TRecordedMessage& message : fAnnounced->Messages())
    if (message.MessageType == QLatin1String("REMOTE_COMMAND"))
      effects.append("POST " + message.Data.value(0).toString());
  return effects;
}

// Leaves the announcements in place until the next Receive clears them. Byte arrays are shown as
// hex because their bytes need not be readable text.
QStringList TSASRemoteTest::TakeAnnouncements(const QString& iType) {
  EXPECT_TRUE(WaitUntilMessagesIdle());
  QStringList result;
  for (const TRecordedMessage& message : fAnnounced->Messages()) {
    if (message.MessageType != iType) continue;
    QStringList parts{iType};
    for (const QVariant& value : message.Data)
      parts.append(value.typeId() == QMetaType::QByteArray ? HexBytes(value.toByteArray())
                                                           : value.toString());
    result.append(parts.join(u' '));
  }
  return result;
}
