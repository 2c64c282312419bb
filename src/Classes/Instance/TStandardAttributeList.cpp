/*
 * Keeps the catalogue of standard attributes and fills it at start-up, either from the XML file or
 * from the older "name=value" lines. Lookups and merging go by attribute name and hold the list's
 * guards for the whole pass, so that indexes stay valid between GetCount and GetItem. Nothing here
 * stops two items from having the same name; only Merge skips names that are already present.
 */
#include "Classes/Instance/TStandardAttributeList.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/TStandardAttribute.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Serialization/TPersistentField.h"

#include <QFileInfo>

namespace {

const QString kStandardAttributeClassID = QStringLiteral("StandardAttribute");

// The attribute of one "name=value" line of the older form.
void ApplyOlderAttributeForm(IStandardAttribute& ioAttribute, const QString& iValue) {
  // The value's form selects the kind: exactly "check:" gives akCheck, "select:a;b" gives
  // akDropDownList with the values a and b, and plain "a;b" gives akDropDown with the same two. An
  // empty value changes nothing, so the attribute keeps the kind it was created with.
  const QString selectPrefix = QStringLiteral("select:");
  if (iValue == QLatin1String("check:")) {
    ioAttribute.SetKind(akCheck);
  } else if (iValue.startsWith(selectPrefix)) {
    ioAttribute.SetKind(akDropDownList);
    ioAttribute.GetValues()->Assign(RegExprSplit(QStringLiteral(";"), iValue.mid(selectPrefix.size())));
  } else if (!iValue.isEmpty()) {
    ioAttribute.SetKind(akDropDown);
    ioAttribute.GetValues()->Assign(RegExprSplit(QStringLiteral(";"), iValue));
  }
}

}  // namespace

const TInstanceObjectClass& TStandardAttributeList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStandardAttributeList, TSerializableList>(
      QStringLiteral("TStandardAttributeList"),
      {PersistentXMLNodeNameAttribute(QStringLiteral("StandardAttributes")),
       SerializableListGUIDsAttribute(IStandardAttributeList::IID, IStandardAttribute::IID)});
  return info;
}

TStandardAttributeList::TStandardAttributeList(const Ref<IInstanceData>& iInstance)
    : TSerializableList(iInstance, true) {}

std::vector<Ref<IFactoryClass>> TStandardAttributeList::GetItemClasses() {
  return {TStandardAttribute::ClassInfo().CreateAdapter()};
}

// The node is ignored, so the class name in a file cannot bring in an item that GetItem would fail
// to present as a standard attribute.
QString TStandardAttributeList::GetClassNameFromXML(const Ref<ISXMLNode>&) {
  return kStandardAttributeClassID;
}

Ref<IStandardAttribute> TStandardAttributeList::GetItem(int iIndex) {
  return Supports<IStandardAttribute>(GetListItem(iIndex));
}

Ref<IStrings> TStandardAttributeList::GetNames() {
  TReadGuard guard(*this);
  Ref<IStrings> names = MakeRef<TStringsAdapter>();
  for (int i = 0; i < GetCount(); ++i) names->Add(GetItem(i)->GetName());
  return names;
}

// The comparison is exact, including case. With duplicate names the first one wins, and an unknown
// name gives an empty reference.
Ref<IStandardAttribute> TStandardAttributeList::FindByName(const QString& iName) {
  TReadGuard guard(*this);
  for (int i = 0; i < GetCount(); ++i)
    if (const Ref<IStandardAttribute> attribute = GetItem(i); attribute->GetName() == iName) return attribute;
  return {};
}

void TStandardAttributeList::Merge(const Ref<IStandardAttributeList>& iOtherList) {
  TUpdateGuard guard(*this);
  TReadGuard otherGuard(*iOtherList);
  // This copy of the names grows with each addition, so duplicates within the other list are
  // dropped too: merging B, C, C into A, B adds a single C.
  const Ref<IStrings> names = GetNames();
  for (int i = 0; i < iOtherList->GetCount(); ++i) {
    const Ref<IStandardAttribute> attribute = iOtherList->GetItem(i);
    const QString name = attribute->GetName();
    if (names->IndexOf(name) >= 0) continue;
    // A clone is added so that the two lists do not share an attribute that either could change.
    Add(attribute->Clone());
    names->Add(name);
  }
}

void TStandardAttributeList::LoadForInstance(const QString& iConfigFolder, IConfiguration& iConfig) {
  const QString fileName = iConfigFolder + QStringLiteral("/StandardAttributes.xml");
  // Only a missing file leads to the older form; a damaged one does not, even if nothing could be
  // read from it.
  if (!QFileInfo::exists(fileName)) {
    LoadOlderForm(iConfig);
    return;
  }
  try {
    LoadFromFile(fileName);
  } catch (const Exception&) {
    // A damaged catalogue must not stop the instance; what was read stays.
  }
}

void TStandardAttributeList::LoadOlderForm(IConfiguration& iConfig) {
  const Ref<IConfigValues> lines =
      iConfig.ReadSectionValues(QStringLiteral("gui"), QStringLiteral("Attributes"));
  // Puts all additions into one update of the list.
  TUpdateGuard guard(*this);
  for (int i = 0; i < lines->GetCount(); ++i) {
    const Ref<TStandardAttribute> attribute = MakeRef<TStandardAttribute>(Instance());
    attribute->SetName(lines->GetName(i));
    ApplyOlderAttributeForm(*attribute, lines->GetValueFromIndex(i));
    Add(Ref<IStandardAttribute>(attribute));
  }
}
