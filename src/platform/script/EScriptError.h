#pragma once

#include "Classes/Base/Exception.h"
#include "platform/script/TScriptPos.h"

// A fault in the script text found while reading or compiling it; becomes a compile message.
class EScriptCompileError : public Exception {
public:
  EScriptCompileError(const TScriptPos& iPos, QString iText) : Exception(std::move(iText)), fPos(iPos) {}
  const TScriptPos& Pos() const { return fPos; }

private:
  TScriptPos fPos;
};
