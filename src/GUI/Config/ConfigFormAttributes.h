#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Objects/TAttribute.h"

#include <QMetaType>

// Class attributes of configuration pages and dialogs.
inline constexpr std::string_view kRuntimeConfigPageAttribute = "RuntimeConfigPage";
inline constexpr std::string_view kSupportsObjectAttribute = "SupportsObject";
inline constexpr std::string_view kImplementsInterfaceAttribute = "ImplementsInterface";

// An interface a dialog's object must support, with the test for it.
struct TSupportedInterface {
  TGUID GUID;
  bool (*IsSupportedBy)(const IInterface* iObject) = nullptr;
};
Q_DECLARE_METATYPE(TSupportedInterface)

// The page is shown by the running program's control panel too; inherited.
inline TAttribute RuntimeConfigPageAttribute() {
  return {kRuntimeConfigPageAttribute, true, {}};
}

// The dialog handles objects that support the interface I; repeatable, and counted over the class
// chain for the dialog's score.
template <class I>
TAttribute SupportsObjectAttribute() {
  return {kSupportsObjectAttribute,
          QVariant::fromValue(TSupportedInterface{
              I::IID, [](const IInterface* iObject) { return dynamic_cast<const I*>(iObject) != nullptr; }}),
          {}};
}

// The form class implements the interface I; hosts that look for a form by an interface GUID (the
// control panel's default page) read it over the class chain.
template <class I>
TAttribute ImplementsInterfaceAttribute() {
  return {kImplementsInterfaceAttribute,
          QVariant::fromValue(TSupportedInterface{
              I::IID, [](const IInterface* iObject) { return dynamic_cast<const I*>(iObject) != nullptr; }}),
          {}};
}
