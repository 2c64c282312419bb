#pragma once

#include <QStringList>

class IConfiguration;

// The quick folders of the browser's Add menu ("gui"/"HotDirs", "Item0" onwards), which the browser
// host offers and the "GUI\Browser" page edits. A "+" before a folder opens it as a tree.
// Reading stops at the first empty entry.
QStringList ReadHotDirs(IConfiguration& iConfig);
// Rewrites the section whole: a removed folder leaves no key behind.
void WriteHotDirs(IConfiguration& ioConfig, const QStringList& iFolders);
