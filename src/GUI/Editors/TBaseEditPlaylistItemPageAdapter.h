#pragma once

#include "GUI/Editors/IEditPlaylistItemPageAdapter.h"
#include "GUI/TBaseInstanceFormAdapter.h"

// The factory record of an item properties page class: the class metadata of the form class, and
// pages made through CreatePage (or CreateForm, which makes the same).
class TBaseEditPlaylistItemPageAdapter : public TBaseInstanceFormAdapter, public virtual IEditPlaylistItemPageAdapter {
public:
  // iClass must be a class of item properties pages; raises otherwise.
  explicit TBaseEditPlaylistItemPageAdapter(const TFormClass& iClass);

  TBaseEditPlaylistItemPageForm* CreatePage(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override;
};
