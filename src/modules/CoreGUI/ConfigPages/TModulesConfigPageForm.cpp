/*
 * Lists the instance's modules in a two-column tree for viewing only. The constructor builds the
 * empty tree and FormCreate fills it once from the module list; with no Save or SavePermanently
 * here, nothing flows back.
 */
#include "modules/CoreGUI/ConfigPages/TModulesConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IModule.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

const TConfigPageFormClass& TModulesConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TModulesConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TModulesConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("ModulesConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TModulesConfigPageForm::GetPath() {
  return Translate("Advanced") + QLatin1Char('\\') + Translate("Modules");
}

TModulesConfigPageForm::TModulesConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* tabs = new QTabWidget(pnlMain);
  lvModules = new QTreeWidget(tabs);
  lvModules->setObjectName(QStringLiteral("lvModules"));
  // The list is flat, so the space for expand arrows is not needed.
  lvModules->setRootIsDecorated(false);
  lvModules->setHeaderLabels({Translate("Name"), Translate("Description")});
  tabs->addTab(lvModules, Translate("Enabled Modules"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tabs);
}

void TModulesConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // A missing list leaves the tree empty.
  if (const Ref<IModuleList> modules = Instance()->GetModules())
    for (int i = 0; i < modules->GetCount(); ++i) {
      const Ref<IModule> module = modules->GetItem(i);
      // Constructing the item with the tree as parent adds it there and gives the tree ownership,
      // so the pointer is not kept.
      new QTreeWidgetItem(lvModules, {module->GetObjectClassID(), module->GetObjectClassDescription()});
    }
  // Sorts by class ID, column 0, once all rows are in.
  lvModules->sortItems(0, Qt::AscendingOrder);
}
