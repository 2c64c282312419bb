#pragma once

#include "Playlist/IActionList.h"
#include "Playlist/TBaseCueDataItem.h"

// Runs its action list when playback passes its position (class ID "Actions"); the list is stored
// as the child element "Actions" when it is not empty.
class TActionsCueDataItem : public TBaseCueDataItem, public virtual IActionsCueDataItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TActionsCueDataItem(const Ref<IInstanceData>& iInstance);

  Ref<IActionList> GetActions() override { return fActions; }

protected:
  // The captions of the actions.
  QString GetParametersText() override;

private:
  Ref<IActionList> fActions;
};
