/*
 * Checks that a folder maps to one window class name and that a lock on this name admits a single
 * holder. The name is derived first and the lock is built on it; a failed Acquire makes the
 * holder's OnRestore run through the event loop. Locks on different names do not block one
 * another.
 */
#include "support/TestFolders.h"

#include "GUI/PlayoutProcessLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

class PlayoutProcessLock : public TTempFolderTest {};

// The name follows the folder, not how it was written; letter case makes another folder here.
TEST_F(PlayoutProcessLock, TheClassNameIsThatOfTheCanonicalFolder) {
  ASSERT_TRUE(QDir().mkpath(TempPath("Radio")));
  ASSERT_TRUE(QDir().mkpath(TempPath("radio")));
  ASSERT_TRUE(QFile::link(TempPath("Radio"), TempPath("link")));
  const QString name = PlayoutWindowClassNameOf(TempPath("Radio"));
  EXPECT_TRUE(name.startsWith("Trevalon ")) << name.toStdString();
  EXPECT_EQ(name.size(), 9 + 32);
  struct TCase {
    QString Folder;
    bool Same;
  };
  // RADIO was never created, yet it still gets a name of its own.
  for (const TCase& c :
       {TCase{TempPath("Radio/"), true}, TCase{TempPath("Radio//"), true}, TCase{TempPath("link"), true},
        TCase{TempPath("link/"), true}, TCase{TempPath("radio"), false}, TCase{TempPath("RADIO"), false}})
    EXPECT_EQ(PlayoutWindowClassNameOf(c.Folder) == name, c.Same) << c.Folder.toStdString();
}

TEST_F(PlayoutProcessLock, ASecondHolderAsksTheFirstToRestoreAndAnotherFolderRunsBeside) {
  const QString name = PlayoutWindowClassNameOf(TempPath());
  EXPECT_FALSE(PlayoutProcessRunning(name));
  TPlayoutProcessLock first(name);
  int restores = 0;
  first.OnRestore = [&] { ++restores; };
  ASSERT_TRUE(first.Acquire());
  EXPECT_TRUE(PlayoutProcessRunning(name));

  TPlayoutProcessLock second(name);
  EXPECT_FALSE(second.Acquire());
  QElapsedTimer timer;
  // The restore request arrives as an event, so events must be processed here; the time limit
  // keeps a lost request from hanging the test.
  timer.start();
  while (restores == 0 && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(restores, 1);

  TPlayoutProcessLock other(PlayoutWindowClassNameOf(TempPath("other")));
  EXPECT_TRUE(other.Acquire());
}
