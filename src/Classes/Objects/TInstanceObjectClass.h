#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TClassAttributes.h"

#include <QString>
#include <QVariantList>

#include <concepts>
#include <type_traits>

class IFactoryClass;
class IInstanceData;

// The descriptor of an instance-object class: its name, parent, declared attributes, class
// operations and constructors. Each class declares one with itself:
//
//   class TMyItem : public TUpdateObject {
//   public:
//     static const TInstanceObjectClass& ClassInfo();
//     const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
//     ...
//   const TInstanceObjectClass& TMyItem::ClassInfo() {
//     static const auto info = TInstanceObjectClass::Declare<TMyItem, TUpdateObject>(
//         "TMyItem", {ClassIDAttribute("MYITEM"), ClassDescriptionAttribute("My item")});
//     return info;
//   }
class TInstanceObjectClass {
public:
  using TCreate = Ref<IInterface> (*)(const Ref<IInstanceData>& iInstance, const QVariantList* iParameters);
  using TInitializeClass = void (*)(const Ref<IInstanceData>& iInstance);

  // T's descriptor with TParent's as parent (void for the root). Class operations are T's static
  // IsRefCountedClass and InitializeClass, inherited like the class operations they stand for. T
  // is creatable when it is concrete and constructible from the instance; a constructor that also
  // takes a parameter list receives the parameters, otherwise they are ignored.
  template <class T, class TParent>
  static TInstanceObjectClass Declare(const QString& iName, TAttributeList iAttributes);

  const QString& Name() const { return fName; }
  const TInstanceObjectClass* Parent() const { return fParent; }
  const TAttributeList& Attributes() const { return fAttributes; }
  bool InheritsFrom(const TInstanceObjectClass& iClass) const;

  // Whether counted references decide the objects' lifetime (otherwise their owners free them).
  bool IsRefCounted() const { return fIsRefCounted; }
  const TClassAttributes& ClassAttributes() const { return TClassAttributes::Of(*this); }
  // The class ID, or the class name when the class declares none.
  QString ClassID() const;
  // The description, or the class name when the class declares none.
  QString ClassDescription() const;
  QString ClassCategory() const { return ClassAttributes().Category; }
  int ClassPriority() const { return ClassAttributes().Priority; }
  TColor ClassColor() const { return ClassAttributes().Color; }
  // The nearest type description of the class or its ancestors, "Unknown" when none declares one.
  QString ClassTypeDescription() const;
  // True for the class ID exactly, or for an alias ignoring letter case.
  bool SupportsClassID(const QString& iID) const;

  bool CanCreate() const { return fCreate != nullptr; }
  // A new object of the class; raises EInstanceObjectError for abstract classes.
  Ref<IInterface> CreateInstance(const Ref<IInstanceData>& iInstance) const;
  Ref<IInterface> CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                               const QVariantList& iParameters) const;
  void InitializeClass(const Ref<IInstanceData>& iInstance) const;
  // A new factory record standing for the class: the kind of record the class or its nearest
  // ancestor declares with FactoryAdapterAttribute, else a TFactoryClassAdapter.
  Ref<IFactoryClass> CreateAdapter() const;

private:
  TInstanceObjectClass(QString iName, const TInstanceObjectClass* iParent, TAttributeList iAttributes,
                       bool iIsRefCounted, TCreate iCreate, TInitializeClass iInitializeClass);

  QString fName;
  const TInstanceObjectClass* fParent;
  TAttributeList fAttributes;
  bool fIsRefCounted;
  TCreate fCreate;
  TInitializeClass fInitializeClass;
};

template <class T, class TParent>
TInstanceObjectClass TInstanceObjectClass::Declare(const QString& iName, TAttributeList iAttributes) {
  const TInstanceObjectClass* parent = nullptr;
  if constexpr (!std::is_void_v<TParent>) {
    static_assert(std::is_base_of_v<TParent, T>, "the parent must be a base class");
    parent = &TParent::ClassInfo();
  }
  TCreate create = nullptr;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, const Ref<IInstanceData>&>) {
    create = [](const Ref<IInstanceData>& iInstance, const QVariantList* iParameters) -> Ref<IInterface> {
      if constexpr (std::is_constructible_v<T, const Ref<IInstanceData>&, const QVariantList&>) {
        if (iParameters) return Ref<IInterface>(MakeRef<T>(iInstance, *iParameters));
      }
      (void)iParameters;
      return Ref<IInterface>(MakeRef<T>(iInstance));
    };
  }
  return TInstanceObjectClass(iName, parent, std::move(iAttributes), T::IsRefCountedClass(), create,
                              &T::InitializeClass);
}

// The kind of factory record of a class whose record answers more than IFactoryClass (the class
// side of playlist file formats, for example); inherited by subclasses.
inline constexpr std::string_view kFactoryAdapterAttribute = "FactoryAdapter";
struct TFactoryAdapterKind {
  Ref<IFactoryClass> (*Create)(const TInstanceObjectClass& iClass) = nullptr;
};
Q_DECLARE_METATYPE(TFactoryAdapterKind)
inline TAttribute FactoryAdapterAttribute(Ref<IFactoryClass> (*iCreate)(const TInstanceObjectClass& iClass)) {
  return {kFactoryAdapterAttribute, QVariant::fromValue(TFactoryAdapterKind{iCreate}), {}};
}
