/*
 * Runs the importer's passes and keeps the list of files they work on. A pass clones the folders,
 * scans them into fEntries, then takes one ready entry at a time as a copy, imports it and writes
 * the outcome back. fMutex guards fFolders and fEntries and is held only for short steps, not
 * during an import, so Entries and SetFolders can be called from another thread meanwhile. Both
 * sinks are called after the lock is released, because the mutex is not recursive and a sink may
 * well call Entries.
 */
#include "modules/DBImporter/TDBImporter.h"

#include "modules/DBImporter/IDBImporterFolder.h"
#include "DB/TDBImportSettings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Compares without regard to case, so "A.wav" and "a.wav" share one entry. The caller must hold
// fMutex for as long as it uses the iterator.
std::list<TImportInfo>::iterator FindEntry(std::list<TImportInfo>& iEntries, const QString& iFilename) {
  for (auto it = iEntries.begin(); it != iEntries.end(); ++it)
    if (it->Filename.compare(iFilename, Qt::CaseInsensitive) == 0) return it;
  return iEntries.end();
}

}  // namespace

TDBImporter::TDBImporter(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase, TLogSink iLog)
    : fInstance(iInstance), fDatabase(iDatabase), fLog(std::move(iLog)) {}

// The thread's function works on this object, so it has to end before the members go.
TDBImporter::~TDBImporter() {
  Stop();
}

void TDBImporter::SetFolders(const std::vector<Ref<IDBImporterFolder>>& iFolders) {
  std::lock_guard lock(fMutex);
  fFolders = iFolders;
}

void TDBImporter::Start() {
  if (fThread) return;
  fThread = std::make_unique<TSimpleThread>(false, QStringLiteral("DBImporter MonitorThread"), [this] {
    // fThread is written by Start and Stop on another thread, so the loop finds its own thread
    // object through Current instead.
    TSimpleThread* self = TSimpleThread::Current();
    while (!self->Terminated()) {
      RunPass();
      // The wait begins when the pass has ended, so a long import delays the next scan instead of
      // overlapping it.
      self->WaitForEvent(static_cast<std::uint32_t>(kPassIntervalMSecs));
    }
  });
}

void TDBImporter::Stop() {
  // The pass ends after the file under way: a close does not wait for every file that is ready.
  fStopping = true;
  // The flag has to be set before this: RunPass checks it ahead of each file, while the loop looks
  // at Terminated only between passes.
  fThread.reset();
  // RunPass called by itself (tests) imports again.
  fStopping = false;
}

std::vector<TImportInfo> TDBImporter::Entries() {
  std::lock_guard lock(fMutex);
  return {fEntries.begin(), fEntries.end()};
}

void TDBImporter::Log(const QString& iText) {
  if (fLog) fLog(iText);
}

void TDBImporter::Changed() {
  if (fChanged) fChanged();
}

void TDBImporter::RunPass() {
  std::vector<Ref<IDBImporterFolder>> folders;
  {
    std::lock_guard lock(fMutex);
    // Clones keep a pass consistent: a later SetFolders or a changed setting reaches the next
    // pass, not this one.
    for (const Ref<IDBImporterFolder>& folder : fFolders)
      folders.push_back(Supports<IDBImporterFolder>(folder->Clone()));
  }
  Scan(folders);
  TPassSettings settings;
  TImportInfo entry;
  while (!fStopping && TakeReady(entry)) {
    Changed();
    Import(entry, settings);
    Finish(entry);
    Changed();
  }
}

// Works by mark and sweep: marks are cleared, ScanFolder sets them on the files it meets, and what
// stays unmarked is removed. Entries of a disabled folder stay unmarked too and leave unless they
// are done. Log lines are collected and sent at the end, outside the lock.
void TDBImporter::Scan(const std::vector<Ref<IDBImporterFolder>>& iFolders) {
  QStringList log;
  {
    std::lock_guard lock(fMutex);
    for (TImportInfo& entry : fEntries) entry.Marked = false;
  }
  for (const Ref<IDBImporterFolder>& folder : iFolders)
    if (folder->GetEnabled()) ScanFolder(folder, log);
  {
    std::lock_guard lock(fMutex);
    // Files that disappeared leave the list; the done ones stay to show what happened.
    fEntries.remove_if([](const TImportInfo& iEntry) { return !iEntry.Marked && iEntry.State != isDone; });
    DropOldestFinished();
  }
  for (const QString& line : log) Log(line);
  Changed();
}

