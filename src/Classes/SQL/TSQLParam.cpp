#include "Classes/SQL/TSQLParam.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/SQL/TSQLDateTimeText.h"

#include <QLocale>

#include <cmath>

TSQLValueKind TSQLParam::Kind() const {
  const TSQLValueKind kind = SQLValueKindOf(Type);
  if (kind != vkNone) return kind;
  switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
      return vkInteger;
    case QMetaType::Double:
    case QMetaType::Float:
      return vkFloat;
    case QMetaType::Bool:
      return vkBoolean;
    case QMetaType::QByteArray:
      return vkBlob;
    // A null variant without a usable type ends here too and counts as text.
    default:
      return vkText;
  }
}

std::int64_t TSQLParam::ToInt64() const {
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (Value.typeId() == QMetaType::Double) return std::llround(Value.toDouble());
  bool ok = false;
  const qlonglong result = Value.toLongLong(&ok);
  if (ok) return result;
  double real = 0;
  if (!TryParseSQLNumber(Value.toString(), real))
    throw EConvertError(FormatText(Translate("\"%s\" is not a valid integer value"), {Value.toString()}));
  return std::llround(real);
}

double TSQLParam::ToDouble() const {
  bool ok = false;
  const double result = Value.toDouble(&ok);
  if (ok) return result;
  double real = 0;
  if (!TryParseSQLNumber(Value.toString(), real))
    throw EConvertError(
        FormatText(Translate("\"%s\" is not a valid floating point value"), {Value.toString()}));
  return real;
}

bool TSQLParam::ToBool() const {
  if (Value.typeId() == QMetaType::QString) {
    const QString text = Value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    // Qt's toBool takes "0.0" for true because it is neither empty, "0" nor "false"; read as a
    // number it is false.
    return ToDouble() != 0;
  }
  return Value.toBool();
}

TDateTime TSQLParam::ToDateTime() const {
  if (Value.typeId() == QMetaType::QString) {
    TDateTime result = 0;
    if (TSQLDateTimeText::TryParse(Value.toString(), result)) return result;
  }
  // Text that is no date may still hold a day number, and a value that is not text is taken as one
  // directly.
  return ToDouble();
}

QString TSQLParam::ToText() const {
  switch (Kind()) {
    case vkDate:
    case vkTime:
    case vkDateTime:
      return TSQLDateTimeText::Format(ToDateTime(), Kind());
    case vkBoolean:
      return ToBool() ? QStringLiteral("1") : QStringLiteral("0");
    case vkFloat:
      if (Value.typeId() == QMetaType::QString) return Value.toString();
      // The shortest digits that read back as the same double, so 0.1 is sent as "0.1".
      return QString::number(ToDouble(), 'g', QLocale::FloatingPointShortest);
    case vkBlob:
      return QString::fromUtf8(Value.toByteArray());
    default:
      return Value.toString();
  }
}

QByteArray TSQLParam::ToBytes() const {
  // Bytes must not pass through ToText, where any that are not valid UTF-8 would be lost.
  if (Value.typeId() == QMetaType::QByteArray) return Value.toByteArray();
  return ToText().toUtf8();
}
