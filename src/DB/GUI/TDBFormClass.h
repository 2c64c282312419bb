#pragma once

#include "GUI/TFormClass.h"

#include <type_traits>

class IDBConnection;
class TBaseDBForm;

// The descriptor of a database form class: a form class whose forms are made on a connection
// (owner, instance, connection). Each database form class declares one:
//
//   const TDBFormClass& TMyDBForm::FormClassInfo() {
//     static const auto info = TDBFormClass::Declare<TMyDBForm, TBaseDBForm>("TMyDBForm", {});
//     return info;
//   }
class TDBFormClass : public TFormClass {
public:
  using TCreateDBForm = TBaseDBForm* (*)(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                         const Ref<IDBConnection>& iDatabase);

  // iCreateAdapter makes the class's factory record; by default a TBaseDBFormAdapter.
  template <class T, class TParent>
  static TDBFormClass Declare(const QString& iName, TAttributeList iAttributes,
                              TCreateAdapter iCreateAdapter = &CreateDBFormAdapter);

  // A new form of the class on the connection; raises for classes that cannot be created.
  TBaseDBForm* CreateDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                            const Ref<IDBConnection>& iDatabase) const;

private:
  TDBFormClass(TFormClass&& iForm, TCreateDBForm iCreate) : TFormClass(std::move(iForm)), fCreate(iCreate) {}
  static Ref<IFactoryClass> CreateDBFormAdapter(const TFormClass& iClass);

  TCreateDBForm fCreate;
};

template <class T, class TParent>
TDBFormClass TDBFormClass::Declare(const QString& iName, TAttributeList iAttributes,
                                   TCreateAdapter iCreateAdapter) {
  TCreateDBForm create = nullptr;
  if constexpr (!std::is_abstract_v<T> &&
                std::is_constructible_v<T, QWidget*, const Ref<IInstanceData>&, const Ref<IDBConnection>&>) {
    create = [](QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                const Ref<IDBConnection>& iDatabase) -> TBaseDBForm* { return new T(iOwner, iInstance, iDatabase); };
  }
  return TDBFormClass(TFormClass::Declare<T, TParent>(iName, std::move(iAttributes), iCreateAdapter), create);
}
