#pragma once

#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptNativeCall.h"

class IScript;

// A method of a plug-in as the native code of its declaration: the call's Self is the plug-in.
template <auto Method>
TScriptNativeFn CoreScriptMethod() {
  return [](TScriptNativeCall& iCall) { ScriptCallMethod(iCall.Self(), iCall, Method); };
}

// Declares the core script functions that need neither the running instance nor a script's
// selections: time, text and numbers, levels, files and FTP.
void DeclareCoreFunctions(IScript& iScript);
