#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

class IConfigObjectList;
class QFileDialog;

// A list page for configured objects (IConfigObjectList): the objects' Enabled check boxes, and
// Export and Import of selected objects as INI files with one section per object, named by the
// list's section prefix and a number from 0. Derived pages set fConfigObjectList in their
// FormCreate before calling this one's.
class TConfigObjectListConfigPageForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  TConfigObjectListConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // The classes that may be added follow the list's item GUID (none for a list of another kind).
  void SetList(const Ref<IBaseList>& iList) override;
  void alToolbarUpdate() override;
  void acExportExecute();
  void acImportExecute();
  // The steps after the file dialogs: the selected objects as sections prefix0, prefix1 … in
  // selection order; and the sections prefix0, prefix1 … up to the first missing number, appended
  // to the list as new objects.
  void ExportSelection(const QString& iFileName);
  void ImportFile(const QString& iFileName);

  QToolButton* tbImport = nullptr;
  QToolButton* tbExport = nullptr;
  QAction* const acImport;
  QAction* const acExport;
  QFileDialog* const sdExport;
  QFileDialog* const odImport;

protected:
  TConfigObjectListConfigPageForm(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
                                  const Ref<IInstanceData>& iInstance);

  void FormCreate() override;
  // Creates fTreeView: a configured-object view owned by the page.
  virtual void CreateTreeView();

  Ref<IConfigObjectList> fConfigObjectList;

private:
  void SetAddClassesOf(const Ref<IConfigObjectList>& iList);
};
