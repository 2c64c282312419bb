#pragma once

class IFactory;

// Registers the core GUI module's pages of the installation's upkeep under IConfigPageAdapter: the
// configuration backup, the mail server and the serial ports. A factory that has them already is
// left as it is.
void RegisterCoreGUIMaintenanceConfigPages(IFactory& ioFactory);
