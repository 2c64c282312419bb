/*
 * Runs faulty scripts and checks that each ends in an exact message with its position, not in a
 * crash or a hang. Compile errors read "[Error] (row:column)" and runtime errors "Runtime error:
 * (row,column)"; a file name precedes the position once the host has set one. Most tests compare
 * the single outcome text of a script, while some look at the compiled flag, the output and the
 * error separately. Limits on nesting, expression size, strings and recursion are met with
 * generated input, and includes are served from a map in memory.
 */
#include "ScriptTestRunner.h"

#include "platform/script/TScriptDeclarations.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// A count of zero or less gives an empty string.
QString Repeated(const QString& iText, int iCount) {
  QString result;
  for (int i = 0; i < iCount; ++i) result += iText;
  return result;
}

TEST(ScriptErrors, CompileErrorsGiveMessagesWithTheirPositions) {
  // The position is that of the offending piece: the opening quote of an unterminated string
  // (column 13), the value that does not fit the variable (column 28), or the token found where
  // another was expected (column 18). For too many parameters it is the name of the called
  // routine.
  struct TCase {
    const char* Script;
    const char* Expected;
  } cases[] = {
      {"begin Print('abc); end.", "[Error] (1:13): Unterminated string"},
      {"begin { never closed\n end.", "[Error] (1:7): Unterminated comment"},
      {"begin x := 1; end.", "[Error] (1:7): Unknown identifier 'x'"},
      {"var i: Integer; begin i := 'text'; end.",
       "[Error] (1:28): Incompatible types: 'Integer' and 'string'"},
      {"begin Print(1, 2); end.", "[Error] (1:7): Too many actual parameters for 'Print'"},
      {"procedure P(var a: Integer); begin end; begin P(3); end.", "[Error] (1:49): Variable required"},
      {"begin Print('x') Print('y'); end.", "[Error] (1:18): ';' expected but identifier 'Print' found"},
      {"begin end. trailing", "[Error] (1:12): End of file expected but identifier 'trailing' found"},
      {"var a: Integer; a: string; begin end.", "[Error] (1:17): Duplicate identifier 'a'"},
      {"begin Break; end.", "[Error] (1:7): 'Break' outside a loop"},
      {"procedure P; forward; begin end.", "[Error] (1:1): Unsatisfied forward declaration: 'P'"},
      {"begin {$IFDEF X} Print('x'); end.", "[Error] (1:7): Missing {$ENDIF}"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Script);
    EXPECT_EQ(ScriptOutcome(QString::fromUtf8(test.Script)).toStdString(), std::string(test.Expected));
  }
}

TEST(ScriptErrors, ErrorsInSeveralRoutinesAreAllReported) {
  // An error in one routine must not end the compilation: the second routine is still checked, and
  // the messages come in source order, one per line.
  const TScriptRunResult result =
      RunScriptSnippet(QStringLiteral("procedure A; begin Undefined1; end;\n"
                                      "procedure B; begin Undefined2; end;\n"
                                      "begin A; B; end."));
  EXPECT_FALSE(result.Compiled);
  EXPECT_EQ(result.Error, QStringLiteral("[Error] (1:20): Unknown identifier 'Undefined1'\n"
                                         "[Error] (2:20): Unknown identifier 'Undefined2'"));
}

TEST(ScriptErrors, RuntimeErrorsGiveRowAndColumn) {
  QString script = QStringLiteral(
      "var i: Integer;\n"
      "procedure Fail;\n"
      "begin\n"
      "  i := 0;\n"
      "  i := 10 div i;\n"
      "end;\n"
      "begin\n"
      "  Print('before');\n"
      "  i := 1;\n"
      "  Print('still');\n"
      "  i := 2;\n"
      "    raise Exception.Create('Something failed');\n"
      "end.");
  const TScriptRunResult result = RunScriptSnippet(script);
  EXPECT_TRUE(result.Compiled);
  // What was printed before the error is kept, so a script that fails half way still shows how far
  // it came.
  EXPECT_EQ(result.Output, QStringLiteral("before|still"));
  EXPECT_EQ(result.Error, QStringLiteral("Runtime error: (12,5) Something failed"));
  // The replacement changes the script in place and calls Fail instead of raising. The position is
  // then that of the div operator inside Fail, not of the call in the main block. The printed
  // lines do not appear, since the outcome of a failed script is its error.
  EXPECT_EQ(ScriptOutcome(script.replace(QStringLiteral("    raise Exception.Create('Something failed');"),
                                         QStringLiteral("Fail;"))),
            QStringLiteral("Runtime error: (5,11) Division by zero"));
}

