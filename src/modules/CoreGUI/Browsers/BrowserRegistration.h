#pragma once

class IFactory;

// Registers the browser host and the pane classes (under IBrowser in the order of the host's Add
// menu, with the separators; the recycle bin and the folder panes also under their own keys). The
// "GUI\Browser" page goes with the station window's other pages (the playout's GUI module).
void RegisterBrowserClasses(IFactory& ioFactory);
