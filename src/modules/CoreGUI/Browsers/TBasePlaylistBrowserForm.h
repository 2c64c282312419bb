#pragma once

#include "modules/CoreGUI/Browsers/TBaseVTBrowserForm.h"

class IPlaylist;
class TTextPlaylistTreeView;

// Base of the panes that list playlist items (recycle bin, playlist file): the text playlist view
// over fPlaylist, which the derived class supplies before this class's FormCreate runs. The view
// keeps its columns in the "preferences" under GetColumnSection.
class TBasePlaylistBrowserForm : public TBaseVTBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TBasePlaylistBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TTextPlaylistTreeView* TreeView() const { return fTreeView; }
  const Ref<IPlaylist>& Playlist() const { return fPlaylist; }
  // The view's selected items.
  Ref<IPlaylist> GetSelection() override;
  void FormCreate() override;

protected:
  TBasePlaylistBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  virtual QString GetColumnSection() { return {}; }

  QWidget* pnlTreeView = nullptr;
  TTextPlaylistTreeView* fTreeView = nullptr;
  Ref<IPlaylist> fPlaylist;
};