TEST(ScriptErrors, MalformedScriptsFailToCompileWithoutCrashOrHang) {
  // 10,000 nested parentheses, statements and types nested beyond the limit, an endless chain of
  // operators, a string constant beyond its limit, and bytes that are no script.
  const QString parentheses = QStringLiteral("var i: Integer; begin i := ") +
                              Repeated(QStringLiteral("("), 10000) + QStringLiteral("1") +
                              Repeated(QStringLiteral(")"), 10000) + QStringLiteral("; end.");
  // The first parenthesis is in column 28, so column 227 is the 200th: the compiler gives up there
  // and does not descend through all 10,000.
  EXPECT_EQ(ScriptOutcome(parentheses), QStringLiteral("[Error] (1:227): Nesting too deep"));
  const QString blocks = QStringLiteral("begin ") + Repeated(QStringLiteral("begin "), 5000) +
                         Repeated(QStringLiteral("end; "), 5000) + QStringLiteral("end.");
  EXPECT_TRUE(ScriptOutcome(blocks).endsWith(QStringLiteral("Nesting too deep")));
  // Without any brackets the chain does not nest in the source text, yet it still grows the
  // expression with every operator, so it has an error of its own.
  const QString chain = QStringLiteral("var i: Integer; begin i := 1") +
                        Repeated(QStringLiteral(" + 1"), 100000) + QStringLiteral("; end.");
  EXPECT_TRUE(ScriptOutcome(chain).endsWith(QStringLiteral("Expression too complex")));
  const QString literal =
      QStringLiteral("begin Print('") + QString(1100000, QLatin1Char('x')) + QStringLiteral("'); end.");
  EXPECT_EQ(ScriptOutcome(literal), QStringLiteral("[Error] (1:13): String constant too long"));
  QByteArray junk(4096, '\0');
  // 7919 is odd, so each run of 256 bytes contains every byte value once. The pattern is the same
  // in each run of the test.
  for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 256);
  EXPECT_FALSE(RunScriptSnippet(QString::fromLatin1(junk)).Compiled);
  // An empty text is not a valid script either.
  EXPECT_FALSE(RunScriptSnippet(QString()).Compiled);
}

TEST(ScriptErrors, EndlessRecursionIsARuntimeErrorNotACrash) {
  // Column 32 is the recursive call inside P, not the first call in the main block.
  EXPECT_EQ(ScriptOutcome(QStringLiteral("procedure P(n: Integer); begin P(n + 1); end; begin P(0); end.")),
            QStringLiteral("Runtime error: (1,32) Stack overflow"));
}

TEST(ScriptErrors, StringsBeyondTheLimitAreAnErrorNotATruncation) {
  // The request must fail as a whole; a shortened string would let the script go on with wrong
  // data.
  EXPECT_EQ(ScriptOutcome(QStringLiteral("var s: string; begin s := StringOfChar('x', 2000000000); end.")),
            QStringLiteral("Runtime error: (1,27) String too long"));
  // The same error can be caught in the script as EOutOfMemory, and the script then continues. A
  // negative count is no error but gives an empty string, so the second line prints 0 + 2 = 2.
  EXPECT_EQ(ScriptOutcome(QStringLiteral(
                "begin try StringOfChar('x', MaxInt); except on E: EOutOfMemory do Print(E.Message); end; "
                "Print(IntToStr(Length(StringOfChar('x', -3) + StringOfChar('y', 2)))); end.")),
            QStringLiteral("String too long|2"));
}

TEST(ScriptErrors, BackgroundFormWithoutAndWithItsOwnMainBlock) {
  // Ends with a line break, so whatever is appended starts in row 3.
  const QString declarations =
      QStringLiteral("var Count: Integer;\nprocedure OnTimer; begin Inc(Count); end;\n");
  // The appended " begin end." supplies the main block that bare declarations lack.
  EXPECT_TRUE(RunScriptSnippet(declarations + QStringLiteral(" begin end.")).Compiled);
  // With a main block of its own the script is already complete at its "end.", so the appended
  // begin in column 21 is left over and is reported.
  const TScriptRunResult ownMain =
      RunScriptSnippet(declarations + QStringLiteral("begin OnTimer; end.") + QStringLiteral(" begin end."));
  EXPECT_FALSE(ownMain.Compiled);
  EXPECT_EQ(ownMain.Error, QStringLiteral("[Error] (3:21): End of file expected but 'begin' found"));
}

TEST(ScriptErrors, IncludesAreReadThroughTheHostAndBounded) {
  QMap<QString, QString> files{
      {QStringLiteral("lib.inc"),
       QStringLiteral("function Twice(n: Integer): Integer; begin Result := n * 2; end;")},
      {QStringLiteral("a.inc"), QStringLiteral("{$I b.inc}")},
      {QStringLiteral("b.inc"), QStringLiteral("{$I a.inc}")},
      {QStringLiteral("bad.inc"), QStringLiteral("procedure X; begin Oops; end;")},
  };
  QStringList requests;
  auto setup = [&](TScriptEngine& iEngine) {
    iEngine.SetMainFileName(QStringLiteral("main.trs"));
    // Returning false tells the compiler that the file cannot be read. On success FileName gives
    // the full name, which later messages show in place of the name written in the directive.
    iEngine.SetIncludeHandler([&](const QString& iName, const QString&, TScriptIncludeFile& oFile) {
      requests.append(iName);
      if (!files.contains(iName)) return false;
      oFile.FileName = QStringLiteral("/scripts/") + iName;
      oFile.Text = files.value(iName);
      return true;
    });
  };
  EXPECT_EQ(ScriptOutcome(QStringLiteral("{$I lib.inc}\nbegin Print(IntToStr(Twice(21))); end."), setup),
            QStringLiteral("42"));
  EXPECT_EQ(ScriptOutcome(QStringLiteral("{$INCLUDE 'missing.inc'}\nbegin end."), setup),
            QStringLiteral("[Error] main.trs(1:1): Cannot read include file 'missing.inc'"));
  // The chain runs main, a.inc, b.inc and back to a.inc while that one is still open. The error is
  // placed at the directive in b.inc that closes the circle.
  EXPECT_EQ(ScriptOutcome(QStringLiteral("{$I a.inc}\nbegin end."), setup),
            QStringLiteral("[Error] /scripts/b.inc(1:1): Recursive include of 'a.inc'"));
  // Positions count from the start of the included file, not from the place where it was included.
  EXPECT_EQ(ScriptOutcome(QStringLiteral("{$I bad.inc}\nbegin end."), setup),
            QStringLiteral("[Error] /scripts/bad.inc(1:20): Unknown identifier 'Oops'"));
}

}  // namespace
