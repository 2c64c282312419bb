#include "modules/CoreGUI/ConfigPages/CoreGUIConfigPages.h"

#include "modules/CoreGUI/ConfigPages/TAudioDevicesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TAudioEditorConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TAutoCueConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TCueEditorConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TDataFoldersConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TDatabasesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TDefaultDirectoriesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFeaturesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFileImportConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TFileManagementConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TItemTypeColorsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/THookConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TModulesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TNormalizationConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TOptionsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TPasswordsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TRegionsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TRemotesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSettingsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TStandardActionsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TStandardAttributesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSystemLogConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TConfigPageFormClass.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"


void RegisterConfigPageTable(IFactory& ioFactory, std::span<const TConfigPageEntry> iPages) {
  if (iPages.empty()) return;
  const QString first = iPages.front().first->GetClassID();
  for (const Ref<IFactoryClass>& registered : ioFactory.GetClasses(IConfigPageAdapter::IID))
    if (registered->GetClassID() == first) return;
  for (const auto& [page, priority] : iPages) ioFactory.RegisterClass(IConfigPageAdapter::IID, page->CreateAdapter(), priority);
}

void RegisterCoreGUIConfigPages(IFactory& ioFactory) {
  const TConfigPageEntry pages[] = {
      {&TCueEditorConfigPageForm::FormClassInfo(), 178},
      {&TItemTypeColorsConfigPageForm::FormClassInfo(), 176},
      {&TAudioDevicesConfigPageForm::FormClassInfo(), 150},
      {&TRemotesConfigPageForm::FormClassInfo(), 130},
      {&TDatabasesConfigPageForm::FormClassInfo(), 120},
      {&TStandardActionsConfigPageForm::FormClassInfo(), 90},
      {&TRegionsConfigPageForm::FormClassInfo(), 79},
      {&TPasswordsConfigPageForm::FormClassInfo(), 70},
      {&TSystemLogConfigPageForm::FormClassInfo(), 70},
      {&TFileImportConfigPageForm::FormClassInfo(), 70},
      {&TFileManagementConfigPageForm::FormClassInfo(), 70},
      {&THookConfigPageForm::FormClassInfo(), 70},
      {&TAudioEditorConfigPageForm::FormClassInfo(), 70},
      {&TDefaultDirectoriesConfigPageForm::FormClassInfo(), 70},
      {&TStandardAttributesConfigPageForm::FormClassInfo(), 70},
      {&TAutoCueConfigPageForm::FormClassInfo(), 70},
      {&TNormalizationConfigPageForm::FormClassInfo(), 70},
      {&TFeaturesConfigPageForm::FormClassInfo(), 61},
      {&TSettingsConfigPageForm::FormClassInfo(), 61},
      {&TOptionsConfigPageForm::FormClassInfo(), 61},
      {&TDataFoldersConfigPageForm::FormClassInfo(), -10},
      {&TModulesConfigPageForm::FormClassInfo(), -13},
  };
  RegisterConfigPageTable(ioFactory, pages);
}
