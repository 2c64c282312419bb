#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The text files that library importers read and exporters write.

// How an exporter's file is stored: the model's 8-bit form (UTF-8 without mark here) or UTF-8
// with the byte-order mark EF BB BF.
enum TLibraryTextEncoding : int { lteAnsi, lteUTF8 };

// The lines of a file: a byte-order mark chooses UTF-8 or UTF-16 and is skipped, otherwise UTF-8
// (Windows-1252 for bytes that are not valid UTF-8). Lines end at CR LF, LF or CR; a final line
// break gives no empty last line. Raises the file's errors.
QStringList ReadLibraryTextLines(const QString& iFilename);
// Every line, the last one included, ended by CR LF; the file is replaced as a whole or not at all.
void WriteLibraryTextFile(const QString& iFilename, const QStringList& iLines,
                          TLibraryTextEncoding iEncoding);

// Fields of a line. A field that starts with a double quote runs to the matching closing quote
// (two quotes inside stand for one) and loses its quotes; a line ending with the delimiter gives a
// final empty field; an empty line gives none. The strict split cuts at the delimiter only; the
// loose one also ends a field at every unquoted character of code 32 or less and skips runs of them
// before a field and around a delimiter.
QStringList SplitFieldsStrict(const QString& iLine, QChar iDelimiter);
QStringList SplitFieldsLoose(const QString& iLine, QChar iDelimiter);
// The loose split at commas.
QStringList SplitCommaText(const QString& iLine);
