/*
 * Cuts the command out of a received line, by prefix when one is set.
 */
#include "modules/TCPRemote/TCPCommandLine.h"

QString CommandOfLine(const QString& iLine, const QString& iPrefix) {
  if (iPrefix.isEmpty()) return iLine;
  // With the prefix "PL", "PL Stop" gives "Stop", while "PLStop" and "PL" give an empty string.
  const QString start = iPrefix + QLatin1Char(' ');
  return iLine.startsWith(start) ? iLine.mid(start.size()) : QString();
}
