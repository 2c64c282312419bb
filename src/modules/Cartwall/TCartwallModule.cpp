/*
 * Describes the module under the class ID "Cartwall" and ties the cart, page and trigger
 * interfaces to the classes made for them. The description is a local static, built on the first
 * call and shared by later ones.
 */
#include "modules/Cartwall/TCartwallModule.h"

#include "modules/Cartwall/TAudioCartwallItem.h"
#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Cartwall/TCartwallTrigger.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TCartwallModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallModule, TModule>(
      QStringLiteral("TCartwallModule"),
      {ClassIDAttribute(QStringLiteral("Cartwall")), ClassDescriptionAttribute(QStringLiteral("Cartwall")),
       ProvidesClassAttribute(ICartwallItem::IID, TAudioCartwallItem::ClassInfo(), 0),
       ProvidesClassAttribute(ICartwallPageControl::IID, TCartwallPageControl::ClassInfo(), 0),
       ProvidesClassAttribute(ICartwallTrigger::IID, TCartwallTrigger::ClassInfo(), 0)});
  return info;
}
