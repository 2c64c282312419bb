#pragma once

#include "GUI/IInstanceFormAdapter.h"

class TBaseEditPlaylistItemPageForm;

// The factory record of a page of the item properties dialog. The dialog asks the factory for all
// records under this interface and orders the pages by class priority (the tab order); the class
// description is the tab's caption.
class IEditPlaylistItemPageAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{6C1D92A4-5E7B-4F30-A8C6-2D9B41E7F053}"_guid;

  // A new page owned by iOwner; main thread.
  virtual TBaseEditPlaylistItemPageForm* CreatePage(QWidget* iOwner, const Ref<IInstanceData>& iInstance) = 0;
};

// Marks the page that the dialog opens on when it starts in its playback mode (the cue editor).
class IDefaultPlaybackEditPlaylistItemPage {
public:
  virtual ~IDefaultPlaybackEditPlaylistItemPage() = default;
};
