/*
 * Lists the mail server and backup pages as form attributes under the same adapter interface as
 * the module's other pages, with priorities 70 and -11.
 */
#include "modules/CoreGUI/ConfigPages/CoreGUIMaintenanceConfigPages.h"

#include "modules/CoreGUI/ConfigPages/TBackupRestoreConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

TAttributeList CoreGUIMaintenanceConfigPageAttributes() {
  return {
      ProvidesFormAttribute(IConfigPageAdapter::IID, TSMTPConfigPageForm::FormClassInfo(), 70),
      ProvidesFormAttribute(IConfigPageAdapter::IID, TBackupRestoreConfigPageForm::FormClassInfo(), -11),
  };
}
