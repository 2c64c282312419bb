/*
 * Turns an object's persistent fields into a flat list of text settings and back, and builds the
 * XML, persistent-object and copy forms on that one list. Writers take the list from GetConfig.
 * Readers collect name=value lines and hand them to SetConfig, which loads the fields and marks
 * everything changed inside one update bracket. WriteConfigField and ReadConfigField hold the text
 * form of each field kind, so a change to one needs the matching change in the other.
 */
#include "Classes/Config/TBaseConfigObject.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Serialization/TPersistentClassInfo.h"
#include "Classes/Serialization/TPersistentCodec.h"

namespace {

const QLatin1StringView kConfigTypeKey("Type");

// A name=value list as settings (a strings map field's entries).
Ref<IConfigValues> ConfigValuesOfStrings(const Ref<IStrings>& iStrings) {
  // A null strings object gives an empty list, so the caller can pass the result on without a null
  // check.
  Ref<IConfigValues> values = CreateConfigValues();
  if (iStrings) values->Assign(iStrings);
  return values;
}

void WriteConfigField(TSerializableObject& iObject, const TPersistentField& iField, IConfigValues& oValues) {
  // Evaluated only in the cases that use it: map and nested object fields are reached through
  // Strings and Object instead of Get.
  const auto value = [&] { return iField.Get(iObject); };
  switch (iField.Kind) {
    case pkString:
      oValues.WriteString(iField.Key, value().toString());
      break;
    case pkInteger:
      oValues.WriteInteger(iField.Key, value().toInt());
      break;
    case pkFloat:
      oValues.WriteFloat(iField.Key, static_cast<float>(value().toDouble()));
      break;
    case pkBoolean:
    case pkOnOff:
      oValues.WriteOnOff(iField.Key, value().toBool());
      break;
    // Stored by key text, not by ordinal, so the stored setting does not depend on the numeric
    // order of the members.
    case pkEnum:
      oValues.WriteString(iField.Key, EnumValueToKey(iField.EnumType, value().toInt()));
      break;
    // One on/off key per member, so iField.Key is not used. The full mask makes members that are
    // off appear too.
    case pkEnumSet:
      WriteEnumSetValues(iField.EnumType, oValues, value().toUInt(), EnumAllBits(iField.EnumType));
      break;
    case pkEnumSetList:
      oValues.WriteString(iField.Key, EnumSetToText(iField.EnumType, value().toUInt()));
      break;
    case pkDateTime:
      oValues.WriteString(iField.Key, DateTimeToISO(value().toDouble(), true));
      break;
    case pkTime:
      oValues.WriteString(iField.Key, FixTimeToText(value().toDouble()));
      break;
    // The text form depends on a setting of the instance; reading asks the same instance, so both
    // directions agree on the format.
    case pkTimeValue:
      oValues.WriteString(iField.Key,
                          TimeValueToText(UsesCompat3xTimeValues(iObject.Instance()), value().toDouble()));
      break;
    case pkPassword:
      oValues.WritePassword(iField.Key, value().toString());
      break;
    // The underscore sets map entries apart from other settings: field key "Header" with entry
    // "Host=x" is stored under "Header_Host". Nested objects below use the bare key as prefix.
    case pkStringsMap:
      oValues.WriteValues(iField.Key + u'_', ConfigValuesOfStrings(iField.Strings(iObject)));
      break;
    // A null object, or one without settings of its own, writes nothing.
    case pkSerializable:
      if (const auto nested = Supports<IBaseConfigObject>(iField.Object(iObject)))
        oValues.WriteValues(iField.Key, nested->GetConfig());
      break;
    // These kinds have no settings form and are skipped in both directions.
    case pkStrings:
    case pkColor:
      break;
  }
}

// Most kinds pass the current value as the default of the read, so a missing key sets the field to
// what it already held. Get is called only for kinds that carry a plain value; the others leave
// current invalid and do not use it.
void ReadConfigField(TSerializableObject& iObject, const TPersistentField& iField, IConfigValues& iValues) {
  const QVariant current = iField.IsValue() ? iField.Get(iObject) : QVariant();
  const auto set = [&](const QVariant& iValue) { iField.Set(iObject, iValue); };
  switch (iField.Kind) {
    case pkString:
      set(iValues.ReadString(iField.Key, current.toString()));
      break;
    case pkInteger:
      set(iValues.ReadInteger(iField.Key, current.toInt()));
      break;
    case pkFloat:
      set(static_cast<double>(iValues.ReadFloat(iField.Key, static_cast<float>(current.toDouble()))));
      break;
    case pkBoolean:
    case pkOnOff:
      set(iValues.ReadOnOff(iField.Key, current.toBool()));
      break;
    // A missing key selects the declared default, not the current value, while text that names no
    // member leaves the field alone. With default 1 and current 2, a missing key gives 1 and an
    // unknown word keeps 2.
    case pkEnum: {
      const QString defaultKey =
          iField.Default.isValid() ? EnumValueToKey(iField.EnumType, iField.Default.toInt()) : QString();
      int ordinal = 0;
      if (TryEnumKeyToValue(iField.EnumType, iValues.ReadString(iField.Key, defaultKey), ordinal))
        set(ordinal);
      break;
    }
    case pkEnumSet:
      set(QVariant::fromValue<uint>(
          ReadEnumSetValues(iField.EnumType, iValues, current.toUInt(), EnumAllBits(iField.EnumType))));
      break;
    // As with single enumerations, a missing key gives the declared default. A field without a
    // default gives 0 here, the empty set.
    case pkEnumSetList: {
      const QString defaultText = EnumSetToText(iField.EnumType, iField.Default.toUInt());
      set(QVariant::fromValue<uint>(
          TextToEnumSet(iField.EnumType, iValues.ReadString(iField.Key, defaultText))));
      break;
    }
    // For this and the two time kinds a missing key reads as empty text, and the converter
    // receives the current value as its fallback.
    case pkDateTime:
      set(ISOToDateTime(iValues.ReadString(iField.Key, {}), current.toDouble()));
      break;
    case pkTime:
      set(TextToFixTime(iValues.ReadString(iField.Key, {}), current.toDouble()));
      break;
    case pkTimeValue:
      set(TextToTimeValue(UsesCompat3xTimeValues(iObject.Instance()), iValues.ReadString(iField.Key, {}),
                          current.toDouble()));
      break;
    case pkPassword:
      set(iValues.ReadPassword(iField.Key, current.toString()));
      break;
    // The existing list is refilled in place, so the object must already own one; none is created
    // here.
    case pkStringsMap:
      if (const Ref<IStrings> list = iField.Strings(iObject))
        list->Assign(iValues.ReadValues(iField.Key + u'_'));
      break;
    // The nested object must exist already. Its SetConfig runs even when no key has the prefix, so
    // it is marked changed on every load of its owner.
    case pkSerializable:
      if (const auto nested = Supports<IBaseConfigObject>(iField.Object(iObject)))
        nested->SetConfig(iValues.ReadValues(iField.Key));
      break;
    case pkStrings:
    case pkColor:
      break;
  }
}

}  // namespace

