/*
 * Splits a command line in one pass, tracking whether a quote is open and whether an argument has
 * begun.
 */
#include "platform/encoder/EncoderCommandLine.h"

QStringList SplitEncoderCommandLine(const QString& iCommandLine) {
  QStringList arguments;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (const QChar c : iCommandLine) {
    if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (inArgument) arguments.append(current);
      current.clear();
      inArgument = false;
    } else {
      current.append(c);
      inArgument = true;
    }
  }
  // An unclosed quote runs to the end, blanks included.
  if (inArgument) arguments.append(current);
  return arguments;
}
