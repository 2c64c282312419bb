#include "TCartwallTest.h"

#include "support/AudioFixtures.h"

#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartPlayerControl.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Playout/ISourceControl.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

class CartPlayer : public TCartwallTest {
protected:
  // A cart of the item in the first free cell, loaded (or failed).
  Ref<ICartPlayerControl> AddCart(const Ref<IPlaylistItem>& iItem, const TCartwallItemOptions& iOptions = {}) {
    const Ref<TAudioCartwallItem> cart = MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), iItem);
    cart->SetOptions(iOptions);
    TPoint spot;
    EXPECT_TRUE(fPage->GetFirstFreeSpot({0, 0}, spot));
    cart->SetRect({spot.X, spot.Y, spot.X + 1, spot.Y + 1});
    fPage->GetItems()->Add(cart);
    const Ref<ICartPlayerControl> player = fPage->GetPlayerControlOfItem(cart);
    WaitLoaded(player);
    return player;
  }
  Ref<IPlaylistItem> FileItem(const QString& iFilename) {
    const Ref<IFilePlaylistItem> item =
        InterfaceCast<IFilePlaylistItem>(CreatePlaylistItem(Ref<IInstanceData>(fPlayout), QStringLiteral("File")));
    item->SetFilename(iFilename);
    return item;
  }
  // Brings the player into a state from stopped.
  void Reach(const Ref<ICartPlayerControl>& iPlayer, TPlayerState iState) {
    if (iState == psStopped) return;
    iPlayer->Play();
    if (iState == psPaused) iPlayer->Pause();
    if (iState == psFading) iPlayer->FadeOut();
    Idle();
    ASSERT_EQ(iPlayer->GetState(), iState);
  }
};

namespace {

// Audio in memory that counts the reads reaching its last byte: of a file that nothing plays, only a
// look at its tags reads there.
class TTailCountingData : public TMemoryFileData {
public:
  int Read(std::int64_t iOffset, void* oBuffer, int iCount) override {
    const std::int64_t size = GetSize();
    if (iCount > 0 && iOffset < size && iOffset + iCount >= size) ++TailReads;
    return TMemoryFileData::Read(iOffset, oBuffer, iCount);
  }
  std::atomic<int> TailReads{0};
};

}  // namespace

// A cart has a source of its file for each mode (on air, PFL, VT): the first reads the file's
// tags at its head and tail, the others take them over, and so does another cart of the same
// audio. Audio that changed since (grown by 128 bytes: an ID3v1 record) is read again.
TEST_F(CartPlayer, AFileIsProbedOnceForAllModesOfItsCarts) {
  StartCartwall();
  QFile wav(IndexWavPath(int(kRate), 1));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray bytes = wav.readAll();
  const Ref<TTailCountingData> data = MakeRef<TTailCountingData>();
  data->Append(bytes.constData(), int(bytes.size()));
  const auto cartOfData = [&] {
    const Ref<IFilePlaylistItem> item = InterfaceCast<IFilePlaylistItem>(FileItem(QStringLiteral("ram:jingle")));
    item->SetRAMFileData(data);
    const Ref<ICartPlayerControl> player = AddCart(item);
    EXPECT_EQ(player->GetState(), psStopped) << player->GetErrorMessage().toStdString();
    return player;
  };
  const Ref<ICartPlayerControl> first = cartOfData();
  EXPECT_EQ(data->TailReads, 1);
  // Each mode still has a source of its own.
  const Ref<ISourceControl> onAir = first->GetCurrentSourceControl();
  fEngine->SetOnAirMode(oamPFL);
  Idle();
  ASSERT_TRUE(first->GetCurrentSourceControl());
  EXPECT_NE(first->GetCurrentSourceControl()->GetSource(), onAir->GetSource());
  cartOfData();
  EXPECT_EQ(data->TailReads, 1);
  const QByteArray id3v1 = QByteArray("TAG").leftJustified(128, '\0');
  data->Append(id3v1.constData(), int(id3v1.size()));
  cartOfData();
  EXPECT_EQ(data->TailReads, 2);
}

