/*
 * Turns one SQL text into the form a given driver prepares, in two passes. ExpandEscapes first
 * resolves the parts in braces for the driver, then ParseMarkers rewrites the parameter markers
 * and records which parameter each stands for. The order matters: a marker in a dropped
 * alternative never becomes a parameter. Both passes call SkipSQLLiteral at each position and
 * treat a quoted text or comment as one piece, so braces, colons and question marks inside it have
 * no effect.
 */
#include "Classes/SQL/TSQLStatementText.h"

#include <vector>

namespace {

// A digit cannot start a name, so the colon in "1:30" is not taken for a parameter.
bool IsSQLNameStart(QChar iChar) {
  return iChar.isLetter() || iChar == u'_';
}
bool IsSQLNameChar(QChar iChar) {
  return iChar.isLetterOrNumber() || iChar == u'_';
}

// The position just past a quoted literal or comment starting at iPos, or iPos when none starts
// there.
qsizetype SkipSQLLiteral(const QString& iSQL, qsizetype iPos) {
  const QChar c = iSQL[iPos];
  const qsizetype length = iSQL.size();
  if (c == u'\'' || c == u'"' || c == u'`') {
    qsizetype pos = iPos + 1;
    while (pos < length) {
      if (iSQL[pos] == c) {
        // A doubled quote stands for the quote itself, so 'it''s' is one literal. A literal that
        // is never closed runs to the end of the text.
        if (pos + 1 < length && iSQL[pos + 1] == c) {
          pos += 2;
          continue;
        }
        return pos + 1;
      }
      ++pos;
    }
    return length;
  }
  if (c == u'-' && iPos + 1 < length && iSQL[iPos + 1] == u'-') {
    const qsizetype end = iSQL.indexOf(u'\n', iPos);
    return end < 0 ? length : end + 1;
  }
  if (c == u'/' && iPos + 1 < length && iSQL[iPos + 1] == u'*') {
    const qsizetype end = iSQL.indexOf(QLatin1String("*/"), iPos + 2);
    return end < 0 ? length : end + 2;
  }
  return iPos;
}

// Splits the inside of "(driver, a, b)" at commas outside parentheses and quotes.
QStringList SplitEscapeArguments(const QString& iText) {
  QStringList parts;
  QString current;
  int depth = 0;
  for (qsizetype pos = 0; pos < iText.size();) {
    const qsizetype skipped = SkipSQLLiteral(iText, pos);
    if (skipped != pos) {
      current += iText.mid(pos, skipped - pos);
      pos = skipped;
      continue;
    }
    const QChar c = iText[pos++];
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (c == u',' && depth == 0) {
      parts << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  parts << current.trimmed();
  return parts;
}

}  // namespace

TSQLStatementText::TSQLStatementText(const QString& iSQL, const QString& iDriver, TSQLMarkerStyle iStyle) {
  ParseMarkers(ExpandEscapes(iSQL, iDriver), iStyle);
}

QString TSQLStatementText::ExpandEscapes(const QString& iSQL, const QString& iDriver) {
  if (!iSQL.contains(u'{')) return iSQL;
  QString result;
  result.reserve(iSQL.size());
  // One entry per open {IF}: whether its text is kept.
  std::vector<bool> kept;
  auto keeping = [&] { return kept.empty() || kept.back(); };
  const qsizetype length = iSQL.size();
  for (qsizetype pos = 0; pos < length;) {
    const qsizetype skipped = SkipSQLLiteral(iSQL, pos);
    if (skipped != pos) {
      if (keeping()) result += iSQL.mid(pos, skipped - pos);
      pos = skipped;
      continue;
    }
    if (iSQL[pos] == u'{') {
      const qsizetype close = iSQL.indexOf(u'}', pos);
      // Without a closing brace the inner text is empty, matches no keyword, and the brace is
      // copied like any other character.
      const QString inner = close < 0 ? QString() : iSQL.mid(pos + 1, close - pos - 1);
      const QString keyword = inner.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
      if (keyword == u"IF") {
        const QString driver = inner.section(u' ', 1, 1, QString::SectionSkipEmpty);
        // An inner {IF} is kept only when the outer one is: for PG, "{IF MySQL}a{IF PG}b{FI}{FI}c"
        // gives "c". The entry is pushed even in dropped text, so that each {FI} closes its own
        // {IF}.
        kept.push_back(keeping() && driver.compare(iDriver, Qt::CaseInsensitive) == 0);
        pos = close + 1;
        continue;
      }
      if (keyword == u"FI" && inner.trimmed().size() == 2) {
        if (!kept.empty()) kept.pop_back();
        pos = close + 1;
        continue;
      }
      if (inner.trimmed().startsWith(QLatin1String("IIF"), Qt::CaseInsensitive)) {
        // The alternatives may hold braces of their own only inside quotes; find the closing
        // parenthesis of the argument list first.
        const qsizetype open = iSQL.indexOf(u'(', pos);
        qsizetype end = open + 1;
        int depth = 1;
        while (open >= 0 && end < length && depth > 0) {
          const qsizetype literalEnd = SkipSQLLiteral(iSQL, end);
          if (literalEnd != end) {
            end = literalEnd;
            continue;
          }
          if (iSQL[end] == u'(') ++depth;
          if (iSQL[end] == u')') --depth;
          ++end;
        }
        const qsizetype braceEnd = iSQL.indexOf(u'}', end);
        if (open >= 0 && depth == 0 && braceEnd >= 0) {
          // Here end is one past the closing parenthesis, so the length leaves out both
          // parentheses: for "(a)" with open 0 and end 3 it is 1.
          const QStringList args = SplitEscapeArguments(iSQL.mid(open + 1, end - open - 2));
          if (keeping()) {
            // QStringList::value gives an empty string for a missing argument, so with no third
            // argument other drivers get nothing.
            const bool match = args.value(0).compare(iDriver, Qt::CaseInsensitive) == 0;
            result += match ? args.value(1) : args.value(2);
          }
          pos = braceEnd + 1;
          continue;
        }
      }
    }
    if (keeping()) result += iSQL[pos];
    ++pos;
  }
  return result;
}

void TSQLStatementText::ParseMarkers(const QString& iSQL, TSQLMarkerStyle iStyle) {
  fText.reserve(iSQL.size() + 8);
  const qsizetype length = iSQL.size();
  // Parameters are 0-based but written markers count from 1. With msDollar, "a = :x OR b = :X AND
  // c = ?" becomes "a = $1 OR b = $1 AND c = $2", with occurrences 0, 0, 1.
  auto writeMarker = [&](int iParam) {
    fOccurrences.push_back(iParam);
    switch (iStyle) {
      case msNumberedQuestion:
        fText += u'?' + QString::number(iParam + 1);
        break;
      case msDollar:
        fText += u'$' + QString::number(iParam + 1);
        break;
      case msQuestion:
        fText += u'?';
        break;
    }
  };
  for (qsizetype pos = 0; pos < length;) {
    const qsizetype skipped = SkipSQLLiteral(iSQL, pos);
    if (skipped != pos) {
      fText += iSQL.mid(pos, skipped - pos);
      pos = skipped;
      continue;
    }
    const QChar c = iSQL[pos];
    // Both colons are consumed together; otherwise the second one and the type name would read as
    // a parameter.
    if (c == u':' && pos + 1 < length && iSQL[pos + 1] == u':') {
      // A PostgreSQL cast ("x::int"), never a parameter.
      qsizetype end = pos + 2;
      while (end < length && IsSQLNameChar(iSQL[end])) ++end;
      fText += iSQL.mid(pos, end - pos);
      pos = end;
      continue;
    }
    if (c == u':' && pos + 1 < length && IsSQLNameStart(iSQL[pos + 1])) {
      qsizetype end = pos + 1;
      while (end < length && IsSQLNameChar(iSQL[end])) ++end;
      const QString name = iSQL.mid(pos + 1, end - pos - 1);
      int index = 0;
      // A name seen before reuses its index, in whatever letter case, and keeps its first
      // spelling.
      while (index < fParamNames.size() && fParamNames[index].compare(name, Qt::CaseInsensitive) != 0)
        ++index;
      if (index == fParamNames.size()) {
        index = static_cast<int>(fParamNames.size());
        fParamNames << name;
      }
      writeMarker(index);
      pos = end;
      continue;
    }
    if (c == u'?') {
      writeMarker(static_cast<int>(fParamNames.size()));
      // The empty name holds the place of this parameter. It cannot match a later ":name", which
      // has at least one character.
      fParamNames << QString();
      ++pos;
      continue;
    }
    fText += c;
    ++pos;
  }
}
