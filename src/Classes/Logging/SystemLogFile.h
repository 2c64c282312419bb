#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

// One line of the system log file, without its line end:
// "yyyy-mm-dd hh:nn:ss<TAB>category<TAB>text". The time does not depend on the locale and the
// category is its English caption, so tools that read the file can parse it in every language;
// line breaks inside the text become spaces.
QString FormatSystemLogLine(TDateTime iTime, TLogCategory iCategory, const QString& iText);

// Appends the line with CR LF to the file, creating it when missing, and closes it again so that
// the file can be moved or read between lines. False when the file could not be written.
bool AppendSystemLogLine(const QString& iFileName, TDateTime iTime, TLogCategory iCategory,
                         const QString& iText);
