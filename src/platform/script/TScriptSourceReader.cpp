/*
 * Delivers one stream of tokens from the main text and its includes, carrying out directives on
 * the way so that the caller sees none of them. Open texts form a stack of lexers with a matching
 * stack of file names; tokens come from the top, and an include that ends gives way to the text
 * that named it. A stack of conditionals decides whether tokens are passed on or dropped. Defines,
 * the include count and the total size are shared by all the texts.
 */
#include "platform/script/TScriptSourceReader.h"

#include "platform/script/EScriptError.h"
#include "platform/script/TScriptLimits.h"

#include <algorithm>

TScriptSourceReader::TScriptSourceReader(const QString& iMainText, const QString& iMainFileName,
                                         TScriptIncludeHandler iIncludes, const QStringList& iDefines)
    : fIncludes(std::move(iIncludes)) {
  // Stored in upper case, as HandleDirective also converts its symbols, so that case doesn't
  // matter.
  for (const QString& define : iDefines) fDefines.insert(define.toUpper());
  if (iMainText.size() > ScriptLimits::kMaxSourceSize)
    throw EScriptCompileError({0, 1, 1}, QStringLiteral("Script text too long"));
  fTotalSize = iMainText.size();
  fFileNames.append(iMainFileName);
  fOpenFiles.push_back(iMainFileName);
  fLexers.push_back(std::make_unique<TScriptLexer>(iMainText, 0));
}

TScriptSourceReader::~TScriptSourceReader() = default;

TScriptToken TScriptSourceReader::Next() {
  for (;;) {
    TScriptToken token = fLexers.back()->Next();
    // Directives are handled in skipped text as well; otherwise the ELSE or ENDIF that ends the
    // skipping would be missed.
    if (token.Kind == TScriptTokenKind::Directive) {
      HandleDirective(token);
      continue;
    }
    if (token.Kind == TScriptTokenKind::End) {
      // The end of an include isn't passed on: both stacks drop their top together and reading
      // resumes after the directive.
      if (fLexers.size() > 1) {
        fLexers.pop_back();
        fOpenFiles.pop_back();
        continue;
      }
      if (!fConditionals.empty())
        throw EScriptCompileError(fConditionals.back().Pos, QStringLiteral("Missing {$ENDIF}"));
      return token;
    }
    if (Active()) return token;
  }
}

void TScriptSourceReader::HandleDirective(const TScriptToken& iDirective) {
  const QString text = iDirective.Text.trimmed();
  qsizetype nameEnd = 0;
  while (nameEnd < text.size() && (text[nameEnd].isLetterOrNumber() || text[nameEnd] == u'_')) ++nameEnd;
  const QString name = text.left(nameEnd).toUpper();
  const QString argument = text.mid(nameEnd).trimmed();
  // Just the first word counts as the symbol: for "ifdef Debug extra" the name is IFDEF and the
  // symbol DEBUG.
  const QString symbol = argument.section(QLatin1Char(' '), 0, 0).toUpper();

  if (name == u"IFDEF" || name == u"IFNDEF") {
    const bool parentActive = Active();
    const bool defined = fDefines.contains(symbol);
    // Pushed even in skipped text so that its ENDIF has something to remove. ParentActive then
    // keeps both of its branches skipped.
    fConditionals.push_back(
        {parentActive && (name == u"IFDEF" ? defined : !defined), parentActive, false, iDirective.Pos});
    if (static_cast<int>(fConditionals.size()) > ScriptLimits::kMaxNesting)
      throw EScriptCompileError(iDirective.Pos, QStringLiteral("Conditional directives nested too deep"));
  } else if (name == u"ELSE") {
    if (fConditionals.empty() || fConditionals.back().SeenElse)
      throw EScriptCompileError(iDirective.Pos, QStringLiteral("{$ELSE} without {$IFDEF}"));
    TConditional& conditional = fConditionals.back();
    conditional.SeenElse = true;
    // With A undefined, "IFDEF A" starts inactive and ELSE makes it active, provided the
    // surrounding text is active. SeenElse refuses a second ELSE, which would flip it back.
    conditional.Active = conditional.ParentActive && !conditional.Active;
  } else if (name == u"ENDIF") {
    if (fConditionals.empty())
      throw EScriptCompileError(iDirective.Pos, QStringLiteral("{$ENDIF} without {$IFDEF}"));
    fConditionals.pop_back();
  } else if (!Active()) {
    return;
  } else if (name == u"DEFINE") {
    if (!symbol.isEmpty()) fDefines.insert(symbol);
  } else if (name == u"UNDEF") {
    fDefines.remove(symbol);
  } else if (name == u"I" || name == u"INCLUDE") {
    if (argument == u"+" || argument == u"-") return;  // the I/O-check switch of the same letter
    // Taken from argument, not symbol, to keep the case and inner spaces of the name.
    QString fileName = argument;
    if (fileName.size() >= 2 && fileName.startsWith(QLatin1Char('\'')) &&
        fileName.endsWith(QLatin1Char('\'')))
      fileName = fileName.mid(1, fileName.size() - 2);
    if (fileName.isEmpty())
      throw EScriptCompileError(iDirective.Pos, QStringLiteral("Missing include file name"));
    Include(iDirective, fileName);
  }
}

void TScriptSourceReader::Include(const TScriptToken& iDirective, const QString& iName) {
  // The stack also holds the main text, so as many includes as the limit says can be open at once.
  if (static_cast<int>(fLexers.size()) > ScriptLimits::kMaxIncludeDepth)
    throw EScriptCompileError(iDirective.Pos, QStringLiteral("Includes nested too deep: '%1'").arg(iName));
  // Counts includes over the whole run, closed ones too, which bounds many short includes in a
  // row.
  if (++fIncludeCount > ScriptLimits::kMaxIncludes)
    throw EScriptCompileError(iDirective.Pos, QStringLiteral("Too many includes: '%1'").arg(iName));
  TScriptIncludeFile file;
  if (!fIncludes || !fIncludes(iName, fOpenFiles.back(), file))
    throw EScriptCompileError(iDirective.Pos, QStringLiteral("Cannot read include file '%1'").arg(iName));
  // Compares the name the handler returned, not the one written. Just open files count, so
  // including a file twice in succession is allowed.
  if (std::find(fOpenFiles.begin(), fOpenFiles.end(), file.FileName) != fOpenFiles.end())
    throw EScriptCompileError(iDirective.Pos, QStringLiteral("Recursive include of '%1'").arg(iName));
  fTotalSize += file.Text.size();
  if (fTotalSize > ScriptLimits::kMaxSourceSize)
    throw EScriptCompileError(iDirective.Pos, QStringLiteral("Script text too long"));
  // Taken before the append, so it is the index of the new entry: 1 for the first include, as the
  // main text holds 0.
  const int fileIndex = static_cast<int>(fFileNames.size());
  fFileNames.append(file.FileName);
  fOpenFiles.push_back(file.FileName);
  fLexers.push_back(std::make_unique<TScriptLexer>(std::move(file.Text), fileIndex));
}
