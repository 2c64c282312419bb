#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Formats/TrevalonTypes.h"

// The module that runs the standard action lists (the one that provides the action classes), as
// the instance reaches it (GetModule): the instance lies below the action lists.
class IStandardActionLists : public virtual IInterface {
public:
  static constexpr TGUID IID = "{6F1D2C84-3B7A-4E95-A0C8-5D24E7B19F63}"_guid;

  // Loads the kind's stored list (LoadStandardActionList) and runs it on the calling thread with
  // iDefaultPlaylist; a list the station has not stored does nothing. Never raises for the list's
  // file or its actions (they are logged).
  virtual void RunStandardActionList(TStandardActionList iKind, int iDefaultPlaylist) = 0;
};
