#pragma once

#include <QString>
#include <QStringList>

// Filter texts of file dialogs ("description|mask|description|mask", masks separated by ";") as
// Qt's name filters, one per pair in order: "description (*.a *.b)", the description alone when it
// already ends with its masks; "*.*" matches every file.
QStringList DialogFilterToNameFilters(const QString& iFilter);
// The extension of a filter entry's first mask without the point ("*.m3u;*.pls" gives "m3u");
// empty text for a mask without one.
QString DialogFilterMaskExtension(const QString& iMask);
