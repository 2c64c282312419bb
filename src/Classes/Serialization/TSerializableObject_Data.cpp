// The JSON form, copying, access by name and the content hash.
#include "Classes/Serialization/TSerializableObject.h"

#include "Classes/Serialization/ESerializableError.h"
#include "Classes/Serialization/TPersistentCodec.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/MD5.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Base/ERangeError.h"

// Runs under a read guard and leaves out fields whose Filter shares a bit with iFilter, so 0
// excludes no field by filter. The class ID is added after the fields.
Ref<IPersistentStorage> TSerializableObject::Save(std::uint32_t iFilter) {
  TReadGuard guard(*this);
  const Ref<IPersistentObject> object = CreatePersistentObject();
  WritePersistentData(iFilter, object);
  // The class's own ID: unlike the XML form, an object answering another ID does not change it.
  if (PersistentInfo().UseClassName()) object->SetString(QStringLiteral("Class"), ClassType().ClassID());
  return object;
}

// A null source returns before the guard is taken, so nothing is changed or reported. Otherwise
// AfterLoad runs once all fields are read, and the change is added after it, still inside the
// update guard.
void TSerializableObject::Load(const Ref<IPersistentStorage>& iSource) {
  if (!iSource) return;
  TUpdateGuard guard(*this);
  ReadPersistentData(iSource->AsObject());
  AfterLoad();
  AddChanged(kAllChanged);
}

// JSONText, and through it GetHash and Equals, is built from what is written here, so a change in
// what is left out also changes hashes and comparisons.
void TSerializableObject::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  const TPersistentCodec codec = TPersistentCodec::ForInstance(Instance());
  for (const TPersistentField* field : PersistentInfo().FieldsByKey()) {
    // One shared bit is enough to skip a field: Filter 6 with iFilter 2 gives 2 and is skipped,
    // with iFilter 1 it gives 0 and is considered.
    if ((field->Filter & iFilter) != 0) continue;
    switch (field->Kind) {
      case pkStrings:
      case pkStringsMap: {
        const Ref<IStrings> list = field->Strings(*this);
        // An empty list writes no key; ReadPersistentData clears the list when the key is missing,
        // so the empty state survives a round trip.
        if (!list || list->GetCount() == 0) break;
        if (field->Kind == pkStrings)
          iObject->Add(field->Key, list->Save());
        else
          iObject->Add(field->Key, list->SaveMap());
        break;
      }
      case pkSerializable: {
        const Ref<ISerializable> nested = field->Object(*this);
        // The filter is not handed down: a nested object is saved with 0 even when this one is
        // saved with a filter.
        if (nested && !(field->OmitIfEmpty && nested->IsEmpty())) iObject->Add(field->Key, nested->Save(0));
        break;
      }
      case pkEnumSet:
        if (field->Get(*this).toUInt() != 0) codec.WriteJSON(*field, field->Get(*this), *iObject);
        break;
      default: {
        const QVariant value = field->Get(*this);
        if (!TPersistentCodec::IsDefault(*field, value)) codec.WriteJSON(*field, value, *iObject);
      }
    }
  }
}

void TSerializableObject::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  const TPersistentCodec codec = TPersistentCodec::ForInstance(Instance());
  for (const TPersistentField* field : PersistentInfo().Fields()) {
    switch (field->Kind) {
      case pkStrings:
      case pkStringsMap: {
        const Ref<IStrings> list = field->Strings(*this);
        if (!list) break;
        Ref<IPersistentStorage> member;
        // A missing or null member empties the list rather than leaving old entries in place.
        if (!iObject->TryGetValue(field->Key, member) || !member)
          list->Clear();
        else if (field->Kind == pkStrings)
          list->Load(member);
        else
          list->LoadMap(member);
        break;
      }
      case pkSerializable: {
        Ref<IPersistentObject> member;
        const bool present = iObject->FindObject(field->Key, member);
        // Only a member that is present may cause an object to be made. Without one, an object
        // that already exists goes back to its defaults, and a missing one stays missing.
        if (const Ref<ISerializable> nested = present ? ObjectToFill(*field) : field->Object(*this)) {
          if (present)
            nested->Load(member);
          else
            nested->GetImplementor()->LoadDefaults();
        }
        break;
      }
      default:
        // Set is called for these fields even when iObject lacks the key; ReadJSON is given the
        // current value and decides what is stored.
        field->Set(*this, codec.ReadJSON(*field, *iObject, field->Get(*this)));
    }
  }
}

// Differs from AssignCopy in running AfterLoad, and nested objects are filled through Assign as
// well. If AssignFields throws, neither AfterLoad nor the change notice follows.
void TSerializableObject::Assign(const Ref<ISerializable>& iItem) {
  TUpdateGuard guard(*this);
  AssignFields(iItem, false);
  AfterLoad();
  AddChanged(kAllChanged);
}

// Leaves AfterLoad out, here and in nested objects, which are filled through AssignCopy too.
void TSerializableObject::AssignCopy(const Ref<ISerializable>& iSource) {
  TUpdateGuard guard(*this);
  AssignFields(iSource, true);
  AddChanged(kAllChanged);
}

