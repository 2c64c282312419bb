/*
 * Opens a folder pane through the factory, so that callers need not know the pane classes; the
 * tree flag picks the key.
 */
#include "modules/CoreGUI/Browsers/DirectoryBrowsers.h"

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Instance/IFactory.h"

TBaseBrowserForm* CreateDirectoryBrowser(const Ref<IInstanceData>& iInstance, const QString& iFolder, bool iTree) {
  const auto classes = iInstance->GetFactory()->GetClasses(iTree ? kDirectoryTreeBrowserClasses : kDirectoryBrowserClasses);
  if (classes.empty()) return nullptr;
  // A first record without this interface gives nullptr too; later records are not tried.
  const Ref<IDirectoryBrowserClass> directoryClass = Supports<IDirectoryBrowserClass>(classes.front());
  return directoryClass ? directoryClass->CreateInstanceDirectory(iInstance, iFolder) : nullptr;
}
