#pragma once

#include "modules/DBImporter/TImportInfo.h"

#include <QString>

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
// Log lines go to the sink, on the thread that makes them.
class TDBImporter {
public:
  using TLogSink = std::function<void(const QString& iText)>;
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

  // Taken over at the start of the next pass.
  void SetFolders(const std::vector<Ref<IDBImporterFolder>>& iFolders);
  // The monitor thread; Stop ends it and waits for the pass under way.
  void Start();
  void Stop();
  // One scan and the imports it makes ready: what the monitor thread does every time.
  void RunPass();
  // The files seen, newest first.
  std::vector<TImportInfo> Entries();
  // How sources are deleted after their import (tests make it fail).
  void SetRemoveFile(TRemoveFile iRemoveFile) { fRemoveFile = std::move(iRemoveFile); }
  static TRemoveFile DefaultRemoveFile();

private:
  void Scan(const std::vector<Ref<IDBImporterFolder>>& iFolders);
  void ScanFolder(const Ref<IDBImporterFolder>& iFolder, QStringList& ioLog);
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

  const Ref<IInstanceData> fInstance;
  const Ref<IDBConnection> fDatabase;
  const TLogSink fLog;
  TRemoveFile fRemoveFile = DefaultRemoveFile();

  std::mutex fMutex;
  std::vector<Ref<IDBImporterFolder>> fFolders;
  std::list<TImportInfo> fEntries;

  std::unique_ptr<TSimpleThread> fThread;
};
