#pragma once

// What generated registration units need beyond ScriptMarshal.h: lists of Qt's kind as arrays,
// adapters for methods whose C++ side differs from the script's, and the engine's own objects
// (TStrings, TStream) handed to native code.

#include "platform/script/ScriptMarshal.h"

#include <QList>

class IStrings;
class QIODevice;

template <class T>
struct TScriptMarshal<QList<T>> {
  static QList<T> FromScript(const TScriptValue& iValue, TScriptNativeCall* iCall) {
    QList<T> result;
    if (const TScriptAggregate* array = iValue.AsAggregate())
      for (const TScriptValue& item : array->Items) result.append(TScriptMarshal<T>::FromScript(item, iCall));
    return result;
  }
  static void ToScript(TScriptValue& oValue, const QList<T>& iValue) {
    TScriptMarshal<std::vector<T>>::ToScript(oValue, std::vector<T>(iValue.cbegin(), iValue.cend()));
  }
};

template <class I, class R, class... A>
void ScriptCallGlue(IInterface* iSelf, TScriptNativeCall& iCall, R (*iGlue)(I&, A...)) {
  I* object = ScriptSelf<I>(iSelf);
  auto invoke = [object, iGlue](auto&&... iArgs) -> R { return iGlue(*object, iArgs...); };
  ScriptInvokeWith<R, A...>(iCall, invoke, std::index_sequence_for<A...>{});
}

// The glue of a method whose C++ side differs from the script's, through an adapter function
// Fn(IFoo& iSelf, parameters...): ScriptInterfaceGlue<&Fn>.
template <auto Glue>
void ScriptInterfaceGlue(IInterface* iSelf, TScriptNativeCall& iCall) {
  ScriptCallGlue(iSelf, iCall, Glue);
}

// The program's string list behind a script's TStrings object, for adapters that hand it to native
// code; raises "Interface not supported" for any other object.
Ref<IStrings> ScriptStringListOf(IInterface* iObject);
// The device behind a script's open TStream object; raises "Stream is closed" otherwise.
QIODevice& ScriptStreamDeviceOf(IInterface* iObject);
