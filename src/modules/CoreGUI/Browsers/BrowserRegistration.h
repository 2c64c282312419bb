#pragma once

class IFactory;

// Registers the browser host, the pane classes (under IBrowser in the order of the host's Add
// menu, with the separators; the recycle bin and the folder panes also under their own keys) and
// the "GUI\Browser" page.
void RegisterBrowserClasses(IFactory& ioFactory);
