#pragma once

#include <QFileDialog>
#include <QString>

// Asks for the file (or, with QFileDialog::Directory, the folder) of a new outside plug-in, which
// must exist; false when the user cancels.
bool ChooseExternalDSPFile(const QString& iCaption, const QString& iFilter, QFileDialog::FileMode iMode,
                           QString& oPath);
