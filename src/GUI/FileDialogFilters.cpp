/*
 * Turns pipe-separated dialog filter texts into Qt name filters and extracts the extension from a
 * mask.
 */
#include "GUI/FileDialogFilters.h"

QStringList DialogFilterToNameFilters(const QString& iFilter) {
  const QStringList parts = iFilter.split(u'|');
  QStringList filters;
  // Goes by pairs, so a last description without a mask is dropped: "A|*.a|B" gives only "A
  // (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& mask : masks)
      if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    const QString suffix = QStringLiteral(" (") + masks.join(u' ') + u')';
    filters.append(parts[i].endsWith(suffix) ? parts[i] : parts[i] + suffix);
  }
  return filters;
}

QString DialogFilterMaskExtension(const QString& iMask) {
  const QString first = iMask.section(u';', 0, 0).trimmed();
  const int dot = first.lastIndexOf(u'.');
  if (dot < 0) return {};
  const QString extension = first.mid(dot + 1);
  // A wildcard extension names no single one: "*.*" gives empty text.
  return extension.contains(u'*') || extension.contains(u'?') ? QString() : extension;
}
