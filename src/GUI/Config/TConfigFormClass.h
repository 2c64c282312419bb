#pragma once

#include "GUI/TFormClass.h"

#include <type_traits>

class IInterface;
class TBaseConfigForm;

// The descriptor of a configuration dialog class: a form class whose dialogs are made for an
// object and a context pointer, with the class functions by which hosts choose and run a dialog
// (its score for an object, the check before a new object is configured, the modal run). A class
// that does not declare a class function of its own inherits its base's, as virtual class methods
// do. Each dialog class declares one:
//
//   const TConfigFormClass& TMyDialog::FormClassInfo() {
//     static const auto info = TConfigFormClass::Declare<TMyDialog, TBaseConfigForm>(
//         "TMyDialog", {SupportsObjectAttribute<IMyObject>()});
//     return info;
//   }
//
// with the constructor (owner, context pointer, object, instance).
class TConfigFormClass : public TFormClass {
public:
  using TCreateDialog = TBaseConfigForm* (*)(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                             const Ref<IInstanceData>& iInstance);
  using TSupportsObject = int (*)(const TConfigFormClass& iClass, const Ref<IInterface>& iObject);
  using TConfigureObject = bool (*)(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                    const Ref<IInterface>& iObject, void* iData);

  template <class T, class TParent>
  static TConfigFormClass Declare(const QString& iName, TAttributeList iAttributes,
                                  TCreateAdapter iCreateAdapter = nullptr);

  // A new dialog of the class with its OnCreate handler run (so its controls are filled); raises
  // for classes that cannot be created.
  TBaseConfigForm* CreateDialog(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance) const;
  int SupportsObject(const Ref<IInterface>& iObject) const { return fSupportsObject(*this, iObject); }
  bool PreConfigureObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                          void* iData) const {
    return fPreConfigureObject(*this, iInstance, iObject, iData);
  }
  bool ConfigureExistingObject(const Ref<IInstanceData>& iInstance, const Ref<IInterface>& iObject,
                               void* iData) const {
    return fConfigureExistingObject(*this, iInstance, iObject, iData);
  }

private:
  TConfigFormClass(TFormClass&& iForm, TCreateDialog iCreate, TSupportsObject iSupportsObject,
                   TConfigureObject iPreConfigureObject, TConfigureObject iConfigureExistingObject)
      : TFormClass(std::move(iForm)),
        fCreate(iCreate),
        fSupportsObject(iSupportsObject),
        fPreConfigureObject(iPreConfigureObject),
        fConfigureExistingObject(iConfigureExistingObject) {}

  TCreateDialog fCreate;
  TSupportsObject fSupportsObject;
  TConfigureObject fPreConfigureObject;
  TConfigureObject fConfigureExistingObject;
};

template <class T, class TParent>
TConfigFormClass TConfigFormClass::Declare(const QString& iName, TAttributeList iAttributes,
                                           TCreateAdapter iCreateAdapter) {
  TCreateDialog create = nullptr;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, QWidget*, void*, const Ref<IInterface>&,
                                                                  const Ref<IInstanceData>&>) {
    create = [](QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                const Ref<IInstanceData>& iInstance) -> TBaseConfigForm* {
      return new T(iOwner, iData, iObject, iInstance);
    };
  }
  return TConfigFormClass(TFormClass::Declare<T, TParent>(iName, std::move(iAttributes), iCreateAdapter),
                          create, &T::SupportsObject, &T::PreConfigureObject, &T::ConfigureExistingObject);
}
