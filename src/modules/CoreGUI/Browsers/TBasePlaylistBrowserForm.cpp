/*
 * Shows a playlist in a text tree view and hands out its selected items. The constructor builds
 * only an empty container panel; FormCreate later puts the view into it, gives it fPlaylist and
 * publishes it as fVirtualTree, through which the base class applies the skin and browser
 * commands. The derived class must therefore have set fPlaylist before this FormCreate runs.
 */
#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QVBoxLayout>

const TBrowserFormClass& TBasePlaylistBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TBasePlaylistBrowserForm, TBaseVTBrowserForm>(
      QStringLiteral("TBasePlaylistBrowserForm"), {});
  return info;
}

TBasePlaylistBrowserForm::TBasePlaylistBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBasePlaylistBrowserForm(FormClassInfo(), iOwner, iInstance) {}

TBasePlaylistBrowserForm::TBasePlaylistBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                   const Ref<IInstanceData>& iInstance)
    : TBaseVTBrowserForm(iClass, iOwner, iInstance) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlTreeView = new QWidget(this);
  pnlTreeView->setObjectName(QStringLiteral("pnlTreeView"));
  layout->addWidget(pnlTreeView);
}

void TBasePlaylistBrowserForm::FormCreate() {
  TBaseVTBrowserForm::FormCreate();
  // GetColumnSection is virtual, so the view is made here and not in the constructor, where a
  // derived class's override would not yet be called.
  fTreeView = new TTextPlaylistTreeView(pnlTreeView, GetColumnSection(), Instance());
  fTreeView->setObjectName(QStringLiteral("fTreeView"));
  auto* layout = new QVBoxLayout(pnlTreeView);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fTreeView);
  fTreeView->SetPlaylistOptions({poDragSource, poSorting, poEditItem});
  fTreeView->SetList(fPlaylist);
  // Must come before DoLoadSkin, which uses fVirtualTree without a null check.
  fVirtualTree = fTreeView;
  DoLoadSkin();
}

Ref<IPlaylist> TBasePlaylistBrowserForm::GetSelection() {
  // Before FormCreate, or while the view has no list, the caller gets a newly created playlist
  // instead of null.
  if (!fTreeView || !fTreeView->List()) return CreatePlaylist(Instance());
  return Supports<IPlaylist>(fTreeView->GetSelection());
}
