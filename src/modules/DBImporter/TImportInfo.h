#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"

#include <QString>

#include <cstdint>

class IDBImporterFolder;

// Where a file the importer has seen stands.
#define TREVALON_TImportState(V)        \
  V(isWaiting, "Waiting...")            \
  V(isReady, "Ready for upload")        \
  V(isConverting, "Converting...")      \
  V(isUploading, "Uploading...")        \
  V(isDone, "Done")                     \
  V(isError, "Error")                   \
  V(isSkipped, "Skipped")
TREVALON_ENUM(TImportState, "is", TREVALON_TImportState)

// One file the importer has seen.
struct TImportInfo {
  TDateTime TimeFound = 0;
  QString Filename;
  // The size at its last change and the tick count when that size was first seen.
  qint64 FileSize = 0;
  std::int64_t FileSizeAt = 0;
  // The last-write time at the last scan.
  TDateTime TimeStamp = 0;
  TImportState State = isWaiting;
  // The last failure; for a file done whose source could not be deleted, the warning.
  QString ErrorMessage;
  std::int64_t ErrorTickCount = 0;
  bool Marked = false;
  // A copy of the watched folder's settings, held from "ready" until the import ends.
  Ref<IDBImporterFolder> Folder;
  QString ID;
};
