/*
 * Converts between script values and the native types whose marshalling is not written inline:
 * procedure values, GUIDs, QVariant and sets of byte. Going to native code, the value's run-time
 * kind picks the conversion; coming back, the native type picks the script kind. The call glue
 * runs FromScript on each argument before a native call, then ToScript on the result and on var
 * parameters. Failures surface as Exception with a readable message.
 */
#include "platform/script/ScriptMarshal.h"

#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptProcData.h"

std::shared_ptr<TScriptCallback> ScriptCallbackOf(TScriptNativeCall* iCall, const TScriptValue& iValue) {
  const TScriptProcData* proc = iValue.AsProc();
  if (!proc) return nullptr;
  // Nil has already been answered, so a conversion without a call, as ScriptValueTo makes, still
  // works for nil and fails only for a real procedure.
  if (!iCall || !iCall->Exec().Core())
    throw Exception(QStringLiteral("A procedure value cannot be passed here"));
  TScriptEngineCore* core = iCall->Exec().Core();
  // The callback is handed a weak reference to the core, so native code that stores it does not
  // own the engine through that argument.
  return std::make_shared<TScriptCallback>(core->weak_from_this(), core->Program, proc->Routine,
                                           proc->Native);
}

TGUID TScriptMarshal<TGUID>::FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
  const QString text = TScriptMarshal<QString>::FromScript(iValue, nullptr).trimmed();
  try {
    return TGUID::Parse(text.toStdString());
  } catch (const std::invalid_argument&) {
    throw Exception(QStringLiteral("'%1' is not a valid GUID").arg(text));
  }
}

void ScriptInterfaceNotSupported() {
  throw Exception(QStringLiteral("Interface not supported"));
}

QVariant TScriptMarshal<QVariant>::FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
  switch (iValue.Kind()) {
    case TScriptValue::vkNull:
      // A typed nullptr keeps Null apart from Empty, which takes the default branch and becomes an
      // invalid QVariant. ToScript relies on the same difference.
      return QVariant::fromValue(nullptr);
    case TScriptValue::vkInt:
      return QVariant::fromValue<qlonglong>(iValue.AsInt());
    case TScriptValue::vkFloat:
      return iValue.AsFloat();
    case TScriptValue::vkBool:
      return iValue.AsInt() != 0;
    case TScriptValue::vkChar:
    case TScriptValue::vkString:
      return TScriptMarshal<QString>::FromScript(iValue, nullptr);
    case TScriptValue::vkBytes:
      return iValue.AsBytes();
    default:
      return {};
  }
}

void TScriptMarshal<QVariant>::ToScript(TScriptValue& oValue, const QVariant& iValue) {
  switch (iValue.typeId()) {
    case QMetaType::UnknownType:
      oValue = TScriptValue();
      break;
    case QMetaType::Nullptr:
      oValue.SetNull();
      break;
    case QMetaType::Bool:
      oValue.SetBool(iValue.toBool());
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      // Native char types cross as numbers; a QChar is not listed and reaches the script as text.
      oValue.SetInt(iValue.toLongLong());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      oValue.SetFloat(iValue.toDouble());
      break;
    case QMetaType::QByteArray:
      oValue.SetBytes(iValue.toByteArray());
      break;
    default:
      oValue.SetString(iValue.toString());
      break;
  }
}

std::bitset<256> TScriptMarshal<std::bitset<256>>::FromScript(const TScriptValue& iValue,
                                                              TScriptNativeCall*) {
  const std::array<std::uint64_t, 4> words = ScriptSetBits(iValue);
  std::bitset<256> result;
  // Member 70, for example, is bit 6 of word 1.
  for (std::size_t bit = 0; bit < 256; ++bit) result[bit] = ((words[bit / 64] >> (bit % 64)) & 1) != 0;
  return result;
}

void TScriptMarshal<std::bitset<256>>::ToScript(TScriptValue& oValue, const std::bitset<256>& iValue) {
  std::array<std::uint64_t, 4> words{};
  for (std::size_t bit = 0; bit < 256; ++bit)
    if (iValue[bit]) words[bit / 64] |= std::uint64_t{1} << (bit % 64);
  ScriptSetFromBits(oValue, words);
}
