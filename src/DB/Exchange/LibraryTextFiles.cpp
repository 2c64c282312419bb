/*
 * Reads, splits and writes the line-based text files of importers and exporters. Both public
 * splits share one scanner and differ only in whether blanks separate fields.
 */
#include "DB/Exchange/LibraryTextFiles.h"

#include "Playlist/TLineBasedPlaylistImporter.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Formats/TextEncoding.h"

namespace {

// Loose split at commas of a, "b ""c""" , gives three fields: a, then b "c" with its inner quotes,
// then an empty one for the final comma. A quote that is never closed takes the rest of the line.
QStringList SplitLibraryFields(const QString& iLine, QChar iDelimiter, bool iLoose) {
  QStringList fields;
  const qsizetype length = iLine.size();
  qsizetype pos = 0;
  // The delimiter is never a blank, even when its code is 32 or less. With a tab as delimiter, two
  // tabs in a row therefore still enclose an empty field.
  const auto isBlank = [&](QChar iChar) { return iLoose && iChar != iDelimiter && iChar.unicode() <= ' '; };
  const auto skipBlanks = [&] {
    while (pos < length && isBlank(iLine[pos])) ++pos;
  };
  skipBlanks();
  while (pos < length) {
    QString field;
    if (iLine[pos] == QLatin1Char('"')) {
      ++pos;
      while (pos < length) {
        if (iLine[pos] == QLatin1Char('"')) {
          if (pos + 1 < length && iLine[pos + 1] == QLatin1Char('"')) {
            field += QLatin1Char('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += iLine[pos++];
      }
    }
    // Unquoted text, or what follows a closing quote up to the field's end.
    while (pos < length && iLine[pos] != iDelimiter && !isBlank(iLine[pos])) field += iLine[pos++];
    fields << field;
    skipBlanks();
    if (pos < length && iLine[pos] == iDelimiter) {
      ++pos;
      skipBlanks();
      // The loop ends here, so the empty field after a final delimiter has to be added now.
      if (pos == length) fields << QString();
    }
  }
  return fields;
}

}  // namespace

QStringList ReadLibraryTextLines(const QString& iFilename) {
  return TLineBasedPlaylistImporter::ReadLines(iFilename, lfeDetect);
}

void WriteLibraryTextFile(const QString& iFilename, const QStringList& iLines,
                          TLibraryTextEncoding iEncoding) {
  QString text;
  for (const QString& line : iLines) text += line + QStringLiteral("\r\n");
  SaveFileAtomically(iFilename, EncodeTextFile(text, iEncoding == lteUTF8 ? tfeUTF8BOM : tfeUTF8));
}

QStringList SplitFieldsStrict(const QString& iLine, QChar iDelimiter) {
  return SplitLibraryFields(iLine, iDelimiter, false);
}

QStringList SplitFieldsLoose(const QString& iLine, QChar iDelimiter) {
  return SplitLibraryFields(iLine, iDelimiter, true);
}

QStringList SplitCommaText(const QString& iLine) {
  return SplitFieldsLoose(iLine, QLatin1Char(','));
}
