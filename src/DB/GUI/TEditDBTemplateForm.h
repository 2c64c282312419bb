#pragma once

#include "DB/GUI/TEditDBTemplateData.h"

#include "GUI/Config/TBaseListConfigPageForm.h"
#include "GUI/DropMode.h"

class QButtonGroup;
class TDBTemplateTreeView;
struct TListTreeNode;

// The "Items" page of the hour template editor: the positions of the template in its time line
// view, with Add, Remove and Configure, one button per kind of position in the kind's colour that
// is dragged into the list to insert a new position there, and Import and Export of the template
// as an XML file. Only managers change the template; everybody may export it. Main thread.
class TEditDBTemplateForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  // A new page, created (the folder list is read here; its request errors reach the caller).
  static TEditDBTemplateForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                     const Ref<IDBConnection>& iDatabase);

  TDBTemplateTreeView* TemplateView() const;
  const TEditDBTemplateData& EditData() const { return fEditData; }
  bool IsManager() const;

  // A new position of the button's kind inserted where a drop on the row in that mode puts it.
  void DropNewItem(int iButton, TListTreeNode* iTarget, TDropMode iMode);
  // Reads the template file into a new template and takes it over only when all of it was read;
  // errors show "Error loading %s: %s".
  void ImportFromFile(const QString& iFilename);
  // Writes the template (".xml" added to a name without extension); errors show "Error writing %s: %s".
  void ExportToFile(const QString& iFilename);
  void acImportExecute();
  void acExportExecute();

  void AddItem(const Ref<IInterface>& iObject) override;
  void ConfigureFocusedItem() override;
  void alToolbarUpdate() override;

  QAction* const acImport;
  QAction* const acExport;
  QWidget* const pnlNewItem;
  QButtonGroup* const bgNewItem;

protected:
  void FormCreate() override;
  void TreeDblClick() override;
  bool TreeDragOver(QDragMoveEvent& iEvent) override;
  void TreeDragDrop(QDropEvent& iEvent) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  TEditDBTemplateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);

  const Ref<IDBConnection> fDatabase;
  TEditDBTemplateData fEditData;
};
