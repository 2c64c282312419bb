// The script engine: compiling a 5,000-line script, a native call from a script, and a tight loop
// of integer arithmetic, string concatenation and a native call per iteration, beside the same loop
// written in C++ (the floor no interpreter reaches). Targets: a native call under 1 us; 1,000,000
// loop iterations under 0.5 s on one core.
#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptEngine.h"

#include <benchmark/benchmark.h>

namespace {

// Keeps the low three bits, so 13 gives 5 and the result stays within 0 to 7; the sums built from
// it grow slowly. The C++ loop calls this same function directly.
int BenchNative(int iValue) {
  return iValue & 7;
}

// Has to run before Compile(), since the scripts of both callers name Native and the hook is what
// declares it to the compiler.
void DeclareBenchNative(TScriptEngine& ioEngine) {
  ioEngine.SetCompileHook([](TScriptDeclarations& iDeclarations) {
    iDeclarations.AddFunction(QStringLiteral("function Native(i: Integer): Integer;"),
                              ScriptFunction(&BenchNative));
  });
}

// 5,000 lines: routines with local variables, loops, conditions, strings and records.
QString BenchLargeScript() {
  QString text = QStringLiteral("type TRec = record A, B: Integer; S: string; end;\nvar Total: Integer;\n");
  int lines = 2;
  // Each routine adds 13 lines to the 2 of the header: after 383 routines the count is 4981, so
  // one more is written and the loop stops at 4994, with F0 to F383 declared.
  for (int routine = 0; lines < 4990; ++routine) {
    // arg() replaces both %1 marks, the one in the name and the factor: F3 computes i * 3 mod 7.
    // No two routines are therefore the same text.
    text += QStringLiteral(
                "function F%1(n: Integer): Integer;\n"
                "var i, j: Integer; r: TRec; s: string;\n"
                "begin\n"
                "  Result := 0;\n"
                "  for i := 1 to n do\n"
                "  begin\n"
                "    j := i * %1 mod 7;\n"
                "    if j > 3 then r.A := r.A + j else r.B := r.B - j;\n"
                "    s := s + IntToStr(j);\n"
                "  end;\n"
                "  r.S := Copy(s, 1, 5);\n"
                "  Result := r.A + r.B + Length(r.S);\n"
                "end;\n")
                .arg(routine);
    // Must equal the number of line breaks in the literal above, or the script's length drifts
    // from the target.
    lines += 13;
  }
  text += QStringLiteral("begin Total := F0(10); end.\n");
  return text;
}

void BM_Compile5000Lines(benchmark::State& state) {
  const QString text = BenchLargeScript();
  for (auto _ : state) {
    // A fresh engine per pass, so its construction and SetText are timed along with the
    // compilation.
    TScriptEngine engine;
    engine.SetText(text);
    if (!engine.Compile()) state.SkipWithError("compile failed");
  }
  state.counters["lines"] = static_cast<double>(text.count(QLatin1Char('\n')));
}
BENCHMARK(BM_Compile5000Lines)->Unit(benchmark::kMillisecond);

void BM_NativeCallFromScript(benchmark::State& state) {
  TScriptEngine engine;
  DeclareBenchNative(engine);
  engine.SetText(
      QStringLiteral("function Calls(n: Integer): Integer; var i: Integer; begin Result := 0;"
                     " for i := 1 to n do Result := Result + Native(i); end; begin end."));
  if (!engine.Compile()) state.SkipWithError("compile failed");
  const TScriptMethod calls = engine.GetProcMethod(QStringLiteral("Calls"));
  // One call from C++ is spread over 100,000 native calls, so its own cost hardly counts. The loop
  // and the addition in the script are included; 1 us per call would show as 100 ms per pass.
  constexpr int kCalls = 100000;
  for (auto _ : state) benchmark::DoNotOptimize(calls.Call({ScriptValueOf(kCalls)}));
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_NativeCallFromScript)->Unit(benchmark::kMillisecond);

// One iteration: integer arithmetic, a string concatenation and a native call.
void BM_TightLoop(benchmark::State& state) {
  TScriptEngine engine;
  DeclareBenchNative(engine);
  // The mod keeps a small: at n = 1,000,000 the sum before it is at most about 4,000,000, well
  // within 32 bits. Length(s) adds n and makes the result depend on the string.
  engine.SetText(QStringLiteral(R"(
function Loop(n: Integer): Integer;
var i, a: Integer; s: string;
begin
  a := 0;
  for i := 1 to n do
  begin
    a := (a + i * 3) mod 1000003;
    s := s + 'x';
    a := a + Native(i);
  end;
  Result := a + Length(s);
end;
begin end.)"));
  if (!engine.Compile()) state.SkipWithError("compile failed");
  const TScriptMethod loop = engine.GetProcMethod(QStringLiteral("Loop"));
  const int iterations = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(loop.Call({ScriptValueOf(iterations)}));
  state.SetItemsProcessed(state.iterations() * iterations);
}
BENCHMARK(BM_TightLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TightLoopInCpp(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int a = 0;
    QString s;
    for (int i = 1; i <= iterations; ++i) {
      a = (a + i * 3) % 1000003;
      s += QLatin1Char('x');
      a += BenchNative(i);
      // Forces a to be computed in every pass, so the compiler cannot fold the loop away and make
      // the floor meaningless.
      benchmark::DoNotOptimize(a);
    }
    benchmark::DoNotOptimize(a + s.size());
  }
  state.SetItemsProcessed(state.iterations() * iterations);
}
BENCHMARK(BM_TightLoopInCpp)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
