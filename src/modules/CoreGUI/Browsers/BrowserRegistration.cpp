/*
 * Fills the factory with the adapters of the browser host and its panes. The host walks the
 * records under IBrowser by position to build its Add menu, so moving a line here moves a menu
 * item.
 */
#include "modules/CoreGUI/Browsers/BrowserRegistration.h"

#include "modules/CoreGUI/Browsers/BrowserInterfaces.h"
#include "modules/CoreGUI/Browsers/TBaseBrowserHostForm.h"
#include "modules/CoreGUI/Browsers/TClockBrowserForms.h"
#include "modules/CoreGUI/Browsers/TCommentViewerBrowserForm.h"
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"
#include "modules/CoreGUI/Browsers/TPlaylistFileBrowserForm.h"
#include "modules/CoreGUI/Browsers/TRecycleBinBrowserForm.h"

#include "GUI/IBrowserHostWindow.h"

#include "Classes/Instance/IFactory.h"

void RegisterBrowserClasses(IFactory& ioFactory, const std::function<void(IFactory&)>& iRegisterDatabasePanes) {
  const auto add = [&ioFactory](const TGUID& iKey, const TFormClass& iClass) {
    ioFactory.RegisterClass(iKey, iClass.CreateAdapter(), 0);
  };
  add(IBrowserHostFormAdapter::IID, TBaseBrowserHostForm::FormClassInfo());
  add(IBrowser::IID, TDirectoryBrowserForm::FormClassInfo());
  add(IBrowser::IID, TDirectoryTreeBrowserForm::FormClassInfo());
  add(IBrowser::IID, TPlaylistFileBrowserForm::FormClassInfo());
  // The database panes come between these two separators (two in a row show as one).
  add(IBrowser::IID, TDummyObject::FormClassInfo());
  if (iRegisterDatabasePanes) iRegisterDatabasePanes(ioFactory);
  add(IBrowser::IID, TDummyObject::FormClassInfo());
  add(IBrowser::IID, TClockBrowserForm::FormClassInfo());
  add(IBrowser::IID, TLEDClockBrowserForm::FormClassInfo());
  add(IBrowser::IID, TCommentViewerBrowserForm::FormClassInfo());
  add(IBrowser::IID, TDummyObject::FormClassInfo());
  add(IBrowser::IID, TRecycleBinBrowserForm::FormClassInfo());
  // The entry above makes the menu item; this second key lets the host's AddRecycleBinBrowser find
  // the class without searching the menu's records.
  add(IRecycleBinBrowser::IID, TRecycleBinBrowserForm::FormClassInfo());
  // CreateDirectoryBrowser takes the first record under each of these two keys and asks it for
  // IDirectoryBrowserClass, so the adapter of a class registered here must offer that interface.
  add(kDirectoryBrowserClasses, TDirectoryBrowserForm::FormClassInfo());
  add(kDirectoryTreeBrowserClasses, TDirectoryTreeBrowserForm::FormClassInfo());
}
