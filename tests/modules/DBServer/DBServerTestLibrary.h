#pragma once

#include <QString>

// A library file made for the database server's tests: schema of the current version, storage 1
// "Music" in the folder iStorageFolder (which is created) holding "tone.wav", the library's item 1
// "Tone" on it, and a file "secret.txt" beside the storage folder. Returns the database ID.
QString CreateServedLibrary(const QString& iLibraryFile, const QString& iStorageFolder);

// iCount more items "Title <n>" by "Artist <n mod 997>" on storage 1, so that their list order is
// not their IDs' order.
void AddLibraryItems(const QString& iLibraryFile, int iCount);