void TSerializableObject::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TSerializableObject* source = iSource ? iSource->GetImplementor() : nullptr;
  if (!source) throw ESerializableError(Translate("Invalid class typecast"));
  const TInstanceObjectClass* common = &source->ClassType();
  while (common && !ClassType().InheritsFrom(*common)) common = common->Parent();
  if (!common) throw ESerializableError(Translate("Assertion failure: the objects share no class"));
  // Only fields known to the shared class are copied. If the source is of class D and this object
  // of class E, both derived from B, the walk goes from D to B, and what E adds keeps its values.
  for (const TPersistentField* field : TPersistentClassInfo::Of(*common).Fields()) {
    if (field->IsValue()) {
      field->Set(*this, field->Get(*source));
    } else if (field->Object) {
      const Ref<ISerializable> theirs = field->Object(*source);
      // An object made on demand is made for content only, and goes back to its defaults when
      // the source has none.
      const bool content = theirs && !(field->MakeObject && theirs->IsEmpty());
      const Ref<ISerializable> mine = content ? ObjectToFill(*field) : field->Object(*this);
      if (mine && !theirs && field->MakeObject) mine->GetImplementor()->LoadDefaults();
      // When the source object exists but is empty, it is still assigned to an object already
      // present here; if there is none here, none is made. Without MakeObject, a missing source
      // object leaves the one here as it is.
      if (!mine || !theirs) continue;
      if (iCopy)
        mine->AssignCopy(theirs);
      else
        mine->Assign(theirs);
    } else {
      const Ref<IStrings> mine = field->Strings(*this), theirs = field->Strings(*source);
      if (mine && theirs) mine->Assign(theirs);
    }
  }
}

// May return null, when the field holds no object and has no MakeObject, so callers must check the
// result.
Ref<ISerializable> TSerializableObject::ObjectToFill(const TPersistentField& iField) {
  Ref<ISerializable> nested = iField.Object(*this);
  if (!nested && iField.MakeObject) nested = iField.MakeObject(*this);
  return nested;
}

Ref<ISerializable> TSerializableObject::Clone() {
  // The new object is created from ClassType(), not from a fixed class, so cloning through a base
  // reference keeps the derived class.
  const Ref<ISerializable> result = Supports<ISerializable>(ClassType().CreateInstance(Instance()));
  result->AssignCopy(Ref<ISerializable>(this));
  return result;
}

const TPersistentField& TSerializableObject::FieldByName(const QString& iName) const {
  const TPersistentField* field = PersistentInfo().Find(iName);
  if (!field) throw ESerializableError(FormatText(Translate("Unknown field: %s"), {iName}));
  return *field;
}

// Takes no guard itself; GetValue and GetField hold the read guard around it. A missing list reads
// as empty text, and a nested object field raises EConvertError.
QVariant TSerializableObject::ReadFieldValue(const TPersistentField& iField) {
  if (iField.IsValue()) return iField.Get(*this);
  if (iField.Strings) {
    const Ref<IStrings> list = iField.Strings(*this);
    return list ? list->GetText() : QString();
  }
  throw EConvertError(FormatText(Translate("Field %s has no simple value"), {iField.Key}));
}

QVariant TSerializableObject::GetValue(const QString& iName) {
  TReadGuard guard(*this);
  return ReadFieldValue(FieldByName(iName));
}

QVariant TSerializableObject::GetField(const QString& iName) {
  TReadGuard guard(*this);
  const TPersistentField& field = FieldByName(iName);
  // Unlike GetValue, which returns the raw value, this passes it through ToFieldVariant; SetValue
  // expects the matching form, as it converts with FromFieldVariant.
  return TPersistentCodec::ToFieldVariant(field, ReadFieldValue(field));
}

void TSerializableObject::SetValue(const QString& iName, const QVariant& iValue) {
  TUpdateGuard guard(*this);
  const TPersistentField& field = FieldByName(iName);
  if (field.IsValue()) {
    field.Set(*this, TPersistentCodec::FromFieldVariant(field, iValue));
  } else if (field.Strings) {
    if (const Ref<IStrings> list = field.Strings(*this)) list->SetText(iValue.toString());
  } else {
    throw EConvertError(FormatText(Translate("Field %s has no simple value"), {iName}));
  }
  AddChanged(field.Change);
}

void TSerializableObject::SetField(const QString& iName, const QVariant& iValue) {
  TUpdateGuard guard(*this);
  // An equal value ends here, so SetValue adds no change. The comparison runs inside the update
  // guard, which means GetField takes its read guard while that one is held.
  if (GetField(iName) == iValue) return;
  SetValue(iName, iValue);
}

QString TSerializableObject::JSONText(std::uint32_t iFilter) { return Save(iFilter)->AsJSon(false, true); }

QString TSerializableObject::GetHash(int iFilter) {
  // Checked before the cast, since -1 would turn into a mask with all 32 bits set and leave out
  // every field with a nonzero Filter.
  if (iFilter < 0) throw ERangeError(Translate("Range check error"));
  return DigestToHexText(DigestOfAnsiString(JSONText(static_cast<std::uint32_t>(iFilter)).toUtf8()));
}

bool TSerializableObject::Equals(const Ref<ISerializable>& iOther) {
  // Null is never equal. Both sides are compared as unfiltered JSON text, so fields that are not
  // written, such as those at their defaults, count as equal.
  return iOther && JSONText(0) == iOther->GetImplementor()->JSONText(0);
}
