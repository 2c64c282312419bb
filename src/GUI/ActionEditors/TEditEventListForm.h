#pragma once

#include "GUI/TBaseInstanceForm.h"

class IEventList;
class QAction;
class QFileDialog;
class QToolBar;
class TEventListView;

// The "Event Scheduler" window: the events of an event list, which the user adds, edits, deletes,
// enables, runs, imports and exports. Every change acts on the list at once; the opener saves the
// list after the window closes.
class TEditEventListForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TEditEventListForm(QWidget* iOwner, const Ref<IEventList>& iEventList, const Ref<IInstanceData>& iInstance);
  ~TEditEventListForm() override;

  const Ref<IEventList>& EventList() const { return fEventList; }

  void acAddExecute();
  void acDeleteExecute();
  void acEditExecute();
  void acRunExecute();
  void acImportExecute();
  void acExportExecute();
  // The steps after the file dialogs; errors are shown, the window stays open. An import that
  // fails leaves the list as it was.
  void ImportFile(const QString& iFilename);
  void ExportFile(const QString& iFilename);
  void UpdateActions();

  QToolBar* tbEvents;
  QWidget* pnlList;
  TEventListView* lvEvents;
  QAction* acAdd;
  QAction* acDelete;
  QAction* acEdit;
  QAction* acRun;
  QAction* acImport;
  QAction* acExport;
  QFileDialog* odLoadEventList;
  QFileDialog* sdSaveEventList;

protected:
  void RestorePosition() override;

private:
  const Ref<IEventList> fEventList;
};
