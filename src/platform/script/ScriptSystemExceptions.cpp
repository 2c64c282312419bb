/*
 * Supplies the script side of exceptions: the members of TObject and Exception, the classes
 * derived from Exception, and helpers that work with numeric error kinds. A script exception is a
 * TScriptExceptionObject with a class, a Message and a Code. RaiseException creates one and throws
 * it inside EScriptRaise, while the helpers that ask about the current error read it from Handling
 * on the executor. The table of kind names ties the rest together, as its indices are the values
 * of the script type TIFException. Binding is a separate step that links script class names to C++
 * exception types.
 */
#include "platform/script/EScriptInvalidOp.h"
#include "platform/script/EScriptOutOfMemory.h"
#include "platform/script/ScriptFormat.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptBindings.h"
#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptObject.h"
#include "platform/script/TScriptProgram.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Base/ERangeError.h"

namespace {

// The error kinds of RaiseException and ExceptionType, in their ordinal order.
const char* const kScriptErrorKinds[] = {
    "erNoError",
    "erCannotImport",
    "erInvalidType",
    "erInternalError",
    "erInvalidHeader",
    "erInvalidOpcode",
    "erInvalidOpcodeParameter",
    "erNoMainProc",
    "erOutOfGlobalVarsRange",
    "erOutOfProcRange",
    "erOutOfRange",
    "erOutOfStackRange",
    "erTypeMismatch",
    "erUnexpectedEof",
    "erVersionError",
    "erDivideByZero",
    "erMathError",
    "erCouldNotCallProc",
    "erOutOfRecordRange",
    "erOutOfMemory",
    "erException",
    "erNullPointerException",
    "erNullVariantError",
    "erInterfaceNotSupported",
    "erCustomError",
};

// Finds the ordinal of a kind by its name, so code here needn't hard-code numbers:
// "erDivideByZero" gives 15. A name that isn't in the table gives 0, the same as "erNoError", so a
// misspelt name passes silently.
int ScriptErrorKind(const char* iName) {
  for (int i = 0; i < static_cast<int>(std::size(kScriptErrorKinds)); ++i)
    if (qstrcmp(kScriptErrorKinds[i], iName) == 0) return i;
  return 0;
}

// The error kind older scripts read for an exception: the code it was raised with, or one that
// its class stands for.
int ScriptErrorKindOf(const TScriptExceptionObject& iError) {
  // A negative Code means that no kind was given. Zero counts as a given kind, so the class is not
  // consulted for it.
  if (iError.Code >= 0) return iError.Code;
  static const std::pair<const char*, const char*> kClassKinds[] = {
      {"EDivByZero", "erDivideByZero"},
      {"EZeroDivide", "erDivideByZero"},
      {"ERangeError", "erOutOfRange"},
      {"EInvalidCast", "erTypeMismatch"},
      {"EVariantError", "erTypeMismatch"},
      {"EConvertError", "erTypeMismatch"},
      {"EInvalidOp", "erMathError"},
      {"EAccessViolation", "erNullPointerException"},
      {"EIntfCastError", "erInterfaceNotSupported"},
      {"EOutOfMemory", "erOutOfMemory"},
      {"EStackOverflow", "erOutOfStackRange"},
  };
  // The class chain is the outer loop so that the nearest listed ancestor decides, whatever the
  // order of the table. A script class derived from EConvertError has no entry itself, but its
  // parent does, which yields erTypeMismatch, 12.
  for (const TScriptClassInfo* info = &iError.ClassInfo(); info; info = info->Parent.get())
    for (const auto& [className, kind] : kClassKinds)
      if (info->Name == QLatin1String(className)) return ScriptErrorKind(kind);
  // Reached when neither the class nor an ancestor is listed, as with EAbort; the result is 20.
  return ScriptErrorKind("erException");
}

// Fetches the exception object a member was called on. The cast gives null both for a missing
// object and for one of another type. Callers dereference the result unchecked, which relies on
// ScriptInterfaceNotSupported not returning.
TScriptExceptionObject* ScriptExceptionSelf(TScriptNativeCall& iCall) {
  auto* object = dynamic_cast<TScriptExceptionObject*>(iCall.Self());
  if (!object) ScriptInterfaceNotSupported();
  return object;
}

// Shared by Create and CreateFmt. The object takes its class from the call rather than from a
// fixed name, so the constructors written for Exception also serve the classes that inherit them.
// Code is left at its initial value.
void ScriptCreateException(TScriptNativeCall& iCall, const QString& iMessage) {
  auto object = MakeRef<TScriptExceptionObject>(*iCall.Class());
  object->Message = iMessage;
  iCall.Result().SetInterface(object.Get());
}

}  // namespace

