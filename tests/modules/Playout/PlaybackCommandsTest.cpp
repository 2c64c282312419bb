#include "TPlaybackControlTest.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileLimits.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TPlayablePlaylistItem.h"
#include "Classes/Instance/IRemoteController.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

class PlaybackCommands : public TPlaybackControlTest {
public:
  // Sends the text as a remote would and waits until it is carried out.
  void Execute(const QString& iText) {
    fInstance->GetRemoteController()->ExecuteCommand(iText);
    Idle();
  }
  // The system log's lines once one of them holds iText; those there after a minute without.
  QStringList WaitForLogLine(const QString& iText) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    QStringList lines = LogLines();
    while (lines.filter(iText).isEmpty() && std::chrono::steady_clock::now() < bound) {
      std::this_thread::yield();
      lines = LogLines();
    }
    return lines;
  }
  QString SavePlaylistFile(const QString& iName, const QStringList& iTitles) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Ref<IInstanceData>(fInstance));
    for (const QString& title : iTitles) playlist->Add(Music(title));
    const QString filename = TempPath(iName);
    SavePlaylistToFile(Ref<IInstanceData>(fInstance), playlist, filename);
    return filename;
  }
};

// The edge cases of the playlist's text commands, each from a fresh control with the items A, B,
// C in assist mode (players 1 and 2 hold A and B after auto-load).
TEST_F(PlaybackCommands, TheCommandsOfAPlaylist) {
  struct TCase {
    const char* Name;
    std::function<void(PlaybackCommands&)> Arrange;
    QString Text;
    std::function<void(PlaybackCommands&)> Check;
  };
  const auto automation = [](PlaybackCommands& t) { t.fControl->SetAutomation(true); };
  const TCase cases[] = {
      {"AUTOMATION n ON switches the n-th playlist only", {}, "AUTOMATION 1 ON",
       [](PlaybackCommands& t) { EXPECT_TRUE(t.fControl->GetAutomation()); }},
      {"another playlist's number does nothing", {}, "AUTOMATION 2 ON",
       [](PlaybackCommands& t) { EXPECT_FALSE(t.fControl->GetAutomation()); }},
      {"ON/OFF toggles", automation, "AUTOMATION 1 ON/OFF",
       [](PlaybackCommands& t) { EXPECT_FALSE(t.fControl->GetAutomation()); }},
      {"an unknown argument does nothing", automation, "AUTOMATION 1 PAUSE",
       [](PlaybackCommands& t) {
         EXPECT_TRUE(t.fControl->GetAutomation());
         EXPECT_FALSE(t.fControl->GetAutomationPlaying());
       }},
      {"AUTOMATION n PLAY starts the first item", automation, "AUTOMATION 1 PLAY",
       [](PlaybackCommands& t) { EXPECT_EQ(t.StateOf("A"), pisPlaying); }},
      {"NEXT in assist mode starts the loaded player of the first item", {}, "PLAYLIST 1 NEXT",
       [](PlaybackCommands& t) {
         EXPECT_EQ(t.PlayerState(0), psPlaying);
         EXPECT_EQ(t.PlayerState(1), psLoaded);
       }},
      {"NEXT in automation mode does nothing", automation, "PLAYLIST 1 NEXT",
       [](PlaybackCommands& t) { EXPECT_NE(t.PlayerState(0), psPlaying); }},
      {"SWAP exchanges the items of two idle players", {}, "PLAYLIST 1 SWAP 1 2",
       [](PlaybackCommands& t) {
         EXPECT_EQ(t.PlayerItem(0), "B");
         EXPECT_EQ(t.PlayerItem(1), "A");
       }},
      {"SWAP beyond the players does nothing", {}, "PLAYLIST 1 SWAP 1 5",
       [](PlaybackCommands& t) { EXPECT_EQ(t.PlayerItem(0), "A"); }},
      {"OPTION compares the key ignoring case", {}, "PLAYLIST 1 OPTION repeatmode ON",
       [](PlaybackCommands& t) { EXPECT_TRUE(t.fControl->GetOptions().Contains(plcoRepeatMode)); }},
      {"OPTION never switches AllowAutomation", {}, "PLAYLIST 1 OPTION AllowAutomation OFF",
       [](PlaybackCommands& t) { EXPECT_TRUE(t.fControl->GetOptions().Contains(plcoAllowAutomation)); }},
      {"OPTION ON/OFF toggles", {}, "PLAYLIST 1 OPTION CleanUpHistory ON/OFF",
       [](PlaybackCommands& t) { EXPECT_FALSE(t.fControl->GetOptions().Contains(plcoCleanUpHistory)); }},
      {"CHECK counts the missing files as errors", [](PlaybackCommands& t) {
         t.fControl->Clear();
         for (const char* name : {"missing1.wav", "missing2.wav"}) {
           const Ref<IPlaylistItem> missing = CreatePlaylistItem(Ref<IInstanceData>(t.fInstance), "File");
           missing->SetField("Filename", t.TempPath(name));
           t.fControl->Add(missing);
         }
       }, "PLAYLIST 1 CHECK",
       [](PlaybackCommands& t) {
         const QStringList lines = t.WaitForLogLine(":Error check completed");
         EXPECT_EQ(lines.filter("Error:Error check completed, 2 errors found").size(), 1)
             << lines.join('\n').toStdString();
       }},
      {"LOAD of a missing file keeps the content", {}, "PLAYLIST 1 LOAD /no/such/file.trp",
       [](PlaybackCommands& t) {
         EXPECT_EQ(t.Items(), QStringList({"A", "B", "C"}));
         EXPECT_EQ(t.LogLines().filter("Error:Error loading /no/such/file.trp: ").size(), 1)
             << t.LogLines().join('\n').toStdString();
       }},
      {"LOAD of a file beyond the entry limit keeps the content and logs why",
       [](PlaybackCommands& t) {
         QByteArray lines;
         for (int i = 0; i <= kMaxPlaylistFileEntries; ++i) lines += "#Trevalon DUMMY 1 x\n";
         QFile file(t.TempPath("huge.m3u"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         ASSERT_EQ(file.write(lines), lines.size());
       }, "", [](PlaybackCommands& t) {
         const QString file = t.TempPath("huge.m3u");
         t.Execute("PLAYLIST 1 LOAD " + file);
         EXPECT_EQ(t.Items(), QStringList({"A", "B", "C"}));
         const QString why = QStringLiteral("Error:Error loading %1: Playlist %1 holds more than %2 entries; it is not loaded")
                                 .arg(file)
                                 .arg(kMaxPlaylistFileEntries);
         EXPECT_EQ(t.LogLines().filter(why).size(), 1) << t.LogLines().join('\n').toStdString();
       }},
      {"LOAD replaces the content", [](PlaybackCommands& t) { t.SavePlaylistFile("load.trp", {"X", "Y"}); },
       "", [](PlaybackCommands& t) {
         t.Execute("PLAYLIST 1 LOAD " + t.TempPath("load.trp"));
         EXPECT_EQ(t.Items(), QStringList({"X", "Y"}));
         EXPECT_TRUE(t.LogLines().contains("Info:Loaded " + t.TempPath("load.trp")));
       }},
      {"INSERT puts the file's items at the next index (the next player's item) in file order",
       [](PlaybackCommands& t) { t.SavePlaylistFile("insert.trp", {"X", "Y", "Z"}); }, "",
       [](PlaybackCommands& t) {
         t.Execute("PLAYLIST 1 INSERT " + t.TempPath("insert.trp"));
         EXPECT_EQ(t.Items(), QStringList({"X", "Y", "Z", "A", "B", "C"}));
       }},
      {"APPEND adds them at the end", [](PlaybackCommands& t) { t.SavePlaylistFile("append.trp", {"X"}); }, "",
       [](PlaybackCommands& t) {
         t.Execute("PLAYLIST 1 APPEND " + t.TempPath("append.trp"));
         EXPECT_EQ(t.Items(), QStringList({"A", "B", "C", "X"}));
       }},
      {"ALL PLAYERS STOP stops every player in assist mode", {}, "PLAYLIST 1 NEXT;ALL PLAYERS STOP",
       [](PlaybackCommands& t) {
         // Stopped, closed into the history and cleaned up.
         EXPECT_EQ(t.Items(), QStringList({"B", "C"}));
         EXPECT_NE(t.PlayerState(0), psPlaying);
       }},
      {"ALL PLAYERS STOP is ignored in automation", automation, "AUTOMATION 1 PLAY;ALL PLAYERS STOP",
       [](PlaybackCommands& t) { EXPECT_EQ(t.PlayerState(0), psPlaying); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fControl = {};
    fPlayers.Players.clear();
    CreateControl();
    AddMusic("A");
    AddMusic("B");
    AddMusic("C");
    Idle();
    if (c.Arrange) c.Arrange(*this);
    Idle();
    if (!c.Text.isEmpty()) Execute(c.Text);
    c.Check(*this);
  }
}

namespace {

// Counts the timing passes: every update pass of the control runs at least one.
class TPassCountingPlaybackControl : public TPlaybackControl {
public:
  using TPlaybackControl::TPlaybackControl;
  void CalculateTimes(TDateTime iBaseTime) override {
    ++Passes;
    TPlaybackControl::CalculateTimes(iBaseTime);
  }
  std::atomic<int> Passes{0};
};

}  // namespace

class PlaybackCommandPasses : public PlaybackCommands {
public:
  PlaybackCommandPasses() { fDelayControl = true; }
  int LoadAndCountPasses(int iCount) {
    QStringList titles;
    for (int i = 0; i < iCount; ++i) titles.append(QStringLiteral("Song %1").arg(i));
    const QString file = SavePlaylistFile(QStringLiteral("day%1.trp").arg(iCount), titles);
    const Ref<TPassCountingPlaybackControl> control =
        MakeRef<TPassCountingPlaybackControl>(Ref<IInstanceData>(fInstance), 0, fPlayers.Factory());
    fControl = control;
    Idle();
    control->Passes = 0;
    Execute("PLAYLIST 1 LOAD " + file);
    EXPECT_EQ(fControl->GetCount(), iCount);
    const int passes = control->Passes;
    fControl = {};
    fPlayers.Players.clear();
    Idle();
    return passes;
  }
};

// The entries of a loaded list report their times and changes, one message each: the control runs
// its update pass once at the end of such a batch, not once per message (which made a LOAD grow
// with the square of its length: 1,000 entries took 15 s).
TEST_F(PlaybackCommandPasses, LoadingAListTakesAFewPassesWhateverItsLength) {
  const int few = LoadAndCountPasses(50);
  const int many = LoadAndCountPasses(2000);
  EXPECT_LT(many, 40);
  EXPECT_LE(many, few + 10);
}

namespace {

// Reads a playlist file only once the test lets it.
class TGatedReadPlaybackControl : public TPlaybackControl {
public:
  using TPlaybackControl::TPlaybackControl;
  Ref<IPlaylist> ReadPlaylistFile(const QString& iFilename) override {
    {
      std::unique_lock lock(Mutex);
      Reading = true;
      Changed.notify_all();
      Changed.wait(lock, [this] { return Released; });
    }
    return TPlaybackControl::ReadPlaylistFile(iFilename);
  }
  bool WaitUntilReading() {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, std::chrono::seconds(60), [this] { return Reading; });
  }
  void AllowRead() {
    std::lock_guard lock(Mutex);
    Released = true;
    Changed.notify_all();
  }

  std::mutex Mutex;
  std::condition_variable Changed;
  bool Reading = false;
  bool Released = false;
};

// An item whose check waits until the test lets it go, as one on a slow share does.
class TSlowCheckItem : public TPlayablePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TSlowCheckItem, TPlayablePlaylistItem>("TSlowCheckItem", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TPlayablePlaylistItem::TPlayablePlaylistItem;

  static inline std::promise<void> sReleased;
  static inline std::promise<void> sChecking;

protected:
  QString DoErrorCheck() override {
    sChecking.set_value();
    sReleased.get_future().wait();
    return {};
  }
};

}  // namespace

// A LOAD reads its file off the control's thread and lock: meanwhile the control serves its
// players, and the commands sent after the LOAD wait for its list, in order.
TEST_F(PlaybackCommandPasses, WhileALoadReadsItsFileTheControlServesItsPlayersAndLaterCommandsWait) {
  const QString file = SavePlaylistFile(QStringLiteral("next.trp"), {"X", "Y"});
  const Ref<TGatedReadPlaybackControl> control =
      MakeRef<TGatedReadPlaybackControl>(Ref<IInstanceData>(fInstance), 0, fPlayers.Factory());
  fControl = control;
  for (const char* title : {"A", "B"}) AddMusic(title);
  Idle();
  fInstance->GetRemoteController()->ExecuteCommand("PLAYLIST 1 LOAD " + file + ";AUTOMATION 1 ON");
  ASSERT_TRUE(control->WaitUntilReading());
  fControl->GetPlayer(0)->Start();
  // The player's change reaches the control's thread behind the LOAD and the held AUTOMATION (no
  // Idle: the read is outstanding work until released).
  const auto playingA = [&] { return fControl->GetMetadata(0)->GetState() == pisPlaying; };
  for (int wait = 0; wait < 6000 && !playingA(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(playingA());
  EXPECT_FALSE(fControl->GetAutomation());
  control->AllowRead();
  Idle();
  // The item on air stays.
  EXPECT_EQ(Items(), QStringList({"A:Playing", "X", "Y"}));
  EXPECT_TRUE(fControl->GetAutomation());
  EXPECT_TRUE(LogLines().contains("Info:Loaded " + file));
}

// A check of the on-air playlist opens its items while the playlist plays on: its lock stays free
// and its commands are carried out meanwhile; the result is logged when the check ends.
TEST_F(PlaybackCommands, CheckOpensTheItemsWhileThePlaylistPlaysOn) {
  TSlowCheckItem::sReleased = {};
  TSlowCheckItem::sChecking = {};
  fControl->Add(MakeRef<TSlowCheckItem>(Ref<IInstanceData>(fInstance)));
  Idle();
  // Not awaited as idle: a message to the item's copy may wait for the copy's lock, which the
  // check holds until the item is released.
  fInstance->GetRemoteController()->ExecuteCommand("PLAYLIST 1 CHECK");
  ASSERT_EQ(TSlowCheckItem::sChecking.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(fControl->BeginUpdateWithTimeout(0));
  fControl->EndUpdate();
  // The message queues count as busy until the check ends: the command's effect is awaited.
  fInstance->GetRemoteController()->ExecuteCommand("AUTOMATION 1 ON");
  const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fControl->GetAutomation() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  EXPECT_TRUE(fControl->GetAutomation());
  TSlowCheckItem::sReleased.set_value();
  const QStringList lines = WaitForLogLine(":Error check completed");
  EXPECT_EQ(lines.filter("Info:Error check completed, no errors found").size(), 1) << lines.join('\n').toStdString();
}