// A file plays through the on-air source control from the frame it is started until its end,
// each channel sample-exactly, and the cart rests stopped again.
TEST_F(CartPlayer, PlaysAFileToItsEnd) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Jingle"), 1));
  ASSERT_EQ(player->GetState(), psStopped);
  TRecordingObserver observer{Ref<IInstanceData>(fPlayout)};
  player->AddObserver(observer.Handle());
  player->Play();
  Play(500);
  EXPECT_EQ(player->GetState(), psPlaying);
  Play(1000);
  EXPECT_EQ(player->GetState(), psStopped);
  EXPECT_EQ(FirstMismatch({{0, kRate}}), -1);
  Idle();
  std::vector<QString> announced;
  for (const TRecordedMessage& message : observer.Messages())
    if (message.MessageType != kCartPlayerControlChange && message.MessageType != QLatin1String("LEVELINFO_CHANGE"))
      announced.push_back(message.MessageType == kCartPlayerControlTriggers
                              ? message.MessageType + ':' + message.Data.value(1).toString()
                              : message.MessageType);
  // The warning comes at once: the item is shorter than the cartwall's 10 s.
  EXPECT_EQ(announced, (std::vector<QString>{QStringLiteral("CARTPLAYERCONTROL_TRIGGERS:0"),
                                             QStringLiteral("CARTPLAYERCONTROL_START"),
                                             QStringLiteral("CARTPLAYERCONTROL_EOFWARNING"),
                                             QStringLiteral("CARTPLAYERCONTROL_TRIGGERS:1"),
                                             QStringLiteral("CARTPLAYERCONTROL_STOP")}));
  player->RemoveObserver(observer.Handle());
}

// A file that cannot be decoded leaves the cart in error with the reason, logged once.
TEST_F(CartPlayer, ACorruptFileFails) {
  StartCartwall();
  const QString path = TempPath(QStringLiteral("broken.wav"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunkjunkjunk", 24));
  file.close();
  const Ref<ICartPlayerControl> player = AddCart(FileItem(path));
  EXPECT_EQ(player->GetState(), psError);
  EXPECT_FALSE(player->GetErrorMessage().isEmpty());
  player->Play();
  EXPECT_EQ(player->GetState(), psError);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Error:Error loading cart player 1: ") + player->GetErrorMessage()));
  // A cart read without an item fails the same way, saying so.
  const Ref<ICartPlayerControl> empty = AddCart(nullptr);
  EXPECT_EQ(empty->GetState(), psError);
  EXPECT_EQ(empty->GetErrorMessage(), QStringLiteral("The cart has no item"));
}

// A start that comes while the cart still loads does nothing and the log says why; the load counts
// as work in flight, so that whoever waits for the program to be idle (the self test before its
// commands) finds the cart loaded.
TEST_F(CartPlayer, AStartWhileTheCartLoadsIsLoggedAndTheLoadCountsAsWork) {
  StartCartwall();
  Ref<ICartPlayerControl> player;
  {
    // The cartwall's lock keeps the load thread from storing its result.
    TUpdateGuard guard(*fEngine);
    const Ref<TAudioCartwallItem> cart =
        MakeRef<TAudioCartwallItem>(Ref<IInstanceData>(fPlayout), IndexItem(QStringLiteral("Jingle"), 1));
    cart->SetRect({0, 0, 1, 1});
    fPage->GetItems()->Add(cart);
    player = fPage->GetPlayerControlOfItem(cart);
    player->Play();
    EXPECT_EQ(player->GetState(), psLoading);
  }
  Idle();
  EXPECT_EQ(player->GetState(), psStopped);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Warning:Cart 1 not started: it is still loading")))
      << LogLines().join(u'\n').toStdString();
}

// Every command word in every state a cart rests or plays in.
TEST_F(CartPlayer, CommandWordsInEachState) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Bed"), 30));
  ASSERT_EQ(player->GetState(), psStopped);
  const TPlayerState from[] = {psStopped, psPlaying, psPaused, psFading};
  struct TCase {
    const char* Command;
    TPlayerState To[4];
  };
  constexpr TPlayerState S = psStopped, P = psPlaying, Z = psPaused, F = psFading;
  const TCase cases[] = {
      {"CLICK", {P, S, P, S}},           {"START", {P, P, P, F}},           {"PAUSE", {S, Z, Z, Z}},
      {"STOP", {S, S, S, S}},            {"FADEOUT", {S, F, Z, F}},         {"START/PAUSE", {P, Z, P, Z}},
      {"PAUSE/STOP", {S, Z, S, Z}},      {"START/PAUSE/STOP", {P, Z, S, Z}}, {"START/STOP", {P, S, P, S}},
      {"START/FADEOUT", {P, F, P, F}},   {"RESET", {S, P, S, F}},           {"CLOSE", {S, P, Z, F}},
      {"SELECT", {S, P, Z, F}},          {"DESELECT", {S, P, Z, F}},        {"SELECT/DESELECT", {S, P, Z, F}},
      {"start", {S, P, Z, F}},           {"VOLUME", {S, P, Z, F}},
  };
  for (const TCase& test : cases)
    for (int state = 0; state < 4; ++state) {
      SCOPED_TRACE(std::string(test.Command) + " from " + TEnum<TPlayerState>::ToKey(from[state]).toStdString());
      Reach(player, from[state]);
      player->ExecuteCommand(QString::fromUtf8(test.Command));
      Idle();
      EXPECT_EQ(player->GetState(), test.To[state]);
      player->Stop();
    }
}

// The VOLUME forms, from the volume each starts at.
TEST_F(CartPlayer, VolumeForms) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Bed"), 1));
  struct TCase {
    float From;
    const char* Command;
    float To;
  };
  const TCase cases[] = {
      {0, "VOLUME 50%", -6.0206f},        {-6.0206f, "VOLUME +50%", 0},        {-20, "VOLUME 0%", -999},
      {0, "VOLUME -100%", -999},          {0, "VOLUME -3.5", -3.5f},           {0, "VOLUME  12", 12},
      {0, "VOLUME 1/2", -20},             {0, "VOLUME 1/2/dB", -30},           {0, "VOLUME 1/2/dB/-40/-20", -30},
      {0, "VOLUME 1/2/%/0/50", -12.0412f}, {0, "VOLUME 1/4/% and more", -12.0412f}, {-3, "VOLUME 3/0", -3},
      {-3, "VOLUME 3/0/dB", -3},          {-3, "VOLUME 50", 50},               {-3, "VOLUME 5O%", -3},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Command);
    player->SetVolume(test.From);
    player->ExecuteCommand(QString::fromUtf8(test.Command));
    EXPECT_NEAR(player->GetVolume(), test.To, 0.001);
  }
}

