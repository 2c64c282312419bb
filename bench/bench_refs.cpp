// Cost of copying and dropping counted references, the most frequent operation of the object model.
#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"

#include <benchmark/benchmark.h>

namespace {

class IValue : public virtual IInterface {
public:
  virtual int Value() const = 0;
};

class TValue : public TInterfacedObject, public IValue {
public:
  int Value() const override { return 1; }
};

void BM_CopyReference(benchmark::State& state) {
  Ref<IValue> value = MakeRef<TValue>();
  for (auto _ : state) {
    Ref<IValue> copy = value;
    benchmark::DoNotOptimize(copy.Get());
  }
}
BENCHMARK(BM_CopyReference)->Threads(1)->Threads(4);

void BM_SupportsCast(benchmark::State& state) {
  Ref<IInterface> value = MakeRef<TValue>();
  for (auto _ : state) benchmark::DoNotOptimize(Supports<IValue>(value).Get());
}
BENCHMARK(BM_SupportsCast);

}  // namespace

BENCHMARK_MAIN();
