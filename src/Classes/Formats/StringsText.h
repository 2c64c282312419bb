#pragma once

#include <QString>
#include <QStringList>

// Text forms of lists of lines shared by string lists and enumeration sets.

// Splits at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitTextLines(const QString& iText);

// Items separated by ","; an item holding a blank, a control character, a comma or a double quote
// is quoted with inner quotes doubled; one empty item gives "".
QString ToCommaText(const QStringList& iItems);
// The reverse: blanks before an item are skipped, an item ends at a comma or an unquoted blank, a
// quoted item may hold both; two commas in a row or a comma at the end give an empty item.
QStringList FromCommaText(const QString& iText);

// Each line enclosed in iQuote (inner quotes doubled) unless iQuote is NUL, joined by iDelimiter.
QString StringsToCSVLine(const QStringList& iLines, QChar iDelimiter, QChar iQuote);
