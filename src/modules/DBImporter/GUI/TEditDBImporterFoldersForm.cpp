/*
 * Registers the page's form class and plugs the importer's own tree into the general list page.
 * The base class does the list work: FormClassInfo builds the description that the constructor
 * passes down, and CreateTreeView chooses the tree that shows the folders.
 */
#include "modules/DBImporter/GUI/TEditDBImporterFoldersForm.h"

#include "modules/DBImporter/GUI/TDBImporterFolderListTreeView.h"
#include "Classes/Config/IConfigObjectList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

const TConfigPageFormClass& TEditDBImporterFoldersForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TEditDBImporterFoldersForm, TConfigObjectListConfigPageForm>(
      QStringLiteral("TEditDBImporterFoldersForm"), {});
  return info;
}

QString TEditDBImporterFoldersForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TEditDBImporterFoldersForm::TEditDBImporterFoldersForm(QWidget* iOwner, bool iRuntime,
                                                       const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// Fills the base class's fTreeView; the page is passed as the tree's first argument.
void TEditDBImporterFoldersForm::CreateTreeView() {
  fTreeView = new TDBImporterFolderListTreeView(this, Runtime(), Instance());
}
