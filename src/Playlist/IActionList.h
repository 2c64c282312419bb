#pragma once

#include "Playlist/IAction.h"
#include "Classes/Lists/ISerializableList.h"

// An ordered list of actions, held by reference (an action keeps its own lock). Items, markers,
// events, buttons and remotes own one each; the actions library implements it, and the playlist
// layer creates lists through the factory (CreateActionList).
class IActionList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{FAD87D2D-108D-4C0F-87EA-B949DB7DB0A6}"_guid;

  virtual Ref<IAction> GetItem(int iIndex) = 0;
  // The actions' captions joined by ", ".
  virtual QString GetCaptions() = 0;
  // Runs the actions in order on the calling thread under the list's read lock. A failing action is
  // written to the system log ("Error executing action %s: %s") and switches the rest of the run
  // to the emergency actions; the list itself never raises for it.
  virtual void Execute(int iPlaylist, int iTimeOffset) = 0;
  // Runs a copy of the list, taken now, on the instance's asynchronous-execution thread; runs
  // follow one another in the order started. An empty list posts nothing.
  virtual void ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) = 0;
};
