#pragma once

#include "Classes/Formats/TEnum.h"

class TPngImageList;

// The icons of database trees and lists, in this order in the shared 16-pixel list (a value's image
// index is its ordinal), drawn from the icon store under "dbicon_" and each key.
#define TREVALON_TDatabaseIcon(V) \
  V(diFolder)                     \
  V(diItem)                       \
  V(diDisabled)                   \
  V(diDatabase)                   \
  V(diConnecting)                 \
  V(diPlaylist)                   \
  V(diArtists)                    \
  V(diFolderRoot)                 \
  V(diStorages)                   \
  V(diAttributes)                 \
  V(diOriginalItem)               \
  V(diCustomizedItem)             \
  V(diForeignItem)                \
  V(diTypes)                      \
  V(diUnderrun)                   \
  V(diEmpty)                      \
  V(diAdvertising)                \
  V(diPlayed)                     \
  V(diSkipped)                    \
  V(diPadding)                    \
  V(diEverything)
TREVALON_ENUM(TDatabaseIcon, "di", TREVALON_TDatabaseIcon)

// Built on first use; main thread.
const TPngImageList& DatabaseImages16();
