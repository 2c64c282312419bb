#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

// What the hour template page hands to the dialogs of its positions: the connection, the folder
// list ("ID=name" lines in tree order, depth as data, "unsorted" last), the sub-playlist names
// (index = number) and the column of the view that was double-clicked (0 otherwise).
struct TEditDBTemplateData {
  Ref<IDBConnection> Database;
  Ref<IStrings> Folders;
  Ref<IStrings> SubPlaylists;
  int ClickedColumn = 0;
};
