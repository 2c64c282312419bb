#pragma once

#include "Classes/Base/Exception.h"

// An operation the item's class does not support ("Item is not playable", "Item is not cueable",
// "Item does not support auto cue"); the texts are fixed and not translated.
class EPlaylistItemError : public Exception {
public:
  using Exception::Exception;
};
