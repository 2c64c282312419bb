#pragma once

#include "GUI/IInstanceFormAdapter.h"

class TBaseCueEditorForm;

// The factory record of a cue editor window: a player panel shows the one of highest class priority
// while its player pre-listens, and the item properties dialog embeds it on its cue page.
class ICueEditor : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{CFE61657-4E38-424F-BA45-8C1F02D06B93}"_guid;

  // A new cue editor owned by iOwner (none: a window of its own); main thread.
  virtual TBaseCueEditorForm* CreateCueEditor(QWidget* iOwner, const Ref<IInstanceData>& iInstance) = 0;
};
