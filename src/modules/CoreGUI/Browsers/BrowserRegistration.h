#pragma once

#include <functional>

class IFactory;

// Registers the browser host and the pane classes (under IBrowser in the order of the host's Add
// menu, with the separators; the recycle bin and the folder panes also under their own keys). The
// database panes, which live above this library, are registered by iRegisterDatabasePanes in their
// place between the file and the clock panes. The "GUI\Browser" page goes with the station window's
// other pages (the playout's GUI module).
void RegisterBrowserClasses(IFactory& ioFactory, const std::function<void(IFactory&)>& iRegisterDatabasePanes = {});
