#include "TPlayoutEngineTest.h"
#include "support/AudioFixtures.h"

#include "modules/Audio/TBassFileAnalyzer.h"
#include "Playlist/IContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/ImportAnalysisWorkers.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Objects/TMessageActivity.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

// A stereo tone of iSeconds after iSilence seconds of silence: its auto cue's Cue In is iSilence.
QString WriteLateTone(const QString& iPath, double iSilence, double iSeconds) {
  constexpr int kToneRate = 44100;
  const auto silent = static_cast<std::int64_t>(iSilence * kToneRate);
  const auto total = silent + static_cast<std::int64_t>(iSeconds * kToneRate);
  std::vector<float> frames(static_cast<std::size_t>(total) * 2, 0.0f);
  for (std::int64_t n = silent; n < total; ++n)
    frames[std::size_t(n) * 2] = frames[std::size_t(n) * 2 + 1] = (n / 50) % 2 == 0 ? 0.5f : -0.5f;
  EXPECT_TRUE(WriteFloatWav(iPath, kToneRate, 2, frames.data(), total));
  return iPath;
}

QString WriteM3U(const QString& iPath, const QStringList& iLines) {
  QFile file(iPath);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((iLines.join('\n') + '\n').toUtf8());
  return iPath;
}

// What an item is, as far as a list's reader decides it (nested items of containers included).
void Describe(const Ref<IPlaylist>& iList, const QString& iIndent, QStringList& oLines) {
  for (int i = 0; i < iList->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = iList->GetItem(i);
    QString line = QStringLiteral("%1%2 \"%3\" \"%4\" %5 type %6")
                       .arg(iIndent, QString::fromLatin1(typeid(*item.Get()).name()), item->GetTitle(),
                            item->GetArtist())
                       .arg(item->GetDuration(), 0, 'f', 3)
                       .arg(int(item->GetItemType()));
    if (item->IsCueable())
      for (const TCuePositionType type : {ptCueIn, ptRamp1, ptFadeOut, ptCueOut})
        line += QStringLiteral(" %1").arg(item->GetCuePosition(type), 0, 'f', 3);
    oLines << line;
    if (const Ref<IContainerPlaylistItem> container = Supports<IContainerPlaylistItem>(item))
      Describe(container->GetPlaylist(), iIndent + QStringLiteral("  "), oLines);
  }
}

QStringList Described(const Ref<IPlaylist>& iList) {
  QStringList lines;
  Describe(iList, {}, lines);
  return lines;
}

// Keeps every import analysis worker busy until released.
class TWorkersHeld {
public:
  TWorkersHeld() {
    for (int i = 0; i < TImportAnalysisWorkers::WorkerCount(); ++i)
      TImportAnalysisWorkers::Instance().Post(this, [this] {
        std::unique_lock lock(fMutex);
        fReleased.wait(lock, [this] { return fFree; });
      });
  }
  ~TWorkersHeld() { Release(); }
  void Release() {
    std::lock_guard lock(fMutex);
    fFree = true;
    fReleased.notify_all();
  }

private:
  std::mutex fMutex;
  std::condition_variable fReleased;
  bool fFree = false;
};

}  // namespace

