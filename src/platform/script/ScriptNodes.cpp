/*
 * Supplies the fallbacks by which an expression node answers every Eval method while overriding
 * only some. Eval picks a typed method from the static type, and the typed methods fall back on
 * Eval or on each other. A node must therefore override the method of its own type, or the
 * defaults call each other without end: for an integer, EvalInt calls Eval, which calls EvalInt
 * again. The program's lookups are here too.
 */
#include "platform/script/ScriptNodes.h"

#include "platform/script/TScriptProgram.h"
#include "platform/script/TScriptRoutine.h"

std::int64_t TScriptExpr::EvalInt(TScriptExec& iExec) {
  TScriptValue value;
  Eval(iExec, value);
  // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  if (value.Kind() == TScriptValue::vkFloat) return static_cast<std::int64_t>(value.AsFloat());
  return value.AsInt();
}

double TScriptExpr::EvalFloat(TScriptExec& iExec) {
  if (fType->Kind != TScriptTypeKind::Float && fType->IsOrdinal()) return static_cast<double>(EvalInt(iExec));
  TScriptValue value;
  Eval(iExec, value);
  if (value.Kind() == TScriptValue::vkFloat) return value.AsFloat();
  return static_cast<double>(value.AsInt());
}

bool TScriptExpr::EvalBool(TScriptExec& iExec) {
  return EvalInt(iExec) != 0;
}

void TScriptExpr::Eval(TScriptExec& iExec, TScriptValue& oValue) {
  switch (fType->Kind) {
    case TScriptTypeKind::Float:
      oValue.SetFloat(EvalFloat(iExec));
      break;
    case TScriptTypeKind::Boolean:
      oValue.SetBool(EvalBool(iExec));
      break;
    case TScriptTypeKind::Char:
      oValue.SetChar(static_cast<char16_t>(EvalInt(iExec)));
      break;
    default:
      oValue.SetInt(EvalInt(iExec));
      break;
  }
}

TScriptValue* TScriptExpr::Address(TScriptExec&, TScriptBox**) {
  return nullptr;
}

const TScriptValue* TScriptExpr::Peek(TScriptExec&) {
  return nullptr;
}

TScriptRoutine::TScriptRoutine() = default;
TScriptRoutine::~TScriptRoutine() = default;

TScriptProgram::TScriptProgram() = default;
TScriptProgram::~TScriptProgram() = default;

std::shared_ptr<const TScriptClassInfo> TScriptProgram::FindClass(const QString& iUpperName) const {
  // An unknown name gives a null pointer; the caller passes the name already in upper case.
  return ClassIndex.value(iUpperName);
}

QString TScriptProgram::FileName(int iFileIndex) const {
  return iFileIndex >= 0 && iFileIndex < FileNames.size() ? FileNames[iFileIndex] : QString();
}
