/*
 * Splits a command line one argument at a time. NextCmdLineParam does all the parsing and keeps
 * its place only in the caller's cursor; CmdLineParamCount and CmdLineParamStr call it repeatedly
 * from the start of the text and drop the first argument.
 */
#include "Classes/Instance/CmdLineParams.h"

#include <QFileInfo>

namespace {

bool IsCmdLineSeparator(QChar iChar) {
  // The terminating zero would count as a separator too, so the loops test for the end first.
  return iChar.unicode() <= 32;
}

}  // namespace

bool NextCmdLineParam(const QChar** ioCursor, QChar* oBuffer, int* oLength) {
  if (oLength) *oLength = 0;
  if (!ioCursor || !*ioCursor) return false;
  const QChar* cursor = *ioCursor;
  while (!cursor->isNull() && IsCmdLineSeparator(*cursor)) ++cursor;
  if (cursor->isNull()) {
    *ioCursor = cursor;
    return false;
  }
  int produced = 0;
  // Counts without a buffer too, so measuring and reading give the same length.
  const auto produce = [&](QChar iChar) {
    if (oBuffer) oBuffer[produced] = iChar;
    ++produced;
  };
  bool quoting = false;
  while (!cursor->isNull()) {
    if (*cursor == QLatin1Char('\\')) {
      int backslashes = 0;
      while (*cursor == QLatin1Char('\\')) {
        ++backslashes;
        ++cursor;
      }
      if (*cursor == QLatin1Char('"')) {
        // Three backslashes and a quote give one backslash and a literal quote; after two, the
        // quote is left for the next round, which switches quoting.
        for (int i = 0; i < backslashes / 2; ++i) produce(QLatin1Char('\\'));
        if (backslashes % 2 == 1) {
          produce(QLatin1Char('"'));
          ++cursor;
        }
      } else {
        for (int i = 0; i < backslashes; ++i) produce(QLatin1Char('\\'));
      }
    } else if (*cursor == QLatin1Char('"')) {
      quoting = !quoting;
      ++cursor;
    } else if (IsCmdLineSeparator(*cursor) && !quoting) {
      break;
    } else {
      produce(*cursor);
      ++cursor;
    }
  }
  *ioCursor = cursor;
  if (oLength) *oLength = produced;
  // An empty pair of quotes arrives here with length 0 and still counts as an argument.
  return true;
}

int CmdLineParamCount(const QString& iCommandLine) {
  const QChar* cursor = iCommandLine.constData();
  if (!NextCmdLineParam(&cursor)) return 0;  // the program's path
  int count = 0;
  while (NextCmdLineParam(&cursor)) ++count;
  return count;
}

QString CmdLineParamStr(const QString& iCommandLine, int iIndex) {
  if (iIndex <= 0) return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  const QChar* cursor = iCommandLine.constData();
  if (!NextCmdLineParam(&cursor)) return {};  // the program's path
  for (int i = 1; i < iIndex; ++i)
    if (!NextCmdLineParam(&cursor)) return {};
  // A copy is moved for measuring, so cursor still stands before the argument for the second read.
  const QChar* measure = cursor;
  int length = 0;
  if (!NextCmdLineParam(&measure, nullptr, &length)) return {};
  QString argument(length, Qt::Uninitialized);
  NextCmdLineParam(&cursor, argument.data(), &length);
  return argument;
}
