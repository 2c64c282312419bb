#pragma once

#include <QString>

// The name of a mix point: "<input ID> > <output ID>".
QString MixPointName(const QString& iInput, const QString& iOutput);

// Splits a line of a mix-point file into input and output ID at its last ">" with blanks around
// it (white space of any kind); false for a line without one. Blanks around the IDs are dropped.
bool SplitMixPointName(const QString& iLine, QString& oInput, QString& oOutput);

// The file a "MATRIXMIXER LOAD" or "SAVE" command names: a relative name lies in the configuration
// folder; an absolute one must lie inside the root folder (symbolic links followed as far as the
// path exists). Empty for a name that leads outside the root folder or is empty: commands arrive
// from remotes and REST clients, which must not reach the rest of the file system.
QString MixPointFileInRoot(const QString& iRootFolder, const QString& iConfigFolder, const QString& iName);
