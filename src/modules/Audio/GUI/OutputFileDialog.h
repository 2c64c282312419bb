#pragma once

#include <QString>

class QWidget;

// "Select Output File": a save dialog that asks before it overwrites, for a file of the extension
// (the default suffix and the one filter "<EXT> files (*.<ext>)"), starting in iFolder (when given)
// with ioFilename as the name. On OK the chosen name goes into ioFilename and the result is true.
// The recorders and the mixdown choose their files with it.
bool SelectOutputFile(QWidget* iParent, const QString& iExtension, const QString& iFolder, QString& ioFilename);
// iFilename with its extension (after its last dot) replaced by iExtension, or iExtension added when
// it has none; an empty name stays empty. The output file follows a change of the file format.
QString WithExtension(const QString& iFilename, const QString& iExtension);
