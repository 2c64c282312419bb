#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Objects/TAttribute.h"

#include <QString>

#include <type_traits>

class IFactoryClass;
class IInstanceData;
class IStrings;
class QWidget;
class TBaseInstanceForm;

// The descriptor of a form class: its name, parent, declared attributes (see FormAttributes.h),
// its constructor and the factory record it is registered under. Each form class declares one:
//
//   const TFormClass& TMyForm::FormClassInfo() {
//     static const auto info = TFormClass::Declare<TMyForm, TBaseInstanceForm>(
//         "TMyForm", {ClassIDAttribute("MyForm"), PNGImageAttribute("icon_played")});
//     return info;
//   }
class TFormClass {
public:
  using TCreate = TBaseInstanceForm* (*)(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  using TCreateAdapter = Ref<IFactoryClass> (*)(const TFormClass& iClass);

  // T's descriptor with TParent's as parent (void for the root). T is creatable when it is
  // concrete and constructible from (owner, instance). Without iCreateAdapter the class inherits
  // its parent's kind of factory record.
  template <class T, class TParent>
  static TFormClass Declare(const QString& iName, TAttributeList iAttributes,
                            TCreateAdapter iCreateAdapter = nullptr);

  // Families of forms with constructors of their own (configuration pages and dialogs) extend the
  // descriptor; their adapters find the extension by dynamic_cast.
  TFormClass(TFormClass&&) = default;
  virtual ~TFormClass() = default;

  const QString& Name() const { return fName; }
  const TFormClass* Parent() const { return fParent; }
  const TAttributeList& Attributes() const { return fAttributes; }
  bool InheritsFrom(const TFormClass& iClass) const;

  // Read from the class's own attributes: the class ID (default the class name), the other class
  // IDs, the description (translated; default the untranslated class name), the category
  // (translated), the priority and the colour (default clNone).
  QString GetClassID() const;
  Ref<IStrings> GetOtherClassIDs() const;
  QString GetClassDescription() const;
  QString GetClassCategory() const;
  int GetClassPriority() const;
  TColor GetClassColor() const;
  // The nearest type description of the class or its ancestors, "Unknown" when none declares one.
  QString GetClassTypeDescription() const;
  // The nearest section for the window position, empty when none declares one.
  QString GetPreferencesSection() const;

  // A new form of the class; raises for abstract classes.
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const;
  // A new factory record standing for the class (the base: TBaseInstanceFormAdapter).
  Ref<IFactoryClass> CreateAdapter() const;

private:
  TFormClass(QString iName, const TFormClass* iParent, TAttributeList iAttributes, TCreate iCreate,
             TCreateAdapter iCreateAdapter);
  const TAttribute* OwnAttribute(std::string_view iKind) const;

  QString fName;
  const TFormClass* fParent;
  TAttributeList fAttributes;
  TCreate fCreate;
  TCreateAdapter fCreateAdapter;
};

template <class T, class TParent>
TFormClass TFormClass::Declare(const QString& iName, TAttributeList iAttributes,
                               TCreateAdapter iCreateAdapter) {
  const TFormClass* parent = nullptr;
  if constexpr (!std::is_void_v<TParent>) {
    static_assert(std::is_base_of_v<TParent, T>, "the parent must be a base class");
    parent = &TParent::FormClassInfo();
  }
  TCreate create = nullptr;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, QWidget*, const Ref<IInstanceData>&>) {
    create = [](QWidget* iOwner, const Ref<IInstanceData>& iInstance) -> TBaseInstanceForm* {
      return new T(iOwner, iInstance);
    };
  }
  return TFormClass(iName, parent, std::move(iAttributes), create, iCreateAdapter);
}
