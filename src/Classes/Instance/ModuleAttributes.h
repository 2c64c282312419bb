#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Objects/TAttribute.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <initializer_list>

class IFactoryClass;
class TInstanceObjectClass;
struct TMainWindowClass;

// The class attributes of modules: the classes they register in the factory and the front ends
// they offer.
inline constexpr std::string_view kProvidesClassAttribute = "ProvidesClass";
inline constexpr std::string_view kProvidesMainWindowAttribute = "ProvidesMainWindow";
// Forms live above this layer: the GUI declares the attribute (ProvidesFormAttribute) with the
// form class's own way to make its factory record.
inline constexpr std::string_view kProvidesFormAttribute = "ProvidesForm";

struct TProvidedClass {
  TGUID GUID;
  const TInstanceObjectClass* Class = nullptr;
  int Priority = 0;
};

struct TProvidedMainWindow {
  // The mode that selects the front end, compared exactly.
  QString ID;
  // None while the front end's code is not part of the program.
  const TMainWindowClass* WindowClass = nullptr;
  int Priority = 0;
};

struct TProvidedForm {
  TGUID GUID;
  std::function<Ref<IFactoryClass>()> CreateAdapter;
  int Priority = 0;
};

Q_DECLARE_METATYPE(TProvidedClass)
Q_DECLARE_METATYPE(TProvidedForm)
Q_DECLARE_METATYPE(TProvidedMainWindow)

// The class is registered under the interface GUID when the module initialises.
inline TAttribute ProvidesClassAttribute(const TGUID& iGUID, const TInstanceObjectClass& iClass,
                                         int iPriority) {
  return {kProvidesClassAttribute, QVariant::fromValue(TProvidedClass{iGUID, &iClass, iPriority}), {}};
}

inline TAttribute ProvidesMainWindowAttribute(const QString& iID, const TMainWindowClass* iWindowClass,
                                              int iPriority) {
  return {kProvidesMainWindowAttribute,
          QVariant::fromValue(TProvidedMainWindow{iID, iWindowClass, iPriority}),
          {}};
}

// A module's own attributes, then those of the class and form families its folders declare in files
// of their own.
inline TAttributeList WithFamilies(TAttributeList iAttributes, std::initializer_list<TAttributeList> iFamilies) {
  for (const TAttributeList& family : iFamilies) iAttributes.insert(iAttributes.end(), family.begin(), family.end());
  return iAttributes;
}
