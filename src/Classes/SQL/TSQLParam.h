#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/SQL/SQLTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

// One parameter of a statement: its type as the setters left it and its value (a null variant
// for NULL). The drivers read the value in the form its kind asks for.
struct TSQLParam {
  QString Name;
  TFieldType Type = ftUnknown;
  QVariant Value;
  int Size = 0;

  bool IsNull() const { return Value.isNull(); }
  // The kind of the type, or of the value when the type has none.
  TSQLValueKind Kind() const;
  std::int64_t ToInt64() const;
  double ToDouble() const;
  bool ToBool() const;
  // Text form; dates and times in the stored text forms, numbers locale-independent.
  QString ToText() const;
  QByteArray ToBytes() const;
  TDateTime ToDateTime() const;
};
