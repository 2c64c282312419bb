#include "modules/Cartwall/CartLoaders.h"

namespace {

// Opening a file waits on the disk more than it computes: a few more than the cores would not help
// a cartwall that shares the disk with the players.
constexpr int kCartLoaderCount = 4;

}  // namespace

TOwnedJobWorkers& CartLoaders() {
  // Never destroyed: the workers sleep on its state until the process ends.
  static TOwnedJobWorkers* const loaders =
      new TOwnedJobWorkers(QStringLiteral("CartPlayerControl Loader"), tpNormal, kCartLoaderCount);
  return *loaders;
}
