#pragma once

class TModuleRegistry;

// Registers the program's modules, in the one fixed order of the system. Called once by the
// program before it starts.
void RegisterTrevalonModules(TModuleRegistry& iRegistry);
