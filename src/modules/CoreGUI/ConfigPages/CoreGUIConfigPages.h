#pragma once

#include <span>
#include <utility>

class IFactory;
class TConfigPageFormClass;

// A page class and its priority.
using TConfigPageEntry = std::pair<const TConfigPageFormClass*, int>;
// Registers the pages under IConfigPageAdapter in the table's order. A factory that has the table's
// first page already is left as it is: a module initialised again on the same instance finds its
// pages there.
void RegisterConfigPageTable(IFactory& ioFactory, std::span<const TConfigPageEntry> iPages);

// Registers the core GUI module's configuration pages under IConfigPageAdapter, each with its
// priority, in the order of the page tree (the hosts keep that order among equal priorities). A
// factory that has them already is left as it is.
void RegisterCoreGUIConfigPages(IFactory& ioFactory);
