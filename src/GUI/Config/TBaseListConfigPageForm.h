#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <vector>

class IBaseList;
class IFactoryClass;
class QAction;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QToolBar;
class QToolButton;
class TBaseListTreeView;

// A configuration page for a list of objects: Add, Remove and Configure above a list view of the
// list. New objects are made from the classes that may be added; each object is configured through
// the dialog that fits it best. Derived pages, in their FormCreate before calling this one's, fill
// fAddClasses, create fTreeView (with the page as owner) and may give it a list.
class TBaseListConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  TBaseListConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TBaseListConfigPageForm() override;

  Ref<IBaseList> GetList() const;
  // Shows another list in the view.
  virtual void SetList(const Ref<IBaseList>& iList);
  bool ReadOnly() const { return fReadOnly; }
  // Read-only pages neither add, remove nor configure, and the view refuses edits.
  void SetReadOnly(bool iValue);
  // The context pointer handed to every dialog of the list's objects.
  virtual void SetConfigData(void* iData) { fConfigData = iData; }
  TBaseListTreeView* TreeView() const { return fTreeView; }

  // Adds a new object: its dialog's PreConfigureObject first (false: nothing is added); then the
  // dialog, the object being added only when confirmed (with fAddImmediately added first and
  // removed again when the dialog is cancelled). Objects without a dialog are added at once.
  virtual void AddItem(const Ref<IInterface>& iObject);
  // Opens the dialog of the focused item when it is also selected.
  virtual void ConfigureFocusedItem();
  // Rebuilds the Add button: a plain button for no or one class, otherwise a drop-down menu with
  // one item per category (first, in the order of their first classes) and the classes under their
  // categories or after them.
  void UpdateAddMenu();
  // The enabled states of Add, Remove and Configure (the action list's update).
  virtual void alToolbarUpdate();
  void acAddExecute();
  void acRemoveExecute();
  void acConfigureExecute() { ConfigureFocusedItem(); }
  void AddMenuItemClick(int iTag);

  QToolBar* const tbToolbar;
  QToolButton* tbAdd = nullptr;
  QToolButton* tbRemove = nullptr;
  QToolButton* tbEdit = nullptr;
  QAction* const acConfigure;
  QAction* const acRemove;
  QWidget* const pnlTreeView;
  QMenu* const mnuAdd;
  QAction* const acAdd;

protected:
  TBaseListConfigPageForm(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
                          const Ref<IInstanceData>& iInstance);

  // Places and wires the tree view that the derived page created, and builds the Add menu.
  void FormCreate() override;
  virtual void TreeDblClick() { ConfigureFocusedItem(); }
  // Hooks for drags the view does not take itself; derived pages accept drops here.
  virtual bool TreeDragOver(QDragMoveEvent& iEvent);
  virtual void TreeDragDrop(QDropEvent& iEvent);

  TBaseListTreeView* fTreeView = nullptr;
  std::vector<Ref<IFactoryClass>> fAddClasses;
  bool fAddImmediately = false;
  void* fConfigData = nullptr;
  bool fReadOnly = false;
};
