#pragma once

// Conversions between script values and native C++ types, and the glue that calls a native
// function or interface method with a script call's arguments. Generated registration units and
// hand-written bindings use the same templates, so that every native type crosses the same way:
//   integers, enumerations, floats, bool, QString, QByteArray (byte strings), QChar, TGUID,
//   Ref<I> (interfaces), TEnumSet<E> (sets), std::vector<T> (arrays), records described by
//   TScriptRecordFields<T>, TScriptValue (a Variant or any value as it is), QVariant (a Variant of
//   a simple kind), std::bitset<256> (a set of byte), and std::function (a script procedure value
//   handed to native code as a callback).

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Formats/TEnumSet.h"
#include "platform/script/TScriptAggregate.h"
#include "platform/script/TScriptCallback.h"
#include "platform/script/TScriptNativeCall.h"

#include <QString>
#include <QVariant>

#include <bitset>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Fields of a native record type in declaration order, as member pointers:
//   template <> struct TScriptRecordFields<TPoint> { static constexpr auto kFields =
//   std::make_tuple(&TPoint::X, &TPoint::Y); };
template <class T>
struct TScriptRecordFields;

template <class T, class = void>
struct TScriptHasRecordFields : std::false_type {};
template <class T>
struct TScriptHasRecordFields<T, std::void_t<decltype(TScriptRecordFields<T>::kFields)>> : std::true_type {};

// The callback of a procedure value (null for nil); iCall gives the engine it belongs to.
std::shared_ptr<TScriptCallback> ScriptCallbackOf(TScriptNativeCall* iCall, const TScriptValue& iValue);

template <class T, class = void>
struct TScriptMarshal;

template <>
struct TScriptMarshal<bool> {
  static bool FromScript(const TScriptValue& iValue, TScriptNativeCall*) { return iValue.AsInt() != 0; }
  static void ToScript(TScriptValue& oValue, bool iValue) { oValue.SetBool(iValue); }
};

template <class T>
struct TScriptMarshal<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    if (iValue.Kind() == TScriptValue::vkFloat)
      return static_cast<T>(static_cast<std::int64_t>(iValue.AsFloat()));
    return static_cast<T>(iValue.AsInt());
  }
  static void ToScript(TScriptValue& oValue, T iValue) { oValue.SetInt(static_cast<std::int64_t>(iValue)); }
};

template <class T>
struct TScriptMarshal<T, std::enable_if_t<std::is_enum_v<T>>> {
  static T FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    return static_cast<T>(iValue.AsInt());
  }
  static void ToScript(TScriptValue& oValue, T iValue) { oValue.SetInt(static_cast<std::int64_t>(iValue)); }
};

template <class T>
struct TScriptMarshal<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static T FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    return static_cast<T>(iValue.Kind() == TScriptValue::vkFloat ? iValue.AsFloat()
                                                                 : static_cast<double>(iValue.AsInt()));
  }
  static void ToScript(TScriptValue& oValue, T iValue) { oValue.SetFloat(static_cast<double>(iValue)); }
};

template <>
struct TScriptMarshal<QString> {
  static QString FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    switch (iValue.Kind()) {
      case TScriptValue::vkString:
        return iValue.AsString();
      case TScriptValue::vkChar:
        return QString(QChar(iValue.AsChar()));
      case TScriptValue::vkBytes:
        return AnsiToText(iValue.AsBytes());
      default:
        return {};
    }
  }
  static void ToScript(TScriptValue& oValue, const QString& iValue) { oValue.SetString(iValue); }
};

template <>
struct TScriptMarshal<QByteArray> {
  static QByteArray FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    if (iValue.Kind() == TScriptValue::vkBytes) return iValue.AsBytes();
    return TextToAnsi(TScriptMarshal<QString>::FromScript(iValue, nullptr));
  }
  static void ToScript(TScriptValue& oValue, const QByteArray& iValue) { oValue.SetBytes(iValue); }
};

template <>
struct TScriptMarshal<QChar> {
  static QChar FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    if (iValue.Kind() == TScriptValue::vkString)
      return iValue.AsString().isEmpty() ? QChar() : iValue.AsString()[0];
    return QChar(iValue.AsChar());
  }
  static void ToScript(TScriptValue& oValue, QChar iValue) { oValue.SetChar(iValue.unicode()); }
};

template <>
struct TScriptMarshal<TGUID> {
  static TGUID FromScript(const TScriptValue& iValue, TScriptNativeCall*);
  static void ToScript(TScriptValue& oValue, const TGUID& iValue) { oValue.SetString(iValue.ToString()); }
};

