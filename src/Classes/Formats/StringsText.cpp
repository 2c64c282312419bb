/*
 * Converts lists of strings to text and back without keeping any state. SplitTextLines cuts at
 * line breaks, ToCommaText and FromCommaText form a pair for comma text, and StringsToCSVLine
 * shares the quoting helper with ToCommaText but lets the caller choose delimiter and quote.
 */
#include "Classes/Formats/StringsText.h"

namespace {

// An empty item needs no quotes: two neighbouring commas already stand for it.
bool CommaTextNeedsQuotes(const QString& iItem) {
  for (const QChar c : iItem)
    if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"')) return true;
  return false;
}

// With a double quote as iQuote, a"b becomes "a""b".
QString QuotedCommaItem(const QString& iItem, QChar iQuote) {
  QString result(iQuote);
  for (const QChar c : iItem) {
    if (c == iQuote) result += iQuote;
    result += c;
  }
  result += iQuote;
  return result;
}

bool IsCommaTextBlank(QChar iChar) { return iChar.unicode() >= 1 && iChar.unicode() <= ' '; }

}  // namespace

QStringList SplitTextLines(const QString& iText) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype length = iText.size();
  for (qsizetype i = 0; i < length; ++i) {
    const QChar c = iText[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines << iText.mid(start, i - start);
    // CR LF counts as one break: in "a\r\nb" the cut is at 1, i moves on to 2 and the next line
    // starts at 3.
    if (c == QLatin1Char('\r') && i + 1 < length && iText[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < length) lines << iText.mid(start);
  return lines;
}

QString ToCommaText(const QStringList& iItems) {
  // Without the quotes, a single empty item would give the same text as an empty list.
  if (iItems.size() == 1 && iItems.front().isEmpty()) return QStringLiteral("\"\"");
  QString result;
  for (qsizetype i = 0; i < iItems.size(); ++i) {
    if (i > 0) result += QLatin1Char(',');
    const QString& item = iItems[i];
    result += CommaTextNeedsQuotes(item) ? QuotedCommaItem(item, QLatin1Char('"')) : item;
  }
  return result;
}

QStringList FromCommaText(const QString& iText) {
  QStringList items;
  const qsizetype length = iText.size();
  qsizetype pos = 0;
  auto skipBlanks = [&] {
    while (pos < length && IsCommaTextBlank(iText[pos])) ++pos;
  };
  skipBlanks();
  while (pos < length) {
    QString item;
    if (iText[pos] == QLatin1Char('"')) {
      ++pos;
      // Runs to the closing quote, or to the end of the text if there is none. From "a""b",c it
      // takes a"b and stops before the comma.
      while (pos < length) {
        if (iText[pos] == QLatin1Char('"')) {
          if (pos + 1 < length && iText[pos + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item += iText[pos++];
      }
    } else {
      // At a comma this takes nothing, which yields the empty item; the comma itself is consumed
      // below.
      const qsizetype start = pos;
      // NUL is no blank: it stays in the item, so that every character is consumed.
      while (pos < length && !IsCommaTextBlank(iText[pos]) && iText[pos] != QLatin1Char(',')) ++pos;
      item = iText.mid(start, pos - start);
    }
    items << item;
    skipBlanks();
    if (pos < length && iText[pos] == QLatin1Char(',')) {
      // The loop ends after a final comma, so the empty item behind it is added here.
      if (pos + 1 == length) items << QString();
      ++pos;
      skipBlanks();
    }
  }
  return items;
}

QString StringsToCSVLine(const QStringList& iLines, QChar iDelimiter, QChar iQuote) {
  if (iLines.size() == 1 && iLines.front().isEmpty()) return QStringLiteral("\"\"");
  QString result;
  for (qsizetype i = 0; i < iLines.size(); ++i) {
    if (i > 0) result += iDelimiter;
    result += iQuote.isNull() ? iLines[i] : QuotedCommaItem(iLines[i], iQuote);
  }
  return result;
}