// Pausing, then stopping fires the stop triggers and announces the stop once (at the pause).
TEST_F(CartPlayer, PauseThenStopAnnouncesOneStop) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Bed"), 5));
  player->Play();
  TRecordingObserver observer{Ref<IInstanceData>(fPlayout)};
  player->AddObserver(observer.Handle());
  player->Pause();
  player->Stop();
  Idle();
  int stops = 0, triggers = 0;
  for (const TRecordedMessage& message : observer.Messages()) {
    stops += message.MessageType == kCartPlayerControlStop;
    triggers += message.MessageType == kCartPlayerControlTriggers;
  }
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(player->GetState(), psStopped);
  player->RemoveObserver(observer.Handle());
}

// A cart plays on the control of the cartwall's mode; off air it starts only with coAutoOnAir,
// which switches the cartwall on air; the loaded cart has its PFL and VT controls also while it
// rests, so its window shows their time.
TEST_F(CartPlayer, ModesAndTheirControls) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Bed"), 5));
  const Ref<ISourceControl> onAir = player->GetCurrentSourceControl();
  ASSERT_TRUE(onAir);
  for (const TCartwallOnAirMode mode : {oamPFL, oamVT}) {
    SCOPED_TRACE(TEnum<TCartwallOnAirMode>::ToKey(mode).toStdString());
    fEngine->SetOnAirMode(mode);
    // The mode change reaches the player as a message, which stops what plays.
    Idle();
    const Ref<ISourceControl> control = player->GetCurrentSourceControl();
    ASSERT_TRUE(control);
    EXPECT_NE(control, onAir);
    EXPECT_EQ(control->GetState(), scsStopped);
    player->Play();
    EXPECT_EQ(control->GetState(), scsPlaying);
    EXPECT_FALSE(control->GetOptions().Contains(scoLogging));
    player->Stop();
    EXPECT_EQ(player->GetCurrentSourceControl(), control);
    EXPECT_EQ(control->GetState(), scsStopped);
  }
  // Voice tracking is left only by force.
  fEngine->SetOnAirModeEx(oamOffAir, true);
  Idle();
  player->Play();
  EXPECT_EQ(player->GetState(), psStopped);
  fEngine->SetOptions({coAutoOnAir, coLogging});
  player->Play();
  EXPECT_EQ(fEngine->GetOnAirMode(), oamOnAir);
  EXPECT_EQ(player->GetState(), psPlaying);
  Idle();
  // The switch from off air does not stop the cart it started; a switch away from on air does.
  EXPECT_EQ(player->GetState(), psPlaying);
  EXPECT_TRUE(onAir->GetOptions().Contains(scoLogging));
  fEngine->SetOnAirMode(oamPFL);
  Idle();
  EXPECT_EQ(player->GetState(), psStopped);
}

// A looping cart that exits its loop on a click plays on to its end and stops there.
TEST_F(CartPlayer, AClickEndsTheLoop) {
  StartCartwall();
  const Ref<ICartPlayerControl> player = AddCart(IndexItem(QStringLiteral("Loop"), 3), {cioLoop, cioExitLoop});
  player->Play();
  Play(4000);
  EXPECT_EQ(player->GetState(), psPlaying);
  player->Click();
  EXPECT_EQ(player->GetState(), psPlaying);
  // The source decodes ahead of the output and may have begun its next turn of the loop: it plays
  // that to the end, and no further (2 s of this turn and at most one more of 3 s).
  Play(7000);
  EXPECT_EQ(player->GetState(), psStopped);
}
