/*
 * Converts the value of one persistent field between its QVariant form, XML text, JSON members and
 * the variants used for access by name, choosing by the field's kind. ToText and FromText form the
 * text pair. WriteJSON and ReadJSON use JSON numbers, booleans and arrays for some kinds and fall
 * back on the text pair for others, so a change to such a kind's text alters both formats.
 * IsDefault and Absent also belong together: a value left out on saving because it is the default
 * is put back by Absent on loading. The only state is the 3.x flag, which matters to time values
 * alone.
 */
#include "Classes/Serialization/TPersistentCodec.h"

#include "Classes/Serialization/PersistentColorText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Base/ERangeError.h"

#include <QLocale>

#include <limits>

TPersistentCodec TPersistentCodec::ForInstance(const Ref<IInstanceData>& iInstance) {
  return TPersistentCodec(UsesCompat3xTimeValues(iInstance));
}

bool UsesCompat3xTimeValues(const Ref<IInstanceData>& iInstance) {
  return iInstance && iInstance->GetOptions().Contains(goCompat3x);
}

namespace {

QString CodecBoolText(bool iValue) { return iValue ? QStringLiteral("true") : QStringLiteral("false"); }

// Booleans read "on", "1", "true" and (for the true/false kind) empty text as true.
QVariant CodecReadBool(const TPersistentField& iField, const QString& iText) {
  const QString text = iText.trimmed().toLower();
  if (text == "on" || text == "1" || text == "true" || (text.isEmpty() && iField.Kind == pkBoolean)) return true;
  if (text == "off" || (text == "false")) return false;
  // Unrecognised text, and empty text of an on/off field, ends here with the declared default.
  return iField.Default;
}

QVariant CodecEnumFromKey(const TPersistentField& iField, const QString& iKey, const QVariant& iCurrent) {
  int ordinal = 0;
  // An unknown key falls back first on the default and then, if that is invalid, on the value the
  // object already holds, so a load never invents an ordinal.
  if (TryEnumKeyToValue(iField.EnumType, iKey, ordinal)) return ordinal;
  return iField.Default.isValid() ? iField.Default : iCurrent;
}

}  // namespace

bool TPersistentCodec::IsDefault(const TPersistentField& iField, const QVariant& iValue) {
  // Without a valid default no value counts as default, so a caller that skips defaults still
  // writes the field.
  if (!iField.Default.isValid()) return false;
  switch (iField.Kind) {
    case pkString:
    case pkPassword:
      return iValue.toString() == iField.Default.toString();
    case pkFloat:
    case pkDateTime:
    case pkTime:
    case pkTimeValue:
      // The comparison is exact, with no tolerance: a computed 0.1 + 0.2 does not equal a default
      // of 0.3 and is therefore written.
      return iValue.toDouble() == iField.Default.toDouble();
    case pkBoolean:
    case pkOnOff:
      return iValue.toBool() == iField.Default.toBool();
    case pkEnumSet:
    case pkEnumSetList:
      return iValue.toUInt() == iField.Default.toUInt();
    default:
      // Integers, colours and enumeration ordinals are all stored as int and meet here.
      return iValue.toInt() == iField.Default.toInt();
  }
}

QString TPersistentCodec::ToText(const TPersistentField& iField, const QVariant& iValue) const {
  switch (iField.Kind) {
    case pkInteger:
      return QString::number(iValue.toInt());
    case pkFloat:
      // The shortest form that reads back as the same double, so 0.1 is written as 0.1 and not
      // with a tail of digits. QString::number ignores the user's locale, which keeps files
      // portable.
      return QString::number(iValue.toDouble(), 'g', QLocale::FloatingPointShortest);
    case pkBoolean:
      return CodecBoolText(iValue.toBool());
    case pkOnOff:
      return OnOffToStr(iValue.toBool());
    case pkDateTime:
      return DateTimeToISO(iValue.toDouble(), true);
    case pkTime:
      return FixTimeToText(iValue.toDouble());
    case pkTimeValue:
      return TimeValueToText(fCompat3x, iValue.toDouble());
    case pkColor:
      return PersistentColorToText(iValue.toInt());
    case pkEnum:
      return EnumValueToKey(iField.EnumType, iValue.toInt());
    case pkEnumSet:
    case pkEnumSetList:
      return EnumSetToText(iField.EnumType, iValue.toUInt());
    case pkPassword:
      return EncodePassword(iValue.toString());
    default:
      return iValue.toString();
  }
}

QVariant TPersistentCodec::FromText(const TPersistentField& iField, const QString& iText,
                                    const QVariant& iCurrent) const {
  switch (iField.Kind) {
    case pkInteger:
      // An invalid default converts to 0, so unreadable text in a field without a default gives 0
      // here, not iCurrent.
      return StrToIntOrDefault(iText, iField.Default.toInt());
    case pkFloat:
      return StrToFloatDefInvariant(iText, iField.Default.toDouble());
    case pkBoolean:
    case pkOnOff:
      return CodecReadBool(iField, iText);
    case pkDateTime:
      return ISOToDateTime(iText, iField.Default.toDouble());
    case pkTime:
      return TextToFixTime(iText, iField.Default.toDouble());
    case pkTimeValue:
      return TextToTimeValue(fCompat3x, iText, 0);
    case pkColor:
      return PersistentTextToColor(iText, iField.Default.toInt());
    case pkEnum:
      return CodecEnumFromKey(iField, iText, iCurrent);
    case pkEnumSet:
    case pkEnumSetList:
      // Sets travel as uint; keep the explicit type so that the variant has the form the field's
      // Set expects.
      return QVariant::fromValue<uint>(TextToEnumSet(iField.EnumType, iText));
    case pkPassword:
      return DecodePassword(iText);
    default:
      return iText;
  }
}

