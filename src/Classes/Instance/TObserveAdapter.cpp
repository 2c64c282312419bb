/*
 * Supplies the observe adapter's class description, created once on first use.
 */
#include "Classes/Instance/TObserveAdapter.h"

const TInstanceObjectClass& TObserveAdapter::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TObserveAdapter, TUpdateObject>(QStringLiteral("TObserveAdapter"), {});
  return info;
}
