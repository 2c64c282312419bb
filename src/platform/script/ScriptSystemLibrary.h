/*
 * Declares the functions that each add one part of the script library to a shared
 * TScriptDeclarations; the exception part also has a function that works on TScriptBindings
 * instead.
 */
#pragma once

// The parts of the engine's library (ScriptSystemUnit), one file each.

class TScriptDeclarations;
class TScriptBindings;

void ScriptDeclareStringRoutines(TScriptDeclarations& iDeclarations);
void ScriptDeclareConversionRoutines(TScriptDeclarations& iDeclarations);
void ScriptDeclareDateRoutines(TScriptDeclarations& iDeclarations);
void ScriptDeclareExceptionClasses(TScriptDeclarations& iDeclarations);
void ScriptBindExceptionClasses(TScriptBindings& ioBindings);
void ScriptDeclareStringListClass(TScriptDeclarations& iDeclarations);
void ScriptDeclareStreamClasses(TScriptDeclarations& iDeclarations);
