/*
 * Offers the module's configuration pages to whoever collects its attributes: one entry per page
 * form, tying the form's class record to the config page adapter's interface ID and a priority
 * number. No page is created here; the entries carry only what FormClassInfo() returns, and the
 * forms with their settings live in their own classes. Which page stands where follows from two
 * things together, the numbers and the order of the entries, so both count when the list is
 * changed.
 */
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
#include "modules/CoreGUI/ConfigPages/TSerialPortsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSettingsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TStandardActionsConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TStandardAttributesConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSystemLogConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

// Puts together a new list on every call and keeps no state between calls. The class records named
// in it are obtained through the static FormClassInfo() of the forms, so a new page needs its
// header included above and one entry here.
TAttributeList CoreGUIConfigPageAttributes() {
  // The entries run from the highest priority, 178, down to -13. Different numbers leave room for
  // pages in between: one with 65 would belong after the eleven pages at 70 and before the three
  // at 61. Within such a run of equal numbers the position in this list decides, so the audio
  // editor comes before the auto cue page only because its entry stands first. Moving an entry
  // inside a run therefore changes what the user sees.
  return {
      ProvidesFormAttribute(IConfigPageAdapter::IID, TCueEditorConfigPageForm::FormClassInfo(), 178),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TItemTypeColorsConfigPageForm::FormClassInfo(), 176),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TAudioDevicesConfigPageForm::FormClassInfo(), 150),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TRemotesConfigPageForm::FormClassInfo(), 130),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TDatabasesConfigPageForm::FormClassInfo(), 120),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TStandardActionsConfigPageForm::FormClassInfo(), 90),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TRegionsConfigPageForm::FormClassInfo(), 79),
      // First of the pages of equal priority under "Miscellaneous": the hosts keep the declared order.
      ProvidesFormAttribute(IConfigPageAdapter::IID, TSerialPortsConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TPasswordsConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TSystemLogConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TFileImportConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TFileManagementConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, THookConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TAudioEditorConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TDefaultDirectoriesConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TStandardAttributesConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TAutoCueConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TNormalizationConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TFeaturesConfigPageForm::FormClassInfo(), 61),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TSettingsConfigPageForm::FormClassInfo(), 61),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TOptionsConfigPageForm::FormClassInfo(), 61),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TDataFoldersConfigPageForm::FormClassInfo(), -10),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TModulesConfigPageForm::FormClassInfo(), -13),
  };
}
