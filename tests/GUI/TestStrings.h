#pragma once

#include "Classes/Formats/TStringsAdapter.h"

#include <QStringList>

// String lists of the model from and to Qt's, for comparing in tests.
inline Ref<IStrings> Strings(const QStringList& iLines) {
  const auto strings = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) strings->Add(line);
  return strings;
}

inline QStringList Lines(const Ref<IStrings>& iStrings) {
  QStringList lines;
  for (int i = 0; i < iStrings->GetCount(); ++i) lines.append(iStrings->GetItem(i));
  return lines;
}
