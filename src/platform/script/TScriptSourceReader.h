#pragma once

#include "platform/script/TScriptLexer.h"
#include "platform/script/TScriptToken.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The text of a file named by an include directive, as the host resolved it.
struct TScriptIncludeFile {
  QString FileName;  // the resolved name, shown in messages and used to detect cycles
  QString Text;
};

// Resolves an include directive's file name (as written, quotes removed) to its text; returns
// false when the file is not available. iIncludingFile is the resolved name of the file holding
// the directive (empty for the main text).
using TScriptIncludeHandler = std::function<bool(const QString& iRequestedName, const QString& iIncludingFile,
                                                 TScriptIncludeFile& oFile)>;

// The token stream of a script after its directives: includes ("{$I name}", "{$INCLUDE name}")
// and conditional compilation ("{$DEFINE}", "{$UNDEF}", "{$IFDEF}", "{$IFNDEF}", "{$ELSE}",
// "{$ENDIF}"). Other directives are ignored. Include depth, the number of includes and the
// total text are bounded; an include cycle is an error.
class TScriptSourceReader {
public:
  TScriptSourceReader(const QString& iMainText, const QString& iMainFileName, TScriptIncludeHandler iIncludes,
                      const QStringList& iDefines);
  ~TScriptSourceReader();

  TScriptToken Next();
  // The names of all texts read so far, by file index (0 the main text).
  const QStringList& FileNames() const { return fFileNames; }

private:
  struct TConditional {
    bool Active;  // tokens inside are read
    bool ParentActive;
    bool SeenElse;
    TScriptPos Pos;
  };

  bool Active() const { return fConditionals.empty() || fConditionals.back().Active; }
  void HandleDirective(const TScriptToken& iDirective);
  void Include(const TScriptToken& iDirective, const QString& iName);

  TScriptIncludeHandler fIncludes;
  QSet<QString> fDefines;  // upper case
  QStringList fFileNames;
  std::vector<std::unique_ptr<TScriptLexer>> fLexers;
  std::vector<QString> fOpenFiles;  // resolved names of the files being read, outermost first
  std::vector<TConditional> fConditionals;
  int fIncludeCount = 0;
  qsizetype fTotalSize = 0;
};
