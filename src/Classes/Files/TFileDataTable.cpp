#include "Classes/Files/TFileDataTable.h"

#include "Classes/Files/TFileManagerFileData.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct TFileDataTableEntry {
  // None while the entry is a place-holder for data being created.
  TFileManagerFileData* Data = nullptr;
};

struct TFileDataTableState {
  std::mutex Lock;
  std::condition_variable Changed;
  std::map<QString, TFileDataTableEntry> Entries;
};

TFileDataTableState& FileDataTableState() {
  // Never freed: file data released during the process's exit still finds its table.
  static auto* state = new TFileDataTableState;
  return *state;
}

}  // namespace

namespace FileDataTable {

Ref<IFileData> Acquire(const QString& iName, const std::function<Ref<IFileData>()>& iCreate) {
  TFileDataTableState& table = FileDataTableState();
  std::unique_lock lock(table.Lock);
  for (;;) {
    auto found = table.Entries.find(iName);
    if (found == table.Entries.end()) break;
    if (!found->second.Data) {
      table.Changed.wait(lock);
      continue;
    }
    if (found->second.Data->TryAcquire()) return Ref<IFileData>::Adopt(found->second.Data);
    break;  // its last reference is going; its destructor will not remove our entry
  }
  table.Entries[iName] = TFileDataTableEntry{};
  lock.unlock();
  // Whatever happens, a place-holder that the creation did not fill goes, and waiters wake.
  struct TPlaceholderCleanup {
    TFileDataTableState& Table;
    const QString& Name;
    ~TPlaceholderCleanup() {
      std::lock_guard cleanupLock(Table.Lock);
      auto entry = Table.Entries.find(Name);
      if (entry != Table.Entries.end() && !entry->second.Data) Table.Entries.erase(entry);
      Table.Changed.notify_all();
    }
  } cleanup{table, iName};
  return iCreate();
}

void Enter(const QString& iName, TFileManagerFileData* iData) {
  TFileDataTableState& table = FileDataTableState();
  std::lock_guard lock(table.Lock);
  table.Entries[iName].Data = iData;
  table.Changed.notify_all();
}

void Remove(const QString& iName, TFileManagerFileData* iData) {
  TFileDataTableState& table = FileDataTableState();
  std::lock_guard lock(table.Lock);
  auto found = table.Entries.find(iName);
  if (found != table.Entries.end() && found->second.Data == iData) table.Entries.erase(found);
}

QString CacheReport() {
  std::vector<Ref<IFileData>> entries;
  {
    TFileDataTableState& table = FileDataTableState();
    std::lock_guard lock(table.Lock);
    for (const auto& [name, entry] : table.Entries)
      if (entry.Data && entry.Data->TryAcquire()) entries.push_back(Ref<IFileData>::Adopt(entry.Data));
  }
  // Summaries and the releases run outside the lock: a release may free an entry, which removes
  // itself from the table.
  QString report = QStringLiteral("File Manager Cache: \r\n\r\n");
  for (const Ref<IFileData>& entry : entries) report += entry->GetSummary() + QStringLiteral("\r\n");
  return report;
}

int Count() {
  TFileDataTableState& table = FileDataTableState();
  std::lock_guard lock(table.Lock);
  int count = 0;
  for (const auto& [name, entry] : table.Entries)
    if (entry.Data) ++count;
  return count;
}

bool IsBeingCreated(const QString& iName) {
  TFileDataTableState& table = FileDataTableState();
  std::lock_guard lock(table.Lock);
  auto found = table.Entries.find(iName);
  return found != table.Entries.end() && !found->second.Data;
}

}  // namespace FileDataTable