template <>
struct TScriptMarshal<TScriptValue> {
  static TScriptValue FromScript(const TScriptValue& iValue, TScriptNativeCall*) { return iValue; }
  static void ToScript(TScriptValue& oValue, const TScriptValue& iValue) { oValue = iValue; }
};

// A Variant of the native side: empty, null, numbers, booleans, texts and bytes cross as they are;
// other kinds of QVariant reach scripts as their text.
template <>
struct TScriptMarshal<QVariant> {
  static QVariant FromScript(const TScriptValue& iValue, TScriptNativeCall*);
  static void ToScript(TScriptValue& oValue, const QVariant& iValue);
};

// A set of byte (regions and the like).
template <>
struct TScriptMarshal<std::bitset<256>> {
  static std::bitset<256> FromScript(const TScriptValue& iValue, TScriptNativeCall*);
  static void ToScript(TScriptValue& oValue, const std::bitset<256>& iValue);
};

// Raises "Interface not supported" for an object that lacks the interface a native call needs.
[[noreturn]] void ScriptInterfaceNotSupported();

template <class I>
struct TScriptMarshal<Ref<I>, std::enable_if_t<std::is_base_of_v<IInterface, I>>> {
  static Ref<I> FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    IInterface* object = iValue.AsInterface();
    if (!object) return {};
    I* typed = CachedDynamicCast<I>(object);
    if (!typed) ScriptInterfaceNotSupported();
    return Ref<I>(typed);
  }
  static void ToScript(TScriptValue& oValue, const Ref<I>& iValue) { oValue.SetInterface(iValue.Get()); }
};

template <class E>
struct TScriptMarshal<TEnumSet<E>> {
  static TEnumSet<E> FromScript(const TScriptValue& iValue, TScriptNativeCall*) {
    return TEnumSet<E>::FromBits(static_cast<std::uint32_t>(ScriptSetBits(iValue)[0]));
  }
  static void ToScript(TScriptValue& oValue, const TEnumSet<E>& iValue) {
    ScriptSetFromBits(oValue, {iValue.Bits(), 0, 0, 0});
  }
};

template <class T>
struct TScriptMarshal<std::vector<T>> {
  static std::vector<T> FromScript(const TScriptValue& iValue, TScriptNativeCall* iCall) {
    std::vector<T> result;
    if (const TScriptAggregate* array = iValue.AsAggregate())
      for (const TScriptValue& item : array->Items)
        result.push_back(TScriptMarshal<T>::FromScript(item, iCall));
    return result;
  }
  static void ToScript(TScriptValue& oValue, const std::vector<T>& iValue) {
    if (iValue.empty()) {
      oValue.SetAggregate(nullptr);
      return;
    }
    auto* array = new TScriptAggregate(iValue.size());
    oValue.SetAggregate(array);
    for (std::size_t i = 0; i < iValue.size(); ++i) TScriptMarshal<T>::ToScript(array->Items[i], iValue[i]);
  }
};

template <class T>
struct TScriptMarshal<T, std::enable_if_t<TScriptHasRecordFields<T>::value>> {
  static constexpr auto kFields = TScriptRecordFields<T>::kFields;
  static constexpr std::size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(kFields)>>;
  template <std::size_t I>
  using TField = std::remove_cvref_t<decltype(std::declval<T&>().*std::get<I>(kFields))>;

  static T FromScript(const TScriptValue& iValue, TScriptNativeCall* iCall) {
    return FromItems(iValue.AsAggregate(), iCall, std::make_index_sequence<kCount>{});
  }
  static void ToScript(TScriptValue& oValue, const T& iValue) {
    auto* record = new TScriptAggregate(kCount);
    oValue.SetAggregate(record);
    ToItems(*record, iValue, std::make_index_sequence<kCount>{});
  }

private:
  template <std::size_t... I>
  static T FromItems(const TScriptAggregate* iRecord, TScriptNativeCall* iCall, std::index_sequence<I...>) {
    T result{};
    if (iRecord && iRecord->Items.size() == kCount)
      ((result.*std::get<I>(kFields) = TScriptMarshal<TField<I>>::FromScript(iRecord->Items[I], iCall)), ...);
    return result;
  }
  template <std::size_t... I>
  static void ToItems(TScriptAggregate& oRecord, const T& iValue, std::index_sequence<I...>) {
    (TScriptMarshal<TField<I>>::ToScript(oRecord.Items[I], iValue.*std::get<I>(kFields)), ...);
  }
};

