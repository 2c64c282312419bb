#include "platform/script/ScriptMarshal.h"

#include "platform/script/TScriptEngineCore.h"
#include "platform/script/TScriptExec.h"
#include "platform/script/TScriptProcData.h"

std::shared_ptr<TScriptCallback> ScriptCallbackOf(TScriptNativeCall* iCall, const TScriptValue& iValue) {
  const TScriptProcData* proc = iValue.AsProc();
  if (!proc) return nullptr;
  if (!iCall || !iCall->Exec().Core())
    throw Exception(QStringLiteral("A procedure value cannot be passed here"));
  TScriptEngineCore* core = iCall->Exec().Core();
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
