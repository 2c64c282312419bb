#pragma once

#include "DB/TDBSchedulerSettings.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

class IDBConnection;
class IInstanceData;
class IPlaylistItem;
class IStrings;
class TDBGeneratorLog;
class TDBGeneratorRandom;
class TDBItemCache;
class TDBSeparation;

// What the parts of the playlist generator share: the instance and database, the log, the random
// numbers, the separation bookkeeping, the item cache and the settings read at creation. Owned by
// the generator, which outlives every part holding this.
struct TDBGeneratorContext {
  Ref<IInstanceData> Instance;
  Ref<IDBConnection> Database;
  TDBGeneratorLog& Log;
  TDBGeneratorRandom& Random;
  TDBSeparation& Separation;
  TDBItemCache& ItemCache;
  // The hour as of which last uses are fetched.
  TDateTime ReferenceSlot = 0;
  TDBSchedulerSettings DefaultSettings;
  // Every folder as "ID=Name" in tree order, each line's data its depth, "unsorted" included.
  Ref<IStrings> AllFolders;

  // Logs "Error: %s - %s" (or "Error: %s" without comment) and gives an error item with the
  // message as title and the comment.
  Ref<IPlaylistItem> CreateErrorItem(const QString& iMessage, const QString& iComment) const;
  // The folder's name from AllFolders; empty for an unknown folder.
  QString FolderName(const QString& iFolder) const;
};