QVariant TPersistentCodec::Absent(const TPersistentField& iField, const QVariant& iCurrent) {
  return iField.Default.isValid() ? iField.Default : iCurrent;
}

void TPersistentCodec::WriteJSON(const TPersistentField& iField, const QVariant& iValue,
                                 IPersistentObject& iObject) const {
  switch (iField.Kind) {
    case pkInteger:
      iObject.SetInteger(iField.Key, iValue.toInt());
      return;
    case pkFloat:
    case pkTimeValue:
      // A duration is stored as a plain number without going through ToText, so the 3.x flag has
      // no effect on this branch.
      iObject.SetNumber(iField.Key, iValue.toDouble());
      return;
    case pkBoolean:
    case pkOnOff:
      iObject.SetBoolean(iField.Key, iValue.toBool());
      return;
    case pkEnumSet:
      // Only pkEnumSet becomes an array. pkEnumSetList leaves the switch and is stored as one
      // string, and ReadJSON makes the same distinction.
      iObject.Add(iField.Key, EnumSetToPersistentArray(iField.EnumType, iValue.toUInt(), EnumAllBits(iField.EnumType)));
      return;
    default:
      break;
  }
  // The remaining kinds share their text with the XML form, encoded passwords included.
  iObject.SetString(iField.Key, ToText(iField, iValue));
}

QVariant TPersistentCodec::ReadJSON(const TPersistentField& iField, IPersistentObject& iObject,
                                    const QVariant& iCurrent) const {
  Ref<IPersistentStorage> member;
  // A key that is there but yields a null member is treated like a missing key.
  if (!iObject.TryGetValue(iField.Key, member) || !member) return Absent(iField, iCurrent);
  switch (iField.Kind) {
    case pkString:
      return iObject.FindString(iField.Key, iField.Default.toString());
    case pkInteger: {
      // Read as 64 bits first so that an oversized number is caught instead of wrapping:
      // 3000000000 raises the error, where a bare cast to int would give -1294967296.
      const std::int64_t value = iObject.FindInteger(iField.Key, iField.Default.toInt());
      if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ERangeError(Translate("Range check error"));
      return static_cast<int>(value);
    }
    case pkFloat:
      return iObject.FindNumber(iField.Key, iField.Default.toDouble());
    case pkBoolean:
    case pkOnOff:
      return iObject.FindBoolean(iField.Key, iField.Default.toBool());
    case pkEnumSet: {
      Ref<IPersistentArray> array;
      if (!iObject.FindArray(iField.Key, array)) return iField.Default;
      return QVariant::fromValue<uint>(EnumSetFromPersistentArray(iField.EnumType, array, EnumAllBits(iField.EnumType)));
    }
    case pkTimeValue:
      // A number is taken as it stands, the counterpart of WriteJSON. Any other member is read as
      // text, and only that path depends on the 3.x flag.
      if (member->GetType() == ptNumber) return member->AsNumber()->GetValue();
      return TextToTimeValue(fCompat3x, iObject.FindString(iField.Key, {}), iField.Default.toDouble());
    case pkTime:
    case pkDateTime:
    case pkColor:
    case pkEnum:
    case pkEnumSetList:
    case pkPassword:
      // These kinds were written as strings by ToText, so FromText undoes them with the same
      // fallbacks as in XML.
      return FromText(iField, iObject.FindString(iField.Key, {}), iCurrent);
    default:
      // Lists and nested objects are not value kinds; they pass through unchanged.
      return iCurrent;
  }
}

QVariant TPersistentCodec::ToFieldVariant(const TPersistentField& iField, const QVariant& iValue) {
  switch (iField.Kind) {
    case pkBoolean:
    case pkOnOff:
      return iValue.toBool();
    case pkEnum:
      return QVariant::fromValue<qint64>(iValue.toInt());
    default:
      return iValue;
  }
}

QVariant TPersistentCodec::FromFieldVariant(const TPersistentField& iField, const QVariant& iValue) {
  // Only builds the exception; each caller throws it. The message names the type of the given
  // variant and the key of the field.
  const auto fail = [&] {
    return EConvertError(FormatText(Translate("Could not convert variant of type (%s) into type (%s)"),
                                    {QString::fromLatin1(iValue.typeName()), iField.Key}));
  };
  switch (iField.Kind) {
    case pkString:
    case pkPassword:
      return iValue.toString();
    case pkBoolean:
    case pkOnOff:
      return iValue.toBool();
    case pkInteger:
    case pkColor:
    case pkEnum: {
      // Text is parsed here to give its own error message. For an enumeration it must be the
      // ordinal as a number, since keys are not looked up.
      if (iValue.typeId() == QMetaType::QString) {
        std::int64_t value = 0;
        if (!TryStrToInt64(iValue.toString(), value))
          throw EConvertError(
              FormatText(Translate("'%s' is not a valid integer value"), {iValue.toString()}));
        return static_cast<int>(value);
      }
      bool ok = false;
      const int value = iValue.toInt(&ok);
      if (!ok) throw fail();
      return value;
    }
    case pkEnumSet:
    case pkEnumSetList: {
      bool ok = false;
      const uint value = iValue.toUInt(&ok);
      if (!ok) throw fail();
      return QVariant::fromValue<uint>(value);
    }
    // The floating-point kinds, that is floats, date-times, times and durations, all take a
    // double.
    default: {
      bool ok = false;
      const double value = iValue.toDouble(&ok);
      if (!ok) throw fail();
      return value;
    }
  }
}