class PlaylistLoad : public TPlayoutEngineTest {
public:
  void Load(const QString& iFile) {
    fPlayout->GetRemoteController()->ExecuteCommand(QStringLiteral("PLAYLIST 1 LOAD ") + iFile);
  }
  // Waits (up to a minute) until the control has taken over iCount loaded lists, without waiting
  // for the analyses.
  bool WaitForLoads(int iCount) {
    for (int wait = 0; wait < 6000; ++wait) {
      int loads = 0;
      for (const TRecordedMessage& message : fLog->Messages())
        if (message.MessageType == kLoggerSystemLogMessage && message.Data[1].toString().startsWith("Loaded "))
          ++loads;
      if (loads >= iCount) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// A LOAD reads on the control's file reader and leaves the files' analysis to the workers: once
// everything is idle, the list is what reading the file at once gives, for every kind of entry.
TEST_F(PlaylistLoad, ALoadGivesTheListThatReadingTheFileGives) {
  // A prebuffered source would correct a duration that the list's extended information gave.
  StartPlayout([](IConfiguration& iConfig) {
    iConfig.WriteInteger(kInstanceCategory, QStringLiteral("Playlist0"), QStringLiteral("PrebufferCount"), 0);
  });
  const QString tone = WriteLateTone(TempPath("late tone.wav"), 0.5, 1.5);
  const QString m3u = WriteM3U(TempPath("kinds.m3u"),
                               {tone,
                                "#Trevalon TYPE Jingle",
                                tone,
                                "#EXTINF:SPL:Artist|Title|2.5|x|100|200|1800",
                                tone,
                                "#Trevalon DUMMY 10 A dummy",
                                "#Trevalon SILENCE 5 Quiet",
                                "#Trevalon BREAK Top of the hour",
                                "#Trevalon COMMAND [Next] PLAYLIST 2 NEXT",
                                "#Trevalon STREAM 60 [Radio] http://127.0.0.1:9/stream",
                                "#Trevalon BEGINCONTAINER Box",
                                tone,
                                "#Trevalon ENDCONTAINER",
                                "#Trevalon FIXTIME 25:00:00",
                                TempPath("missing.wav")});
  // The file read at once is described once everything is idle too: its items get their analysis
  // from the same workers, and described before that a container could miss its child's new cue.
  const Ref<IPlaylist> reference = CreatePlaylistFromFile(Ref<IInstanceData>(fPlayout), m3u);
  Load(m3u);
  Idle();
  const QStringList expected = Described(reference);
  ASSERT_EQ(expected.size(), 12) << expected.join('\n').toStdString();
  EXPECT_EQ(Described(Ref<IPlaylist>(&Control())).join('\n').toStdString(), expected.join('\n').toStdString());
}

// The items come with what the files' headers give, the analysis fills them in when it has run,
// and a second load of the same files uses what it found without decoding them again.
TEST_F(PlaylistLoad, TheAnalysisFillsTheItemsInLaterAndOnlyOncePerFileVersion) {
  StartPlayout();
  const QString tone = WriteLateTone(TempPath("late.wav"), 0.5, 1.5);
  const QString m3u = WriteM3U(TempPath("day.m3u"), {tone, tone, tone});
  const std::int64_t passesBefore = TBassFileAnalyzer::PassesRun();
  {
    TWorkersHeld held;
    Load(m3u);
    ASSERT_TRUE(WaitForLoads(1));
    ASSERT_EQ(Control().GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Control().GetItem(i)->GetCuePosition(ptCueIn), 0) << i;
    EXPECT_NEAR(Control().GetItem(0)->GetDuration(), 2.0, 0.001);
    EXPECT_EQ(TBassFileAnalyzer::PassesRun(), passesBefore);
  }
  Idle();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Control().GetItem(i)->GetCuePosition(ptCueIn), 0.5, 0.01) << i;
  // One file listed three times is decoded once.
  EXPECT_EQ(TBassFileAnalyzer::PassesRun(), passesBefore + 1);

  {
    TWorkersHeld held;
    Load(m3u);
    ASSERT_TRUE(WaitForLoads(2));
    EXPECT_NEAR(Control().GetItem(0)->GetCuePosition(ptCueIn), 0.5, 0.01);
  }
  Idle();
  EXPECT_EQ(TBassFileAnalyzer::PassesRun(), passesBefore + 1);

  // Nor is another name of the same file (a hard link), though it is filled in by the workers.
  const QString linked = TempPath("linked.wav");
  ASSERT_EQ(::link(QFile::encodeName(tone).constData(), QFile::encodeName(linked).constData()), 0);
  Load(WriteM3U(TempPath("linked.m3u"), {linked}));
  ASSERT_TRUE(WaitForLoads(3));
  Idle();
  ASSERT_EQ(Control().GetCount(), 1);
  EXPECT_NEAR(Control().GetItem(0)->GetCuePosition(ptCueIn), 0.5, 0.01);
  EXPECT_EQ(TBassFileAnalyzer::PassesRun(), passesBefore + 1);

  // A new version of the file is analysed anew (once nothing holds the old one open).
  Control().Clear();
  Idle();
  WriteLateTone(tone, 0.25, 1.5);
  const Ref<IPlaylistItem> item =
      CreatePlaylistItemFromFile(Ref<IInstanceData>(fPlayout), tone, TFileImportTasks::AllValues());
  EXPECT_NEAR(item->GetCuePosition(ptCueIn), 0.25, 0.01);
  EXPECT_EQ(TBassFileAnalyzer::PassesRun(), passesBefore + 2);
}
