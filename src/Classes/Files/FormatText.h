#pragma once

#include <QString>
#include <QStringList>

// The message with each "%s" replaced by the next argument, in order: the catalogue keys keep the
// "%s" form, and arguments that contain "%" are not read as further place-holders.
inline QString FormatText(const QString& iFormat, const QStringList& iArguments) {
  QString result;
  int next = 0;
  for (qsizetype i = 0; i < iFormat.size(); ++i) {
    if (iFormat[i] == u'%' && i + 1 < iFormat.size() && iFormat[i + 1] == u's' && next < iArguments.size()) {
      result += iArguments[next++];
      ++i;
    } else {
      result += iFormat[i];
    }
  }
  return result;
}