// Takes each file through found, waiting and ready by comparing it with its entry from the pass
// before. Subfolders are not entered. Names come in ascending order and new ones go to the front,
// so of "a.wav" and "b.wav" found together, "b.wav" is imported first.
void TDBImporter::ScanFolder(const Ref<IDBImporterFolder>& iFolder, QStringList& ioLog) {
  const Ref<IFactory> factory = fInstance->GetFactory();
  const QFileInfoList files =
      QDir(iFolder->GetFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& file : files) {
    const QString filename = file.absoluteFilePath();
    if (!factory->IsAudioFile(filename) && !factory->IsPlaylistFile(filename)) continue;
    const qint64 size = file.size();
    const TDateTime timeStamp = QDateTimeToDateTime(file.lastModified());
    const std::int64_t now = Clock().Ticks();
    std::lock_guard lock(fMutex);
    auto entry = FindEntry(fEntries, filename);
    if (entry != fEntries.end()) {
      const bool unchanged = entry->FileSize == size && entry->TimeStamp == timeStamp;
      bool renewed = false;
      // Renewing drops the finished entry so that the file starts over as newly found. After a
      // failure at 0 ms it is found again at 60000 ms at the earliest, and its size must then rest
      // once more before the retry.
      switch (entry->State) {
        case isDone:
          // A source that could not be deleted is not stored again while it stays as it was.
          renewed = entry->ErrorMessage.isEmpty() || !unchanged;
          break;
        case isError:
          renewed = !unchanged || now - entry->ErrorTickCount >= kRetryAfterMSecs;
          break;
        case isSkipped:
          renewed = !unchanged;
          break;
        default:
          break;
      }
      if (renewed) {
        fEntries.erase(entry);
        entry = fEntries.end();
      }
    }
    if (entry == fEntries.end()) {
      TImportInfo info;
      info.TimeFound = Clock().Now();
      info.Filename = filename;
      info.FileSize = size;
      info.FileSizeAt = now;
      fEntries.push_front(info);
      entry = fEntries.begin();
      ioLog.append(FormatText(Translate("%s: discovered, %d bytes"), {filename, size}));
    } else if (entry->State == isWaiting) {
      if (entry->FileSize != size) {
        entry->FileSize = size;
        entry->FileSizeAt = now;
        ioLog.append(FormatText(Translate("%s: changed, %d bytes"), {filename, size}));
      } else if (now - entry->FileSizeAt > kReadyAfterMSecs) {
        entry->State = isReady;
        // The pass's own copy of the folder: the settings cannot change under the import.
        entry->Folder = iFolder;
        ioLog.append(FormatText(Translate("%s: ready, %d bytes"), {filename, size}));
      }
    }
    entry->Marked = true;
    // Saved for the next pass, which compares it to tell whether a finished file has changed.
    entry->TimeStamp = timeStamp;
  }
}

void TDBImporter::DropOldestFinished() {
  // The excess counts all entries but only finished ones can go: with 250 waiting and 5 finished
  // it is 55, the 5 are erased and 250 remain.
  std::size_t excess = fEntries.size() > kMaxEntries ? fEntries.size() - kMaxEntries : 0;
  for (auto it = fEntries.end(); excess > 0 && it != fEntries.begin();) {
    --it;
    if (it->State == isDone || it->State == isError || it->State == isSkipped) {
      it = fEntries.erase(it);
      --excess;
    }
  }
}

bool TDBImporter::TakeReady(TImportInfo& oEntry) {
  std::lock_guard lock(fMutex);
  for (TImportInfo& entry : fEntries)
    if (entry.State == isReady) {
      // The state changes under the same lock as the search, so the entry is not taken twice. The
      // caller works on the copy.
      entry.State = isUploading;
      oEntry = entry;
      return true;
    }
  return false;
}

void TDBImporter::SetState(const QString& iFilename, TImportState iState) {
  {
    std::lock_guard lock(fMutex);
    if (const auto entry = FindEntry(fEntries, iFilename); entry != fEntries.end()) entry->State = iState;
  }
  Changed();
}

void TDBImporter::Finish(const TImportInfo& iEntry) {
  std::lock_guard lock(fMutex);
  if (auto entry = FindEntry(fEntries, iEntry.Filename); entry != fEntries.end()) {
    *entry = iEntry;
    entry->Marked = true;
    // Releases the pass's clone of the folder, which the row would otherwise keep alive.
    entry->Folder = {};
  }
}