// A script procedure value as a native callback.
template <class R, class... A>
struct TScriptMarshal<std::function<R(A...)>> {
  static std::function<R(A...)> FromScript(const TScriptValue& iValue, TScriptNativeCall* iCall) {
    std::shared_ptr<TScriptCallback> callback = ScriptCallbackOf(iCall, iValue);
    if (!callback) return {};
    return [callback](A... iArgs) -> R {
      std::vector<TScriptValue> args(sizeof...(A));
      std::size_t index = 0;
      ((TScriptMarshal<std::remove_cvref_t<A>>::ToScript(args[index++], iArgs)), ...);
      if constexpr (std::is_void_v<R>) {
        callback->Invoke(std::move(args), nullptr);
      } else {
        TScriptValue result;
        callback->Invoke(std::move(args), &result);
        return TScriptMarshal<std::remove_cvref_t<R>>::FromScript(result, nullptr);
      }
    };
  }
};

// A native value as a script value, and back, for native code that calls script routines.
template <class T>
TScriptValue ScriptValueOf(const T& iValue) {
  TScriptValue value;
  TScriptMarshal<T>::ToScript(value, iValue);
  return value;
}
template <class T>
T ScriptValueTo(const TScriptValue& iValue) {
  return TScriptMarshal<T>::FromScript(iValue, nullptr);
}

// One argument of a native call: converted from the script value before the call and, for a
// non-const reference parameter (var/out), written back after it.
template <class A>
class TScriptArgument {
public:
  using TValue = std::remove_cvref_t<A>;
  TScriptArgument(TScriptNativeCall& iCall, int iIndex)
      : fValue(TScriptMarshal<TValue>::FromScript(iCall.Arg(iIndex), &iCall)) {}
  TValue& Get() { return fValue; }
  void WriteBack(TScriptNativeCall& iCall, int iIndex) const {
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
      TScriptMarshal<TValue>::ToScript(iCall.Arg(iIndex), fValue);
  }

private:
  TValue fValue;
};

template <class R, class... A, class TCall, std::size_t... I>
void ScriptInvokeWith(TScriptNativeCall& iCall, const TCall& iInvoke, std::index_sequence<I...>) {
  std::tuple<TScriptArgument<A>...> args{TScriptArgument<A>(iCall, static_cast<int>(I))...};
  if constexpr (std::is_void_v<R>) {
    iInvoke(std::get<I>(args).Get()...);
  } else {
    TScriptMarshal<std::remove_cvref_t<R>>::ToScript(iCall.Result(), iInvoke(std::get<I>(args).Get()...));
  }
  (std::get<I>(args).WriteBack(iCall, static_cast<int>(I)), ...);
}

// A plain native function as a script function.
template <class R, class... A>
TScriptNativeFn ScriptFunction(R (*iFn)(A...)) {
  return [iFn](TScriptNativeCall& iCall) {
    ScriptInvokeWith<R, A...>(iCall, iFn, std::index_sequence_for<A...>{});
  };
}

// The interface of Self a method call needs.
template <class I>
I* ScriptSelf(IInterface* iSelf) {
  I* object = CachedDynamicCast<I>(iSelf);
  if (!object) ScriptInterfaceNotSupported();
  return object;
}

template <class I, class R, class... A>
void ScriptCallMethod(IInterface* iSelf, TScriptNativeCall& iCall, R (I::*iMethod)(A...)) {
  I* object = ScriptSelf<I>(iSelf);
  auto invoke = [object, iMethod](auto&&... iArgs) -> R { return (object->*iMethod)(iArgs...); };
  ScriptInvokeWith<R, A...>(iCall, invoke, std::index_sequence_for<A...>{});
}

template <class I, class R, class... A>
void ScriptCallMethod(IInterface* iSelf, TScriptNativeCall& iCall, R (I::*iMethod)(A...) const) {
  const I* object = ScriptSelf<I>(iSelf);
  auto invoke = [object, iMethod](auto&&... iArgs) -> R { return (object->*iMethod)(iArgs...); };
  ScriptInvokeWith<R, A...>(iCall, invoke, std::index_sequence_for<A...>{});
}

// The glue of one interface method, as generated units list it: ScriptInterfaceThunk<&IFoo::Bar>.
template <auto Method>
void ScriptInterfaceThunk(IInterface* iSelf, TScriptNativeCall& iCall) {
  ScriptCallMethod(iSelf, iCall, Method);
}

// Whether an object supports an interface, as generated units bind it: ScriptSupports<IFoo>.
template <class I>
bool ScriptSupports(IInterface* iObject) {
  return CachedDynamicCast<I>(iObject) != nullptr;
}

// A native exception class as generated units bind it.
template <class E>
bool ScriptExceptionMatches(const std::exception& iError) {
  return dynamic_cast<const E*>(&iError) != nullptr;
}
