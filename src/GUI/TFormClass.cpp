/*
 * Answers questions about a form class from its attribute list and creates its forms and factory
 * records. There are two kinds of lookup: identity, texts, priority and colour are read from the
 * class alone, while the type description, preferences section and adapter come from the nearest
 * class up the parent chain. Descriptors refer to each other by address, so each must stay in
 * place while others point to it.
 */
#include "GUI/TFormClass.h"

#include "GUI/FormAttributes.h"
#include "GUI/TBaseInstanceFormAdapter.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/EInstanceObjectError.h"

TFormClass::TFormClass(QString iName, const TFormClass* iParent, TAttributeList iAttributes, TCreate iCreate,
                       TCreateAdapter iCreateAdapter)
    : fName(std::move(iName)),
      fParent(iParent),
      fAttributes(std::move(iAttributes)),
      fCreate(iCreate),
      fCreateAdapter(iCreateAdapter) {}

// Compares addresses, not names; a class inherits from itself.
bool TFormClass::InheritsFrom(const TFormClass& iClass) const {
  for (const TFormClass* current = this; current; current = current->fParent)
    if (current == &iClass) return true;
  return false;
}

// The first attribute of a kind wins. The pointer leads into fAttributes and is valid as long as
// the descriptor keeps its list.
const TAttribute* TFormClass::OwnAttribute(std::string_view iKind) const {
  for (const TAttribute& attribute : fAttributes)
    if (attribute.Kind == iKind) return &attribute;
  return nullptr;
}

QString TFormClass::GetClassID() const {
  const TAttribute* attribute = OwnAttribute(kClassIDAttribute);
  return attribute ? attribute->Value1.toString() : fName;
}

// Unlike the single lookups this gathers repeated attributes, in declared order; the list is
// empty, not null, when there are none.
Ref<IStrings> TFormClass::GetOtherClassIDs() const {
  const auto result = MakeRef<TStringsAdapter>();
  for (const TAttribute& attribute : fAttributes)
    if (attribute.Kind == kOtherClassIDAttribute) result->Add(attribute.Value1.toString());
  return result;
}

QString TFormClass::GetClassDescription() const {
  const TAttribute* attribute = OwnAttribute(kClassDescriptionAttribute);
  // The declared text is itself the key for the translation and is looked up at each call.
  return attribute ? Translate(attribute->Value1.toString().toUtf8().constData()) : fName;
}

QString TFormClass::GetClassCategory() const {
  const TAttribute* attribute = OwnAttribute(kClassCategoryAttribute);
  return attribute ? Translate(attribute->Value1.toString().toUtf8().constData()) : QString();
}

int TFormClass::GetClassPriority() const {
  const TAttribute* attribute = OwnAttribute(kClassPriorityAttribute);
  return attribute ? attribute->Value1.toInt() : 0;
}

TColor TFormClass::GetClassColor() const {
  const TAttribute* attribute = OwnAttribute(kClassColorAttribute);
  return attribute ? attribute->Value1.value<TColor>() : clNone;
}

QString TFormClass::GetClassTypeDescription() const {
  for (const TFormClass* current = this; current; current = current->fParent)
    if (const TAttribute* attribute = current->OwnAttribute(kClassTypeDescriptionAttribute))
      return attribute->Value1.toString();
  return QStringLiteral("Unknown");
}

QString TFormClass::GetPreferencesSection() const {
  for (const TFormClass* current = this; current; current = current->fParent)
    if (const TAttribute* attribute = current->OwnAttribute(kPreferencesSectionAttribute))
      return attribute->Value1.toString();
  return {};
}

TBaseInstanceForm* TFormClass::CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) const {
  // Besides abstract classes this meets those whose constructor takes other arguments: Declare
  // leaves fCreate null for TInputQueryHistoryForm, which needs six.
  if (!fCreate)
    throw EInstanceObjectError(QString::asprintf(
        Translate("Cannot create an object of class %s").toUtf8().constData(), qUtf8Printable(fName)));
  return fCreate(iOwner, iInstance);
}

Ref<IFactoryClass> TFormClass::CreateAdapter() const {
  // The function may come from an ancestor, but it receives *this, so the record stands for the
  // class asked and not for the one that declared the function.
  for (const TFormClass* current = this; current; current = current->fParent)
    if (current->fCreateAdapter) return current->fCreateAdapter(*this);
  return MakeRef<TBaseInstanceFormAdapter>(*this);
}

TAttribute ProvidesFormAttribute(const TGUID& iGUID, const TFormClass& iClass, int iPriority) {
  // The lambda holds a reference and makes a new adapter at each call, so iClass must outlive the
  // attribute; the static descriptors of FormClassInfo do.
  return {kProvidesFormAttribute,
          QVariant::fromValue(TProvidedForm{iGUID, [&iClass] { return iClass.CreateAdapter(); }, iPriority}),
          {}};
}
