// Command texts and templates of growing length: splitting a command text (the remote controller)
// and expanding a template, beside QString::split and QString::replace on the same text. Both must
// grow linearly with the length (Complexity reports the fit); half a megabyte of command text once
// took 38 s.
#include "Classes/Instance/CommandText.h"
#include "Classes/Tools/TextTemplates.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Commands with multi-byte characters, as a remote peer might send them, about iBytes long.
QString CommandTextOf(qsizetype iBytes) {
  const QString command = QString::fromUtf8("SYSTEMLOG caf\xC3\xA9 \xF0\x9F\x8E\xB5;");
  return command.repeated(std::max<qsizetype>(1, iBytes / command.toUtf8().size()));
}

QString TemplateOf(qsizetype iBytes) {
  const QString part = QStringLiteral("%Y-%M-%D %T{hh:nn:ss} %g %a{");
  return part.repeated(std::max<qsizetype>(1, iBytes / part.size()));
}

void BM_SplitCommandText(benchmark::State& state) {
  const QString text = CommandTextOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(SplitCommandText(text).size());
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitCommandText)->RangeMultiplier(4)->Range(30'000, 480'000)->Complexity();

void BM_QStringSplit(benchmark::State& state) {
  const QString text = CommandTextOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(text.split(u';', Qt::SkipEmptyParts).size());
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QStringSplit)->RangeMultiplier(4)->Range(30'000, 480'000)->Complexity();

void BM_ExpandTextTemplate(benchmark::State& state) {
  const QString text = TemplateOf(state.range(0));
  const TTemplateInputs inputs{7, QStringLiteral("extra"), 45000.5, 1.5};
  for (auto _ : state) benchmark::DoNotOptimize(ExpandTextTemplate(text, nullptr, nullptr, inputs).size());
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExpandTextTemplate)->RangeMultiplier(4)->Range(30'000, 480'000)->Complexity();

void BM_QStringReplace(benchmark::State& state) {
  const QString text = TemplateOf(state.range(0));
  for (auto _ : state) {
    QString copy = text;
    benchmark::DoNotOptimize(copy.replace(QStringLiteral("%g"), QStringLiteral("extra")).size());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QStringReplace)->RangeMultiplier(4)->Range(30'000, 480'000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
