#pragma once

#include "platform/script/TScriptPos.h"

#include <QString>

// One message of a compilation: an error stops the script from running, hints and warnings do not.
struct TScriptMessage {
  enum TKind { mkHint, mkWarning, mkError };

  TKind Kind = mkError;
  QString FileName;  // the file the position is in; empty for the main text when it has no name
  TScriptPos Pos;
  QString Text;

  // One line: "[Error] file.trs(12:5): text" ("[Error] (12:5): text" without a file name).
  QString ToText() const;
};
