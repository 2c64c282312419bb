/*
 * Gives file tests a manager that runs without an instance. Services hands out callbacks bound to
 * the fixture, NewFileManager builds a manager on them, and the files and log lines end up in the
 * fixture's folder and list. The callbacks hold a plain pointer to the fixture, so no manager may
 * call them after it is gone.
 */
#pragma once

#include "Classes/Files/TFileManager.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "support/TestFolders.h"

#include <atomic>

// A file manager without a running instance, writing its temporary files and log lines into the
// test's folder.
class TFilesTest : public TTempFolderTest {
protected:
  void TearDown() override {
    // Messages must be finished before the base class tears down and the members they may use are
    // destroyed.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    TTempFolderTest::TearDown();
  }

  TFileServices Services() {
    TFileServices services;
    services.TempFilename = [this](const QString& iExtension) {
      // Counted up before use, so the first ".tmp" name is temp1.tmp; the atomic counter gives
      // calls from different threads different names.
      return TempPath(QStringLiteral("temp%1%2").arg(++fTempCount).arg(iExtension));
    };
    services.SystemLog = [this](TLogCategory, const QString& iText) { fLog.append(iText); };
    return services;
  }

  Ref<TFileManager> NewFileManager(int iMemoryFileLimit = 0, TFileManagementOptions iOptions = {}) {
    TFileManagerSettings settings;
    settings.MemoryFileLimit = iMemoryFileLimit;
    settings.Options = iOptions;
    return MakeRef<TFileManager>(nullptr, Services(), settings);
  }

  QString WriteSizedFile(const QString& iName, int iSize) {
    QByteArray bytes(iSize, '\0');
    // The pattern repeats after 253 bytes, out of step with power-of-two blocks: byte 256 is 3,
    // not 0, so a misplaced block shows.
    for (int i = 0; i < iSize; ++i) bytes[i] = static_cast<char>(i % 253);
    return WriteTempFile(iName, bytes);
  }

  TMessageDispatcher fDispatcher;
  // Declared after fDispatcher, so it is destroyed before the dispatcher it refers to.
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
  QStringList fLog;
  std::atomic<int> fTempCount{0};
};
