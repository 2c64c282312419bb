#pragma once

#include <QString>
#include <QStringList>

// ZIP archives of an installation's configuration: the files directly in the root folder's
// "config" folder, then the root folder's "standard*.trt" and "standard*.tre" files (subfolders are
// not searched), each a Deflate entry named by its path relative to the root folder with "/"
// separators ("config/GUI.ini").

// The entries a backup of iRootFolder holds, in archive order.
QStringList ConfigArchiveEntries(const QString& iRootFolder);

// Writes the backup of iRootFolder to iArchive. The archive is made in full before it replaces the
// file of that name (through a temporary file beside it), so a failure leaves an older archive as
// it was. Failures raise EFileError naming the file.
void WriteConfigArchive(const QString& iRootFolder, const QString& iArchive);

// Extracts every entry of iArchive below iRootFolder under its stored name, creating folders and
// replacing files; files the archive does not hold stay. The whole archive is read and checked
// first: a damaged archive, an entry whose name leads outside the root folder ("../x", "/etc/x")
// or an archive too large for a configuration raises EFileError, and then nothing is written. So
// does an entry that could not be written (a name too long, a folder where a file goes or the
// other way round, a folder that takes no files) and too little free space. Then every new file is
// written beside its old one before the first replaces it, each with one rename.
void ExtractConfigArchive(const QString& iArchive, const QString& iRootFolder);
