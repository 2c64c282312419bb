#pragma once

#include "GUI/TBaseInstanceForm.h"

class QMenu;
class QToolButton;
class QWidget;
class TSystemLogTreeView;

// The window of the system log: the log view, "Clear" (after a confirmation) and a "Filter" menu of
// the log categories. A window of its own on the task bar; its Close button shows only when it is
// shown modally. The column layout is kept in "preferences"/"SystemLog"; the filter is not kept.
class TSystemLogViewerForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TSystemLogViewerForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TSystemLogViewerForm() override;

  TSystemLogTreeView& TreeView() const { return *fTreeView; }
  QMenu& ViewMenu() const { return *fViewMenu; }
  QWidget& ModalButtons() const { return *fModalButtons; }
  // Clears the logger's entries after "Are you sure you want to clear the system log?".
  void ClearLog();

protected:
  void showEvent(QShowEvent* iEvent) override;

private:
  void ViewMenuPopup();

  TSystemLogTreeView* fTreeView;
  QMenu* fViewMenu;
  QWidget* fModalButtons;
};
