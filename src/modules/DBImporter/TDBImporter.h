#pragma once

#include "modules/DBImporter/TImportInfo.h"

#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class IDBConnection;
class IDBImporterFolder;
class IInstanceData;
class TDBImportSettings;
class TSimpleThread;

// The automatic importer: watches folders and takes every audio or playlist file placed there into
// the database once its size has rested more than kReadyAfterMSecs (on the process's clock), then
// deletes the source and its ".tmd". A pass scans the enabled folders and imports the ready files
// one at a time, newest first; the monitor thread ("DBImporter MonitorThread") runs a pass at most
// every kPassIntervalMSecs. A failed file is tried again after kRetryAfterMSecs or when it changes;
// a file refused as already stored waits for a change; a file imported whose source could not be
// deleted stays done (with a warning) while it does not change, so it is never stored twice.
// The list keeps at most kMaxEntries finished files (done, failed or skipped; the oldest go first):
// a file still waiting or under way is never dropped, else it would be found again as new and
// never imported. Log lines go to the sink and every change of the list is announced to the change
// sink, both on the thread that makes them; the sinks are set before Start.
class TDBImporter {
public:
  using TLogSink = std::function<void(const QString& iText)>;
  using TChangeSink = std::function<void()>;
  // Deletes a source file: 0, or the system's error code.
  using TRemoveFile = std::function<int(const QString& iFilename)>;

  static constexpr std::int64_t kPassIntervalMSecs = 5000;
  static constexpr std::int64_t kReadyAfterMSecs = 9999;
  static constexpr std::int64_t kRetryAfterMSecs = 60000;
  static constexpr std::size_t kMaxEntries = 200;

  TDBImporter(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase, TLogSink iLog);
  ~TDBImporter();
  TDBImporter(const TDBImporter&) = delete;
  TDBImporter& operator=(const TDBImporter&) = delete;

  void SetChangeSink(TChangeSink iChanged) { fChanged = std::move(iChanged); }
  // Taken over at the start of the next pass.
  void SetFolders(const std::vector<Ref<IDBImporterFolder>>& iFolders);
  // The monitor thread; Stop ends it and waits only for the file being imported.
  void Start();
  void Stop();
  // Whether Stop waits for the monitor thread, which ends after the file under way.
  bool Stopping() const { return fStopping; }
  // One scan and the imports it makes ready: what the monitor thread does every time. Ends after
  // the file under way once Stop was asked.
  void RunPass();
  // The files seen, newest first.
  std::vector<TImportInfo> Entries();
  // How sources are deleted after their import (tests make it fail).
  void SetRemoveFile(TRemoveFile iRemoveFile) { fRemoveFile = std::move(iRemoveFile); }
  static TRemoveFile DefaultRemoveFile();

private:
  void Scan(const std::vector<Ref<IDBImporterFolder>>& iFolders);
  void ScanFolder(const Ref<IDBImporterFolder>& iFolder, QStringList& ioLog);
  // Under fMutex: drops the oldest finished entries beyond kMaxEntries.
  void DropOldestFinished();
  // Takes the next ready entry to isUploading; false when none is ready.
  bool TakeReady(TImportInfo& oEntry);
  // The import settings in force per watched folder, read once a pass however many of its files
  // are imported (the folder is held, so that no other takes its address).
  using TPassSettings = std::vector<std::pair<Ref<IDBImporterFolder>, Ref<TDBImportSettings>>>;

  // The import of one file (TDBImporter_Import.cpp); the entry's outcome.
  void Import(TImportInfo& ioEntry, TPassSettings& ioSettings);
  // Marks the entry failed with the message (retried after kRetryAfterMSecs) and logs it.
  void Failed(TImportInfo& ioEntry, const QString& iMessage);
  QString ImportFile(TImportInfo& ioEntry, TPassSettings& ioSettings);
  Ref<TDBImportSettings> ImportSettings(const Ref<IDBImporterFolder>& iFolder, TPassSettings& ioSettings);
  void SetState(const QString& iFilename, TImportState iState);
  void Finish(const TImportInfo& iEntry);
  void Log(const QString& iText);
  void Changed();

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  const TLogSink fLog;
  TChangeSink fChanged;
  TRemoveFile fRemoveFile = DefaultRemoveFile();

  std::mutex fMutex;
  std::vector<Ref<IDBImporterFolder>> fFolders;
  std::list<TImportInfo> fEntries;

  std::atomic<bool> fStopping{false};
  std::unique_ptr<TSimpleThread> fThread;
};
