#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Serialization/TPersistentField.h"

class IInstanceData;
class IPersistentObject;

// The conversions of value fields, one case per kind: the XML text, the JSON member, the
// comparison with the default and the variant forms of access by name. Time values are written in
// the 3.x form (integer 100-nanosecond units) when the codec is made for it.
class TPersistentCodec {
public:
  explicit TPersistentCodec(bool iCompat3x) : fCompat3x(iCompat3x) {}
  // The codec of an instance's objects: the 3.x form under its global option goCompat3x.
  static TPersistentCodec ForInstance(const Ref<IInstanceData>& iInstance);

  // The value equals the field's default (exact for texts and sets, by value for the rest).
  static bool IsDefault(const TPersistentField& iField, const QVariant& iValue);
  QString ToText(const TPersistentField& iField, const QVariant& iValue) const;
  // The value of a text found in the file; unreadable text gives the default (an enumeration
  // without a valid default keeps iCurrent).
  QVariant FromText(const TPersistentField& iField, const QString& iText, const QVariant& iCurrent) const;
  // The value of a field absent from the file.
  static QVariant Absent(const TPersistentField& iField, const QVariant& iCurrent);
  void WriteJSON(const TPersistentField& iField, const QVariant& iValue, IPersistentObject& iObject) const;
  // A missing member gives the default; an integer outside 32 bits raises ERangeError.
  QVariant ReadJSON(const TPersistentField& iField, IPersistentObject& iObject,
                    const QVariant& iCurrent) const;
  // The form GetField answers: booleans as bool, enumerations as qint64 ordinals, the rest as stored.
  static QVariant ToFieldVariant(const TPersistentField& iField, const QVariant& iValue);
  // A variant given to SetField in the field's form; raises EConvertError when it cannot be.
  static QVariant FromFieldVariant(const TPersistentField& iField, const QVariant& iValue);

private:
  bool fCompat3x;
};

// Whether the instance stores time values in the 3.x form (its global option goCompat3x); false
// without an instance.
bool UsesCompat3xTimeValues(const Ref<IInstanceData>& iInstance);
