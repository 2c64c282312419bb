#include "modules/Cartwall/CartLoaders.h"

TOwnedJobWorkers& CartLoaders() {
  // Never destroyed: the workers sleep on its state until the process ends.
  static TOwnedJobWorkers* const loaders =
      new TOwnedJobWorkers(QStringLiteral("CartPlayerControl Loader"), tpNormal, kCartLoaderCount);
  return *loaders;
}
