#pragma once

#include "Classes/Serialization/TPersistentField.h"

class IPersistentObject;

// The conversions of value fields, one case per kind: the XML text, the JSON member, the
// comparison with the default and the variant forms of access by name.
class TPersistentCodec {
public:
  // The value equals the field's default (exact for texts and sets, by value for the rest).
  static bool IsDefault(const TPersistentField& iField, const QVariant& iValue);
  static QString ToText(const TPersistentField& iField, const QVariant& iValue);
  // The value of a text found in the file; unreadable text gives the default (an enumeration
  // without a valid default keeps iCurrent).
  static QVariant FromText(const TPersistentField& iField, const QString& iText, const QVariant& iCurrent);
  // The value of a field absent from the file.
  static QVariant Absent(const TPersistentField& iField, const QVariant& iCurrent);
  static void WriteJSON(const TPersistentField& iField, const QVariant& iValue, IPersistentObject& iObject);
  // A missing member gives the default; an integer outside 32 bits raises ERangeError.
  static QVariant ReadJSON(const TPersistentField& iField, IPersistentObject& iObject, const QVariant& iCurrent);
  // The form GetField answers: booleans as bool, enumerations as qint64 ordinals, the rest as stored.
  static QVariant ToFieldVariant(const TPersistentField& iField, const QVariant& iValue);
  // A variant given to SetField in the field's form; raises EConvertError when it cannot be.
  static QVariant FromFieldVariant(const TPersistentField& iField, const QVariant& iValue);
};
