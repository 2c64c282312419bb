#pragma once

#include <QString>

// File names inside playlist files that other programs and computers wrote, resolved against the
// playlist file's own folder rather than the process's current folder (which every thread shares).

// The name after the last "/" or "\".
QString ExtractBareFileName(const QString& iPath);
// URLs, "ram:", "dbserver:" names and absolute paths ("/…", "\\server\…", "C:\…") as they stand;
// a relative local name joined to iFolder, its "\" turned into "/", its "." and ".." resolved.
QString ResolvePlaylistRelativeName(const QString& iFolder, const QString& iName);
