#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <cstdint>

class IInstanceData;
class IStrings;

// Paths and files. Paths written by older installations on Windows use "\" between folders;
// every routine here that takes a stored path also takes that form.

// The path with every "\" turned into "/".
QString ToNativePath(const QString& iPath);
// The file name without folder and without its extension (the text after the last point).
QString ExtractFileNameWithoutExt(const QString& iPath);
// The extension of the file name with its point, or empty text.
QString ExtractFileExtension(const QString& iPath);
// A "/" added when the path does not end with "/" or "\"; empty text stays empty.
QString IncludeTrailingPathDelimiterIfNotEmpty(const QString& iPath);

// The form of paths under the root folder stored in configuration: "$DATAFOLDER\" followed by the
// rest of the path, so that a whole installation can move. Root folders compare case-sensitively;
// the root folder itself and paths outside it stay unchanged.
QString MakeDataFolderRelative(const QString& iRootFolder, const QString& iPath);
QString MakeDataFolderRelative(const Ref<IInstanceData>& iInstance, const QString& iPath);
// The reverse; "$DATAFOLDER/" is accepted too, and the rest comes back with "/" between folders.
QString ExpandDataFolder(const QString& iRootFolder, const QString& iPath);
QString ExpandDataFolder(const Ref<IInstanceData>& iInstance, const QString& iPath);
// The path moved from one base folder to another (case-sensitive); other paths unchanged.
QString RebasePath(const QString& iOldBase, const QString& iNewBase, const QString& iPath);

// Windows shortcut files are plain files here: the path comes back unchanged.
QString ResolveShellLink(const QString& iPath);

enum TFilenameType : int { ftLocal = 0, ftURL = 1, ftDBServer = 2, ftMemory = 3, ftEmpty = 4 };
// By the name's scheme, ignoring letter case: "http:", "https:", "ftp:" are URLs, "dbserver:" a
// database server, "ram:" memory; anything else a local or network path.
TFilenameType GetFilenameType(const QString& iName);

// False when the file cannot be read (missing, or a folder).
bool TryGetFileSize(const QString& iPath, std::int64_t& oSize);
// The local time of the last change of a file or folder, to the millisecond; false when it cannot
// be read. Cheaper than QFileInfo's, which converts the time to local and back.
bool TryGetFileModified(const QString& iPath, TDateTime& oModified);

// The existing file or folder whose path equals iPath ignoring letter case, folder by folder
// (the exact name preferred, then the first match in name order); iPath itself when nothing
// matches. Files shared with Windows installations mix "GUI.ini" and "gui.ini".
QString ResolveFileNameIgnoringCase(const QString& iPath);

// The full paths of the files matching the mask of iMaskPath (a folder and a mask such as
// "*.mp3", "?" and "*" as wildcards, extensions ignoring letter case, "*.*" every file), hidden
// files included, folders not. Recursive search lists a folder's files before those of its
// subfolders and skips hidden folders, ".appledouble", "$recycle.bin" and linked folders;
// unreadable folders are skipped.
Ref<IStrings> ScanDirectory(const QString& iMaskPath, bool iRecursive);

// The bytes of a resource compiled into the program (":/<type>/<name>"); a missing one raises
// EResourceError.
QByteArray LoadResourceBytes(const QString& iName, const QString& iType);
