#pragma once

// Private part of the parser shared by its source files.

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptStack.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptParser.h"

// Counts one level of nesting while alive; refuses to go deeper than the limit or than the
// thread's stack allows.
class TScriptParser::TNestingGuard {
public:
  explicit TNestingGuard(TScriptParser& iParser) : fParser(iParser) {
    if (++fParser.fNesting > ScriptLimits::kMaxNesting || !ScriptStackHasRoom(256 * 1024))
      throw EScriptCompileError(fParser.fToken.Pos, QStringLiteral("Nesting too deep"));
  }
  ~TNestingGuard() { --fParser.fNesting; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
  TScriptParser& fParser;
};
