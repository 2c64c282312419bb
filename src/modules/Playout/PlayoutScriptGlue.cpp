/*
 * Gives the argument-free Play a function name of its own for scripts.
 */
#include "modules/Playout/PlayoutScriptGlue.h"

#include "modules/Playout/ISourceControl.h"

void ScriptSourceControlPlay(ISourceControl& iSelf) {
  iSelf.Play();
}
