/*
 * Keeps a list of configured objects in step with one active state and converts it to and from a
 * list of settings. Members follow the list's state through ItemAdded, ItemDeleting and SetActive.
 * SetConfig rebuilds the members from their settings through CreateMember, and GetConfig writes
 * the "Type" key that CreateMember later uses to choose the class.
 */
#include "Classes/Config/TConfigObjectList.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/TBaseConfigObject.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Serialization/ESerializableError.h"

namespace {

const QLatin1StringView kMemberTypeKey("Type");

}  // namespace

const TInstanceObjectClass& TConfigObjectList::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TConfigObjectList, TSerializableList>(
      QStringLiteral("TConfigObjectList"), {});
  return info;
}

TConfigObjectList::TConfigObjectList(const Ref<IInstanceData>& iInstance)
    : TConfigObjectList(iInstance, true) {}

TConfigObjectList::TConfigObjectList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects)
    : TSerializableList(iInstance, iOwnsObjects) {}

// Done here because virtual calls from a base destructor no longer reach this class's
// ItemDeleting.
TConfigObjectList::~TConfigObjectList() {
  if (fPassive) return;
  TReadGuard guard(*this);
  for (const Ref<IInterface>& item : fItems)
    if (const auto member = Supports<IConfigObject>(item)) member->SetActive(false);
}

// The copy is made passive before anyone can add to it, so objects put into it are not started or
// stopped.
Ref<IBaseList> TConfigObjectList::CreateEmpty() {
  const Ref<IBaseList> result = TSerializableList::CreateEmpty();
  if (auto* list = dynamic_cast<TConfigObjectList*>(result->GetImplementor())) list->MakePassive();
  return result;
}

// The member takes the list's state in both directions: one that was active is switched off when
// it joins an inactive list.
void TConfigObjectList::ItemAdded(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                  int iIndex) {
  TSerializableList::ItemAdded(iItem, iMetadata, iIndex);
  if (fPassive) return;
  if (const auto member = Supports<IConfigObject>(iItem)) member->SetActive(fActive);
}

// The member is switched off before the base class handles the removal, while the list still holds
// it.
void TConfigObjectList::ItemDeleting(const Ref<IInterface>& iItem, const Ref<IInterface>& iMetadata,
                                     int iIndex, bool iClearing) {
  if (!fPassive)
    if (const auto member = Supports<IConfigObject>(iItem)) member->SetActive(false);
  TSerializableList::ItemDeleting(iItem, iMetadata, iIndex, iClearing);
}

bool TConfigObjectList::GetActive() {
  return ReadLocked(fActive);
}

void TConfigObjectList::SetActive(bool iValue) {
  TReadGuard guard(*this);
  if (fActive == iValue) return;
  // A passive list records the state but leaves its members alone.
  fActive = iValue;
  if (fPassive) return;
  for (const Ref<IInterface>& item : fItems)
    if (const auto member = Supports<IConfigObject>(item)) member->SetActive(iValue);
}

Ref<IConfigObject> TConfigObjectList::GetItem(int iIndex) {
  TReadGuard guard(*this);
  CheckIndex(iIndex, false);
  return Supports<IConfigObject>(fItems[static_cast<std::size_t>(iIndex)]);
}

// Items without settings are left out, so positions in the result can differ from list indexes.
Ref<IConfigValuesList> TConfigObjectList::GetConfig() {
  TReadGuard guard(*this);
  Ref<IConfigValuesList> result = CreateConfigValuesList();
  for (const Ref<IInterface>& item : fItems) {
    const auto member = Supports<IBaseConfigObject>(item);
    if (!member) continue;
    Ref<IConfigValues> values = member->GetConfig();
    const auto* object = dynamic_cast<const TBaseConfigObject*>(member->GetImplementor());
    // DeclaredClassID belongs to the class, not the interface, hence the cast. The ID goes in
    // front of the member's own settings; a member without an ID gets no "Type" line.
    if (const QString id = object ? object->DeclaredClassID() : QString(); !id.isEmpty())
      values->Insert(0, kMemberTypeKey + u'=' + id);
    result->Add(values);
  }
  return result;
}

// Without a "Type" the class is clear only if exactly one is registered; with none or several the
// call raises.
Ref<IConfigObject> TConfigObjectList::CreateMember(const std::vector<Ref<IFactoryClass>>& iClasses,
                                                   const Ref<IConfigValues>& iConfig) {
  const QString type = iConfig->ReadString(kMemberTypeKey, {});
  Ref<ISerializable> created;
  if (!type.isEmpty())
    created = CreateItemByClassID(iClasses, type);
  else if (iClasses.size() == 1)
    created = Supports<ISerializable>(iClasses.front()->CreateInstance(Instance()));
  else
    throw ESerializableError(Translate("Type is not specified."));
  const auto member = Supports<IConfigObject>(created);
  if (!member) throw ESerializableError(FormatText(Translate("Unknown class: %s"), {type}));
  // Settings are loaded before the member joins the list, so when Add switches it on, it starts
  // with its full configuration.
  member->SetConfig(iConfig);
  return member;
}

void TConfigObjectList::SetConfig(const Ref<IConfigValuesList>& iConfig) {
  TUpdateGuard guard(*this);
  Clear();
  const std::vector<Ref<IFactoryClass>> classes = GetItemClasses();
  for (int i = 0; i < iConfig->GetCount(); ++i) {
    const Ref<IConfigValues> entry = iConfig->GetItem(i);
    // Each entry has its own try, so one that fails is reported and the rest still load. Of three
    // entries with an unknown type in the second, two members remain, and the third entry becomes
    // index 1.
    try {
      Add(CreateMember(classes, entry));
    } catch (const Exception& error) {
      ReportConfigError(FormatText(Translate("Error creating object %s: %s"),
                                   {entry->ReadString(kMemberTypeKey, {}), error.Message()}));
    }
  }
}

// The loop does not stop at the first match, so each later declaration towards the root replaces
// the one before. Without a declaration the element name loses its final "s": "Filters" gives
// "Filter", while a name without that ending gives "Item".
QString TConfigObjectList::GetSectionPrefix() {
  QString prefix;
  for (const TInstanceObjectClass* type = &ClassType(); type; type = type->Parent())
    for (const TAttribute& attribute : type->Attributes())
      if (attribute.Kind == kSectionPrefixAttribute) prefix = attribute.Value1.toString();
  if (!prefix.isEmpty()) return prefix;
  const QString nodeName = GetXMLNodeName();
  return nodeName.endsWith(u's') ? nodeName.chopped(1) : QStringLiteral("Item");
}