const TInstanceObjectClass& TBaseConfigObject::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseConfigObject, TSerializableObject>(
      QStringLiteral("TBaseConfigObject"), {});
  return info;
}

TBaseConfigObject::TBaseConfigObject(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {}

QString TBaseConfigObject::DeclaredClassID() const {
  return ClassType().ClassAttributes().ID;
}

// The list is built anew on each call, so callers may add to it without touching the object. The
// guard keeps the fields from changing halfway through.
Ref<IConfigValues> TBaseConfigObject::GetConfig() {
  TReadGuard guard(*this);
  Ref<IConfigValues> values = CreateConfigValues();
  SaveToConfigValues(values);
  return values;
}

// The change mark is set after loading but before the guard closes the bracket, so whatever reacts
// to the closing bracket sees all new fields at once. If loading raises, the mark is not added.
void TBaseConfigObject::SetConfig(const Ref<IConfigValues>& iConfig) {
  TUpdateGuard guard(*this);
  LoadFromConfigValues(iConfig);
  AddChanged(kAllChanged);
}

void TBaseConfigObject::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  for (const TPersistentField* field : PersistentInfo().Fields()) WriteConfigField(*this, *field, *oValues);
}

// The settings are dereferenced for each field, so callers must pass a list, if only an empty one.
void TBaseConfigObject::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  for (const TPersistentField* field : PersistentInfo().Fields()) ReadConfigField(*this, *field, *iValues);
}

void TBaseConfigObject::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  Ref<IConfigValues> values = CreateConfigValues();
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    // DOM gives text and comment nodes names such as "#text" and "#comment"; only real elements
    // are settings.
    if (!child->GetNodeName().startsWith(u'#'))
      values->Add(child->GetNodeName() + u'=' + child->GetNodeText());
  }
  SetConfig(values);
}

void TBaseConfigObject::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t) {
  // The element may carry "Class" already, written by the caller from the same class.
  const QString classAttribute = QStringLiteral("Class");
  if (const QString id = DeclaredClassID(); !id.isEmpty() && !iNode->HasAttribute(classAttribute))
    iNode->SetAttribute(classAttribute, id);
  // Nested objects are already flattened into prefixed names here, so each setting becomes one
  // direct child element.
  const Ref<IConfigValues> values = GetConfig();
  for (int i = 0; i < values->GetCount(); ++i)
    iNode->AddChild(values->GetName(i), values->GetValueFromIndex(i));
}

void TBaseConfigObject::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  Ref<IConfigValues> values = CreateConfigValues();
  // Serves only as a plain string list for the member names.
  Ref<IStrings> names = CreateConfigValues();
  iObject->GetNames(names);
  for (int i = 0; i < names->GetCount(); ++i) {
    const Ref<IPersistentStorage> member = iObject->GetValue(names->GetItem(i));
    // Members of other types, such as numbers or nested objects, are passed over. The class ID
    // arrives as an ordinary "Type" setting.
    if (member && member->GetType() == ptString)
      values->Add(names->GetItem(i) + u'=' + member->AsString()->GetValue());
  }
  SetConfig(values);
}

void TBaseConfigObject::WritePersistentData(std::uint32_t, const Ref<IPersistentObject>& iObject) {
  if (const QString id = DeclaredClassID(); !id.isEmpty()) iObject->SetString(kConfigTypeKey, id);
  const Ref<IConfigValues> values = GetConfig();
  for (int i = 0; i < values->GetCount(); ++i)
    iObject->SetString(values->GetName(i), values->GetValueFromIndex(i));
}

// Between configured objects the copy goes through the text settings, and iCopy plays no part.
// GetConfig has returned, and released the source's guard, before SetConfig takes this object's
// guard, so this call does not hold both at once.
void TBaseConfigObject::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  if (const auto source = Supports<IBaseConfigObject>(iSource))
    SetConfig(source->GetConfig());
  else
    TSerializableObject::AssignFields(iSource, iCopy);
}
