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
#include "GUI/FormAttributes.h"

TAttributeList CoreGUIConfigPageAttributes() {
  const auto page = [](const TConfigPageFormClass& iClass, int iPriority) {
    return ProvidesFormAttribute(IConfigPageAdapter::IID, iClass, iPriority);
  };
  return {
      page(TCueEditorConfigPageForm::FormClassInfo(), 178),
      page(TItemTypeColorsConfigPageForm::FormClassInfo(), 176),
      page(TAudioDevicesConfigPageForm::FormClassInfo(), 150),
      page(TRemotesConfigPageForm::FormClassInfo(), 130),
      page(TDatabasesConfigPageForm::FormClassInfo(), 120),
      page(TStandardActionsConfigPageForm::FormClassInfo(), 90),
      page(TRegionsConfigPageForm::FormClassInfo(), 79),
      page(TPasswordsConfigPageForm::FormClassInfo(), 70),
      page(TSystemLogConfigPageForm::FormClassInfo(), 70),
      page(TFileImportConfigPageForm::FormClassInfo(), 70),
      page(TFileManagementConfigPageForm::FormClassInfo(), 70),
      page(THookConfigPageForm::FormClassInfo(), 70),
      page(TAudioEditorConfigPageForm::FormClassInfo(), 70),
      page(TDefaultDirectoriesConfigPageForm::FormClassInfo(), 70),
      page(TStandardAttributesConfigPageForm::FormClassInfo(), 70),
      page(TAutoCueConfigPageForm::FormClassInfo(), 70),
      page(TNormalizationConfigPageForm::FormClassInfo(), 70),
      page(TFeaturesConfigPageForm::FormClassInfo(), 61),
      page(TSettingsConfigPageForm::FormClassInfo(), 61),
      page(TOptionsConfigPageForm::FormClassInfo(), 61),
      page(TDataFoldersConfigPageForm::FormClassInfo(), -10),
      page(TModulesConfigPageForm::FormClassInfo(), -13),
  };
}

TAttributeList WithCoreGUIConfigPages(TAttributeList iAttributes) {
  const TAttributeList pages = CoreGUIConfigPageAttributes();
  iAttributes.insert(iAttributes.end(), pages.begin(), pages.end());
  return iAttributes;
}
