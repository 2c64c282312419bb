#pragma once

class IFactory;

// Registers the core GUI module's configuration pages under IConfigPageAdapter, each with its
// priority, in the order of the page tree (the hosts keep that order among equal priorities). A
// factory that has them already is left as it is.
void RegisterCoreGUIConfigPages(IFactory& ioFactory);
