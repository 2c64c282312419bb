/*
 * Registers the action that does nothing under the class ID "DummyAction", so it can be stored and
 * chosen like the others.
 */
#include "Actions/TDummyAction.h"

const TInstanceObjectClass& TDummyAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDummyAction, TBaseAction>(
      QStringLiteral("TDummyAction"),
      {ClassIDAttribute(QStringLiteral("DummyAction")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("No action"))});
  return info;
}
