#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <functional>

class IFileData;
class TFileManagerFileData;

// The process-wide table of file data by name (compared exactly): one object per name while
// anyone holds it, so several players of one file open and copy it once. The table holds no
// references; its lock is never held while a provider opens, copies or downloads: a name being
// created is a place-holder, and a second request for it waits for the first to finish.
namespace FileDataTable {

// The live object for the name, or a new one from iCreate (called without the table lock). An error
// of iCreate leaves no entry and is raised to every waiter, each of which then tries again itself.
Ref<IFileData> Acquire(const QString& iName, const std::function<Ref<IFileData>()>& iCreate);

// Called by TFileManagerFileData: enter on creation, remove on destruction (only while the entry
// is still that object).
void Enter(const QString& iName, TFileManagerFileData* iData);
void Remove(const QString& iName, TFileManagerFileData* iData);

// "File Manager Cache: " and two line breaks, then each live entry's summary and a line break.
QString CacheReport();

// Live entries, and whether a name is a place-holder now (for tests and diagnostics).
int Count();
bool IsBeingCreated(const QString& iName);

}  // namespace FileDataTable
