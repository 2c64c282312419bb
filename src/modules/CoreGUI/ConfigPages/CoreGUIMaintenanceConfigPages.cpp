#include "modules/CoreGUI/ConfigPages/CoreGUIMaintenanceConfigPages.h"

#include "modules/CoreGUI/ConfigPages/CoreGUIConfigPages.h"
#include "modules/CoreGUI/ConfigPages/TBackupRestoreConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSerialPortsConfigPageForm.h"

#include "GUI/Config/TConfigPageFormClass.h"

void RegisterCoreGUIMaintenanceConfigPages(IFactory& ioFactory) {
  const TConfigPageEntry pages[] = {
      {&TSMTPConfigPageForm::FormClassInfo(), 70},
      {&TSerialPortsConfigPageForm::FormClassInfo(), 70},
      {&TBackupRestoreConfigPageForm::FormClassInfo(), -11},
  };
  RegisterConfigPageTable(ioFactory, pages);
}
