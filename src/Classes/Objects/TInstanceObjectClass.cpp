/*
 * Answers metadata questions about a class and creates its objects through the function pointer
 * that Declare chose. ID and description come from ClassAttributes, with the class name standing
 * in for an empty value. The type description and the factory record are instead searched for from
 * this descriptor upwards along fParent, so the nearest declaration wins. Parents are plain
 * pointers and must outlive their children.
 */
#include "Classes/Objects/TInstanceObjectClass.h"

#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Objects/TFactoryClassAdapter.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

TInstanceObjectClass::TInstanceObjectClass(QString iName, const TInstanceObjectClass* iParent,
                                           TAttributeList iAttributes, bool iIsRefCounted, TCreate iCreate,
                                           TInitializeClass iInitializeClass)
    : fName(std::move(iName)),
      fParent(iParent),
      fAttributes(std::move(iAttributes)),
      fIsRefCounted(iIsRefCounted),
      fCreate(iCreate),
      fInitializeClass(iInitializeClass) {}

bool TInstanceObjectClass::InheritsFrom(const TInstanceObjectClass& iClass) const {
  // Compares addresses, not names, so each class must have a single descriptor. The walk starts at
  // this one, which makes a class inherit from itself.
  for (const TInstanceObjectClass* current = this; current; current = current->fParent)
    if (current == &iClass) return true;
  return false;
}

QString TInstanceObjectClass::ClassID() const {
  const QString& id = ClassAttributes().ID;
  return id.isEmpty() ? fName : id;
}

QString TInstanceObjectClass::ClassDescription() const {
  const QString& description = ClassAttributes().Description;
  return description.isEmpty() ? fName : description;
}

QString TInstanceObjectClass::ClassTypeDescription() const {
  for (const TInstanceObjectClass* current = this; current; current = current->fParent)
    for (const TAttribute& attribute : current->fAttributes)
      if (attribute.Kind == kClassTypeDescriptionAttribute) return attribute.Value1.toString();
  return QStringLiteral("Unknown");
}

bool TInstanceObjectClass::SupportsClassID(const QString& iID) const {
  const TClassAttributes& attributes = ClassAttributes();
  return attributes.ID == iID || attributes.OtherIDs->IndexOf(iID) >= 0;
}

Ref<IInterface> TInstanceObjectClass::CreateInstance(const Ref<IInstanceData>& iInstance) const {
  if (!fCreate)
    throw EInstanceObjectError(FormatText(Translate("Cannot create an object of class %s"), {fName}));
  // Null tells the creation function that no parameters were given, so it uses the constructor
  // that takes the instance alone.
  return fCreate(iInstance, nullptr);
}

Ref<IInterface> TInstanceObjectClass::CreateInstanceWithParameters(const Ref<IInstanceData>& iInstance,
                                                                   const QVariantList& iParameters) const {
  if (!fCreate)
    throw EInstanceObjectError(FormatText(Translate("Cannot create an object of class %s"), {fName}));
  return fCreate(iInstance, &iParameters);
}

void TInstanceObjectClass::InitializeClass(const Ref<IInstanceData>& iInstance) const {
  // The pointer may be null, in which case there is nothing to set up.
  if (fInitializeClass) fInitializeClass(iInstance);
}

Ref<IFactoryClass> TInstanceObjectClass::CreateAdapter() const {
  for (const TInstanceObjectClass* current = this; current; current = current->fParent)
    for (const TAttribute& attribute : current->fAttributes)
      if (attribute.Kind == kFactoryAdapterAttribute)
        return attribute.Value1.value<TFactoryAdapterKind>().Create(*this);
  return MakeRef<TFactoryClassAdapter>(*this);
}
