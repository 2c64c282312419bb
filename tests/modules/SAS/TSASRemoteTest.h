#pragma once

#include "TFakePlayer.h"
#include "TSASConsole.h"

#include "Actions/TStubPlaybackControl.h"
#include "Classes/Instance/TInstanceTest.h"

#include "modules/SAS/TBaseSASRemote.h"

#include <QStringList>

#include <mutex>
#include <vector>

// A player of the fake playout whose messages the test sends.
class TSASTestPlayer : public TFakePlayerControl {
public:
  using TFakePlayerControl::TFakePlayerControl;
  void Announce(const QString& iType, const QVariantList& iData) { SendMessageWithData(iType, iData); }
};

// The cartwall of the fake playout: the test announces its mode changes.
class TSASTestCartwall : public TUpdateObject {
public:
  using TUpdateObject::TUpdateObject;
  void Announce(const QString& iType, const QVariantList& iData) { SendMessageWithData(iType, iData); }
};

// A playlist with players that log the commands they get ("PLAYER 1-2 PauseStop").
class TSASTestControl : public TStubPlaybackControl {
public:
  TSASTestControl(const Ref<IInstanceData>& iInstance, int iIndex, int iPlayers, QStringList& ioLog,
                  std::mutex& iMutex);
  ~TSASTestControl() override;
  int GetIndex() override { return fIndex; }
  int GetPlayerCount() override { return int(fPlayers.size()); }
  Ref<IPlaylistPlayerControl> GetPlayer(int iIndex) override;
  TSASTestPlayer& Player(int iIndex) { return *fPlayers.at(std::size_t(iIndex)); }

private:
  const int fIndex;
  std::vector<TSASTestPlayer*> fPlayers;
};

// A playout of two playlists with two players each and a cartwall.
class TSASTestPlayout : public TStubPlayoutInstance {
public:
  static Ref<TSASTestPlayout> Create(const TInstanceArguments& iArguments);
  TPlayoutConfig GetPlayoutConfig() override { return {2, {2, 2}, 0}; }
  int GetPlaybackControlCount() override { return int(Controls.size()); }
  Ref<IPlaybackControl> GetPlaybackControl(int iIndex) override { return Controls.at(std::size_t(iIndex)); }
  Ref<IUpdateObject> GetCartwallControl() override { return Cartwall; }
  void Finalize() override;

  std::vector<Ref<TSASTestControl>> Controls;
  Ref<TSASTestCartwall> Cartwall;
  std::mutex PlayerLogMutex;
  QStringList PlayerLog;

private:
  explicit TSASTestPlayout(const TInstanceArguments& iArguments) : TStubPlayoutInstance(iArguments) {}
};

// A SAS remote without a transport: what it writes is kept, voice tracking is switched by the test.
class TRecordingSASRemote : public TBaseSASRemote {
public:
  using TBaseSASRemote::InitializeConsole;
  using TBaseSASRemote::ParseInput;
  using TBaseSASRemote::TBaseSASRemote;

  // Everything written since the last call.
  QByteArray TakeWritten();
  // The frames written since the last call, as the console reads them ("07 50 4C ..." per frame,
  // acknowledgement bytes as "ACK"/"NAK").
  QStringList TakeWrittenItems();
  bool VoiceTracking = false;

protected:
  void WriteData(const QByteArray& iBytes) override;
  bool VoiceTrackingStarted() const override { return VoiceTracking; }

private:
  std::mutex fMutex;
  QByteArray fWritten;
};

// The SAS remote in the fake playout on the test clock, with the commands it ran (through the
// remote controller and posted), the players' commands and its own announcements recorded.
class TSASRemoteTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Hands the console's frame to the remote; the queues are idle afterwards. The announcements
  // recorded so far are dropped first.
  void Receive(int iCommand, const QByteArray& iData);
  // The console puts the source on the fader.
  void Select(const QString& iSource, int iFader);
  // What happened since the last call: player commands, "EXECUTE <text>", "POST <text>".
  QStringList TakeEffects();
  // The remote's announcements of that type since the last Receive, "SAS_COMMAND 4 07 02" (data in
  // hex).
  QStringList TakeAnnouncements(const QString& iType);

  Ref<TSASTestPlayout> fPlayout;
  Ref<TRecordingSASRemote> fRemote;
  std::unique_ptr<TRecordingObserver> fExecuted;
  std::unique_ptr<TRecordingObserver> fAnnounced;
};
