/*
 * Builds the test item's class information once, on the first call.
 */
#include "TTestItem.h"

const TInstanceObjectClass& TTestItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTestItem, TUpdateObject>(
      QStringLiteral("TTestItem"), {ClassIDAttribute("TESTITEM")});
  return info;
}
