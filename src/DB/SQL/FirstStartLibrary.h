#pragma once

#include "Classes/Base/IInstanceData.h"

#include <QString>

// The library a station gets on its first start: the file "Library.trdb" in the root folder.
QString FirstStartLibraryFilename(const Ref<IInstanceData>& iInstance);

// On a start without any database settings (no "config/database.ini"), creates the library file
// (a new SQLite library at the current schema version with a new database ID; a file left there
// by an earlier start is taken as it is), names it in the settings as "Database0", the single-file
// connection with the library's database ID, and hands the settings to the instance's database
// list, which connects it with the others. A station that has database settings keeps them, even
// without any database. A failure is logged with the file's name and the station plays on
// without a library. Runs before the databases connect, on the thread that starts the instance.
void CreateFirstStartLibrary(const Ref<IInstanceData>& iInstance);
