#pragma once

#include "modules/CoreGUI/Browsers/TBaseVTBrowserForm.h"

class TDatabaseTreeView;

// Base of the panes that show the database tree (fTreeView, also the pane's view).
class TBaseDatabaseBrowserForm : public TBaseVTBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TBaseDatabaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TDatabaseTreeView* TreeView() const { return fTreeView; }
  TBrowserImage GetImage() override { return biDatabase; }
  // The tree's selection.
  Ref<IPlaylist> GetSelection() override;
  // Reloads one level: the parent of the focused row (not the root) is collapsed and expanded
  // again, which asks its database anew.
  void Reload() override;
  void FormCreate() override;

protected:
  TBaseDatabaseBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Enter with a selection inserts it; the key goes no further.
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

  TDatabaseTreeView* fTreeView = nullptr;

private:
  void DoubleClicked();
};

// The "Database" pane: the library databases with their folders and items; Enter and a double
// click on an item insert the selection (ipAuto).
class TDatabaseBrowserForm : public TBaseDatabaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TDatabaseBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
};
