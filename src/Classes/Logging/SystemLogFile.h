#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

// A message as one line of a log that people and tools read: line breaks (CR LF, CR, LF) become
// spaces and other control characters (but the tab) are written as "\x1b" or "\u2028", so that no
// message, whatever text a user put into it, can fake a line of its own or steer a terminal.
QString SystemLogText(const QString& iText);

// One line of the system log file, without its line end:
// "yyyy-mm-dd hh:nn:ss<TAB>category<TAB>text". The time does not depend on the locale and the
// category is its English caption, so tools that read the file can parse it in every language;
// the text is given as SystemLogText.
QString FormatSystemLogLine(TDateTime iTime, TLogCategory iCategory, const QString& iText);
// The same line with the category named as the caller says (the log outputs translate it).
QString FormatSystemLogLineNamed(TDateTime iTime, const QString& iCategoryName, const QString& iText);

// Appends the line with CR LF to the file, creating it when missing, and closes it again so that
// the file can be moved or read between lines. False when the file could not be written.
bool AppendSystemLogLine(const QString& iFileName, TDateTime iTime, TLogCategory iCategory,
                         const QString& iText);
