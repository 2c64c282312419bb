#pragma once

#include "Classes/Objects/IUpdateObject.h"

// The playlist of the playout that plays: what the actions drive of it. The playout implements it
// (on its playlist interface); the operations here are the ones the actions use so far.
class IPlaybackControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{6F2B9D40-1C83-4E57-A3D6-85E04B7C19F2}"_guid;

  // At least one of its players is active.
  virtual bool IsPlaying() = 0;
  // The index of the item that the automation plays next (-1 when a player marked as next holds an
  // item that is not in the playlist).
  virtual int GetNextIndex() = 0;
  virtual void SetAutomation(bool iValue) = 0;
  virtual bool GetAutomation() = 0;
  virtual void AutomationPlay() = 0;
  // Fades to the next item.
  virtual void AutomationNext() = 0;
  virtual void AutomationStop() = 0;
};
