#include "modules/CoreGUI/ConfigPages/CoreGUIMaintenanceConfigPages.h"

#include "modules/CoreGUI/ConfigPages/TBackupRestoreConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSMTPConfigPageForm.h"
#include "modules/CoreGUI/ConfigPages/TSerialPortsConfigPageForm.h"

#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/TConfigPageFormClass.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <utility>

void RegisterCoreGUIMaintenanceConfigPages(IFactory& ioFactory) {
  const std::pair<const TConfigPageFormClass*, int> pages[] = {
      {&TSMTPConfigPageForm::FormClassInfo(), 70},
      {&TSerialPortsConfigPageForm::FormClassInfo(), 70},
      {&TBackupRestoreConfigPageForm::FormClassInfo(), -11},
  };
  // A module initialised again on the same instance finds its pages there.
  const QString first = pages[0].first->GetClassID();
  for (const Ref<IFactoryClass>& registered : ioFactory.GetClasses(IConfigPageAdapter::IID))
    if (registered->GetClassID() == first) return;
  for (const auto& [page, priority] : pages) ioFactory.RegisterClass(IConfigPageAdapter::IID, page->CreateAdapter(), priority);
}
