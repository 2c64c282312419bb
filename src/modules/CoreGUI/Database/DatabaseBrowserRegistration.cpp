/*
 * Makes the database panes available through the factory: the form class of each is wrapped in an
 * adapter and registered under the browser interface, so moving a call also moves its pane in the
 * menu.
 */
#include "modules/CoreGUI/Database/DatabaseBrowserRegistration.h"

#include "modules/CoreGUI/Database/TDatabaseBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabasePlaylistBrowserForm.h"
#include "modules/CoreGUI/Database/TDatabaseSearchBrowserForm.h"

#include "Classes/Instance/IFactory.h"

void RegisterDatabaseBrowserClasses(IFactory& ioFactory) {
  ioFactory.RegisterClass(IBrowser::IID, TDatabaseBrowserForm::FormClassInfo().CreateAdapter(), 0);
  ioFactory.RegisterClass(IBrowser::IID, TDatabaseSearchBrowserForm::FormClassInfo().CreateAdapter(), 0);
  ioFactory.RegisterClass(IBrowser::IID, TDatabasePlaylistBrowserForm::FormClassInfo().CreateAdapter(), 0);
}
