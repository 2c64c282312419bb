#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <cstdint>

class IDBConnection;
class IProgressIndicator;

// Where a library is copied to: a dialect key ("sqlite", "pg", "mssql", "mysql"), the server and
// database (for "sqlite" the file, which is made anew), the login and extra connection options.
struct TDBCloneTarget {
  QString Type{};
  QString Host{};
  QString Database{};
  QString User{};
  QString Password{};
  QString ExtraOptions{};
};

// What is copied besides the library itself: item icons, the stored hours from a date on, the play
// log from a date on (a zero date: all of them), and the new database ID (empty: the copied one).
struct TDBCloneOptions {
  bool CopyIcons = true;
  bool CopyPlaylists = true;
  TDateTime PlaylistsFrom = 0;
  bool CopyLog = true;
  TDateTime LogFrom = 0;
  QString NewDatabaseID;
};

// Copies the library of a local connection (one whose back end serves it from SQL) into a new
// database of any dialect: the target gets the current schema and indices, then every table's
// rows, one prepared INSERT per table; on PostgreSQL each key sequence then continues after the
// largest copied key. Returns the number of rows copied, which the progress reports as "Dump
// successful, %d rows exported".
//
// A SQLite target file is replaced, so a target that is the source's own file is refused before
// anything is touched ("The copy cannot be written over the database it copies: %s"). Raises
// "Invalid target type: %s", the errors of the schema scripts and of the copy; a cancel through the
// progress ends it with EAbort and leaves a partial target. No transaction spans the copy.
std::int64_t CloneDatabase(const Ref<IDBConnection>& iSource, const TDBCloneTarget& iTarget,
                           const TDBCloneOptions& iOptions, const Ref<IProgressIndicator>& iProgress);
