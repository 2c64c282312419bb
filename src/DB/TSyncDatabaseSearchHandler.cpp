/*
 * Declares the handler's class information on first use and returns the same object afterwards.
 */
#include "DB/TSyncDatabaseSearchHandler.h"

const TInstanceObjectClass& TSyncDatabaseSearchHandler::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSyncDatabaseSearchHandler, TUpdateObject>(
      QStringLiteral("TSyncDatabaseSearchHandler"), {});
  return info;
}
