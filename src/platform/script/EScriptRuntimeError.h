#pragma once

#include "Classes/Base/Exception.h"
#include "platform/script/TScriptPos.h"

#include <exception>

// A script exception that left the script: where it was raised (row, column, file), the script
// class of the exception and its text. When it came from native code called by the script, the
// native exception is kept.
class EScriptRuntimeError : public Exception {
public:
  EScriptRuntimeError(QString iText, const TScriptPos& iPos, QString iFileName, QString iClassName,
                      std::exception_ptr iNative = {})
      : Exception(std::move(iText)),
        fPos(iPos),
        fFileName(std::move(iFileName)),
        fClassName(std::move(iClassName)),
        fNative(std::move(iNative)) {}

  const TScriptPos& Pos() const { return fPos; }
  int Row() const { return fPos.Row; }
  int Col() const { return fPos.Col; }
  const QString& FileName() const { return fFileName; }
  const QString& ClassName() const { return fClassName; }
  const std::exception_ptr& Native() const { return fNative; }

private:
  TScriptPos fPos;
  QString fFileName;
  QString fClassName;
  std::exception_ptr fNative;
};
