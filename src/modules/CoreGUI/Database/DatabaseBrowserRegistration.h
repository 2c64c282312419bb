#pragma once

class IFactory;

// Registers the database panes under IBrowser, in the order of the browser's Add menu.
void RegisterDatabaseBrowserClasses(IFactory& ioFactory);
