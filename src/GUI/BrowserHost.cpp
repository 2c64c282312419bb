/*
 * Picks a registered form adapter and lets it build the browser window, passing on whether the old
 * style is set.
 */
#include "GUI/BrowserHost.h"

#include "GUI/BrowserOptions.h"
#include "GUI/IBrowserHostWindow.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"

TBaseInstanceForm* CreateBrowserHost(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  const TBrowserOptions options = ReadBrowserOptions(*iInstance->GetConfig());
  // Records without the adapter interface are passed over. The first adapter decides: its result
  // is returned as it is.
  for (const Ref<IFactoryClass>& formClass : iInstance->GetFactory()->GetClasses(IBrowserHostFormAdapter::IID))
    if (const Ref<IBrowserHostFormAdapter> adapter = Supports<IBrowserHostFormAdapter>(formClass))
      return adapter->CreateBrowserHostForm(iOwner, options.Contains(boOldStyle), iInstance);
  return nullptr;
}