// The names must match the classes declared in the SystemExceptions text. The C++ type may be
// named differently, as EInvalidOp shows. Classes such as EDivByZero and EAbort get no C++
// counterpart here.
void ScriptBindExceptionClasses(TScriptBindings& ioBindings) {
  ioBindings.BindExceptionClass(QStringLiteral("EConvertError"), {&ScriptExceptionMatches<EConvertError>});
  ioBindings.BindExceptionClass(QStringLiteral("ERangeError"), {&ScriptExceptionMatches<ERangeError>});
  ioBindings.BindExceptionClass(QStringLiteral("EIntOverflow"), {&ScriptExceptionMatches<EIntOverflow>});
  ioBindings.BindExceptionClass(QStringLiteral("EInvalidOp"), {&ScriptExceptionMatches<EScriptInvalidOp>});
  ioBindings.BindExceptionClass(QStringLiteral("EOutOfMemory"),
                                {&ScriptExceptionMatches<EScriptOutOfMemory>});
}

void ScriptDeclareExceptionClasses(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  // TObject and Exception are the compiler's own classes; their members come from here.
  TScriptClassInfo* object = d.FindClass(QStringLiteral("TObject"));
  d.AddClassMember(object, QStringLiteral("constructor Create;"), [](TScriptNativeCall& iCall) {
    iCall.Result().SetInterface(MakeRef<TScriptObject>(*iCall.Class()).Get());
  });
  // Free releases what the object holds through FreeResources and does not delete the object. On
  // nil the cast gives null and nothing happens.
  d.AddClassMember(object, QStringLiteral("procedure Free;"), [](TScriptNativeCall& iCall) {
    if (auto* self = dynamic_cast<TScriptObject*>(iCall.Self())) self->FreeResources();
  });
  // Called on nil, this returns an empty string instead of failing.
  d.AddClassMember(object, QStringLiteral("function ClassName: string;"), [](TScriptNativeCall& iCall) {
    auto* self = dynamic_cast<TScriptObject*>(iCall.Self());
    iCall.Result().SetString(self ? self->ClassInfo().Name : QString());
  });
  TScriptClassInfo* exception = d.FindClass(QStringLiteral("Exception"));
  d.AddClassMember(exception, QStringLiteral("constructor Create(const Msg: string);"),
                   [](TScriptNativeCall& iCall) { ScriptCreateException(iCall, iCall.Arg(0).AsString()); });
  d.AddClassMember(
      exception, QStringLiteral("constructor CreateFmt(const Msg: string; const Args: array of const);"),
      [](TScriptNativeCall& iCall) {
        ScriptCreateException(
            iCall, ScriptFormat(iCall.Arg(0).AsString(),
                                TScriptMarshal<std::vector<TScriptValue>>::FromScript(iCall.Arg(1), &iCall)));
      });
  d.AddClassMember(
      exception, QStringLiteral("property Message: string"),
      [](TScriptNativeCall& iCall) { iCall.Result().SetString(ScriptExceptionSelf(iCall)->Message); },
      [](TScriptNativeCall& iCall) { ScriptExceptionSelf(iCall)->Message = iCall.Arg(0).AsString(); });

  // TIFException is generated from the kind table, so its ordinals can't drift from the indices
  // used in C++. Inserting a name in the middle would shift the values after it.
  QStringList kinds;
  for (const char* name : kScriptErrorKinds) kinds.append(QLatin1String(name));
  // Added before the helper functions below, because their signatures name TIFException.
  d.AddUnitText(QStringLiteral("unit SystemExceptions; type "
                               "EConvertError = class(Exception); ERangeError = class(Exception); "
                               "EIntOverflow = class(Exception); EInvalidOp = class(Exception); "
                               "EDivByZero = class(Exception); EZeroDivide = class(Exception); "
                               "EInvalidCast = class(Exception); EIntfCastError = class(Exception); "
                               "EVariantError = class(Exception); EAccessViolation = class(Exception); "
                               "EStackOverflow = class(Exception); EOutOfMemory = class(Exception); "
                               "EAbort = class(Exception); EStringListError = class(Exception); "
                               "EStreamError = class(Exception); TIFException = (%1); end.")
                    .arg(kinds.join(QStringLiteral(", "))),
                QStringLiteral("SystemExceptions"));

  // The exception helpers of older scripts.
  d.AddFunction(QStringLiteral("procedure RaiseException(Ex: TIFException; const Msg: string);"),
                [](TScriptNativeCall& iCall) {
                  Ref<TScriptExceptionObject> error =
                      iCall.Exec().NewException("Exception", iCall.Arg(1).AsString());
                  // An ordinal from the enumeration is never negative, so ScriptErrorKindOf later
                  // returns it as it is: after raising with erCustomError, ExceptionType gives 24.
                  error->Code = static_cast<int>(iCall.Arg(0).AsInt());
                  throw EScriptRaise(error);
                });
  d.AddFunction(QStringLiteral("procedure RaiseLastException;"), [](TScriptNativeCall& iCall) {
    // Throws the very object being handled, so its class, message and code are kept. With no
    // exception being handled the call does nothing.
    if (iCall.Exec().Handling) throw EScriptRaise(iCall.Exec().Handling);
  });
  d.AddFunction(QStringLiteral("function ExceptionType: TIFException;"), [](TScriptNativeCall& iCall) {
    const Ref<TScriptExceptionObject>& error = iCall.Exec().Handling;
    // Zero is erNoError, the answer outside a handler.
    iCall.Result().SetInt(error ? ScriptErrorKindOf(*error) : 0);
  });
  d.AddFunction(QStringLiteral("function ExceptionParam: string;"), [](TScriptNativeCall& iCall) {
    const Ref<TScriptExceptionObject>& error = iCall.Exec().Handling;
    iCall.Result().SetString(error ? error->Message : QString());
  });
  d.AddFunction(
      QStringLiteral("function ExceptionToString(Ex: TIFException; const Param: string): string;"),
      [](TScriptNativeCall& iCall) {
        // The unsigned cast turns a negative number into a huge one, so the single upper bound
        // check below covers both ends.
        const auto kind = static_cast<std::size_t>(iCall.Arg(0).AsInt());
        const QString param = iCall.Arg(1).AsString();
        const QString name = kind < std::size(kScriptErrorKinds) ? QLatin1String(kScriptErrorKinds[kind])
                                                                 : QStringLiteral("erException");
        // These two kinds say nothing beyond the message, so their name is left out when there is
        // a text. The test uses the number, not the name: an out-of-range kind is also called
        // erException but keeps its prefix.
        const bool plain = kind == static_cast<std::size_t>(ScriptErrorKind("erCustomError")) ||
                           kind == static_cast<std::size_t>(ScriptErrorKind("erException"));
        // Kind 15 with "x" gives "erDivideByZero: x", and with no text just the name. Kind 24 with
        // "x" gives "x", and with no text "erCustomError". Passing both values to one arg call
        // keeps a "%1" inside the text from being replaced.
        iCall.Result().SetString(plain || param.isEmpty() ? (param.isEmpty() ? name : param)
                                                          : QStringLiteral("%1: %2").arg(name, param));
      });
}
