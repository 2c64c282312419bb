#pragma once

#include "Classes/Formats/TEnum.h"

class TPngImageList;

// The icons of database trees and lists, in this order in the shared 16-pixel lists (a value's image
// index is its ordinal), drawn from the icon store under "dbicon_" and each key in lower case; a
// key the store cannot resolve keeps its place with a blank image.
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

// The pictures as they are, and drawn grey and blended for rows in a disabled or finished state.
// Built on first use and kept to the program's end; main thread.
const TPngImageList& DBIconImages();
const TPngImageList& DBIconImagesGrayed();
