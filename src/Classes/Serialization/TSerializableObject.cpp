/*
 * Saves an object's persistent fields to XML, loads them back and resets them, driven by the field
 * list of its class. The public methods take a guard and then call the virtual steps WriteXMLData,
 * ReadXMLData and DoClear, which rely on that guard. Writing leaves out default values, empty
 * lists and nested objects without content; reading goes through every field, not every element,
 * so whatever is missing from the file is reset instead of keeping an old value. A change to what
 * is omitted on one side therefore needs a matching change on the other. Nested objects repeat the
 * same process through their own save and load methods.
 */
#include "Classes/Serialization/TSerializableObject.h"

#include "Classes/Serialization/TPersistentCodec.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QHash>
#include <QSet>

namespace {

const QString kSerializableClassAttribute = QStringLiteral("Class");

// The first child element of each name, looked up once per element read.
QHash<QString, Ref<ISXMLNode>> SerializableChildElements(const Ref<ISXMLNode>& iNode) {
  QHash<QString, Ref<ISXMLNode>> result;
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    // Text and comment nodes have names such as #text and #comment, so this leaves the elements. A
    // repeated element is ignored after its first occurrence.
    if (!name.startsWith('#') && !result.contains(name)) result.insert(name, child);
  }
  return result;
}

// The text of a field's element; an element with other content than text reads as absent.
bool SerializableElementText(const Ref<ISXMLNode>& iElement, QString& oText) {
  try {
    oText = iElement->GetNodeText();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Whether a nested object's element says anything beyond its class.
bool SerializableElementHasContent(const Ref<ISXMLNode>& iElement) {
  if (iElement->GetChildNodes()->GetCount() > 0) return true;
  const Ref<IStrings> attributes = MakeRef<TStringsAdapter>();
  iElement->GetAttributes(attributes);
  for (int i = 0, count = attributes->GetCount(); i < count; ++i)
    if (attributes->GetName(i) != kSerializableClassAttribute) return true;
  return false;
}

void WriteSerializableEnumSet(const TPersistentField& iField, std::uint32_t iBits, const Ref<ISXMLNode>& iNode) {
  const Ref<ISXMLNode> element = iNode->GetOwnerDocument()->CreateElement(iField.Key);
  for (int ordinal = 0; ordinal < iField.EnumType->Count; ++ordinal) {
    // Bit n stands for ordinal n: bits 5 (binary 101) write ordinals 0 and 2. The type may have at
    // most 32 values, as a shift by 32 or more is undefined.
    if ((iBits & (std::uint32_t{1} << ordinal)) == 0) continue;
    const QString key = EnumValueToKey(iField.EnumType, ordinal);
    // Without an item tag each member is an empty element named after its key. With one, each
    // member is an element of that tag carrying the key in its Name attribute. The reader tells
    // the two forms apart by the same test.
    if (iField.ItemTag.isEmpty()) {
      element->AddChild(key);
    } else {
      const Ref<ISXMLNode> item = element->AddChild(iField.ItemTag);
      item->SetAttribute(QStringLiteral("Name"), key);
      item->SetAttribute(QStringLiteral("Value"), QStringLiteral("on"));
    }
  }
  iNode->AppendChild(element);
}

std::uint32_t ReadSerializableEnumSet(const TPersistentField& iField, const Ref<ISXMLNode>& iElement) {
  QSet<QString> names;
  const Ref<ISXMLNodeList> children = iElement->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    if (name.startsWith('#')) continue;
    if (iField.ItemTag.isEmpty()) {
      names.insert(name.toLower());
    } else if (name == iField.ItemTag) {
      const QString member = child->GetAttribute(QStringLiteral("Name"));
      if (!member.isEmpty()) names.insert(member.toLower());
    }
  }
  // Walking the type's ordinals instead of the names found means that unknown names are dropped
  // silently. Both sides are in lower case, so the case of a key in the file does not matter.
  std::uint32_t bits = 0;
  for (int ordinal = 0; ordinal < iField.EnumType->Count; ++ordinal)
    if (names.contains(EnumValueToKey(iField.EnumType, ordinal).toLower())) bits |= std::uint32_t{1} << ordinal;
  return bits;
}

}  // namespace

const TInstanceObjectClass& TSerializableObject::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSerializableObject, TUpdateObject>(QStringLiteral("TSerializableObject"), {});
  return info;
}

TSerializableObject::TSerializableObject(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}

// Takes the class as an argument because ClassType() called from a base constructor would not yet
// answer the derived class. Only own fields are set, since the members of a subclass do not exist
// until its own constructor runs; each constructor in the chain thus handles its own level.
void TSerializableObject::ApplyFieldDefaults(const TInstanceObjectClass& iClass) {
  for (const TPersistentField* field : TPersistentClassInfo::Of(iClass).OwnFields())
    if (field->IsValue() && field->Default.isValid()) field->Set(*this, field->Default);
}

void TSerializableObject::SaveXMLData(const Ref<ISXMLNode>& iParent, std::uint32_t iFilter) {
  TReadGuard guard(*this);
  WriteXMLData(iParent, iFilter);
}

Ref<ISXMLNode> TSerializableObject::SaveAsXML(const Ref<ISXMLDocument>& iDocument, std::uint32_t iFilter) {
  return SaveAsXMLRenamed(iDocument, GetXMLNodeName(), iFilter);
}

Ref<ISXMLNode> TSerializableObject::SaveAsXMLRenamed(const Ref<ISXMLDocument>& iDocument, const QString& iTagName,
                                                     std::uint32_t iFilter) {
  // Held until the element is complete, so that the fields are written under one lock.
  TReadGuard guard(*this);
  Ref<ISXMLNode> element = iDocument->CreateElement(iTagName);
  if (PersistentInfo().UseClassName()) element->SetAttribute(kSerializableClassAttribute, GetObjectClassID());
  WriteXMLData(element, iFilter);
  return element;
}

void TSerializableObject::LoadFromXML(const Ref<ISXMLNode>& iElement) {
  // One update bracket covers the reading, AfterLoad and the change bits. AfterLoad comes after
  // the last field, so an override can rely on all of them being loaded.
  TUpdateGuard guard(*this);
  ReadXMLData(iElement);
  AfterLoad();
  AddChanged(kAllChanged);
}

Ref<ISXMLDocument> TSerializableObject::GetXMLDoc() {
  Ref<ISXMLDocument> document = CreateXMLDoc();
  // Filter 0 shares no bit with any field, so nothing is left out on account of its filter.
  document->SetDocumentElement(SaveAsXML(document, 0));
  return document;
}

QString TSerializableObject::GetXML(bool iIndent) { return GetXMLDoc()->GetXML(iIndent); }

void TSerializableObject::Clear() {
  TUpdateGuard guard(*this);
  DoClear();
}

void TSerializableObject::LoadDefaults() {
  TUpdateGuard guard(*this);
  DoClear();
  for (const TPersistentField* field : PersistentInfo().Fields()) {
    if (field->IsValue()) {
      // A field without a valid default keeps its value, unless DoClear has already changed it.
      if (field->Default.isValid()) field->Set(*this, field->Default);
    } else if (field->Object) {
      // Resets an existing nested object in place and makes none: a null stays null.
      if (const Ref<ISerializable> nested = field->Object(*this)) nested->GetImplementor()->LoadDefaults();
    } else if (const Ref<IStrings> list = field->Strings(*this)) {
      list->Clear();
    }
  }
  AddChanged(kAllChanged);
}

void TSerializableObject::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  const TPersistentCodec codec = TPersistentCodec::ForInstance(Instance());
  for (const TPersistentField* field : PersistentInfo().Fields()) {
    // One common bit is enough to leave the field out: a field with filter 2 is skipped by a save
    // with filter 3 but written by a save with filter 4.
    if ((field->Filter & iFilter) != 0) continue;
    switch (field->Kind) {
      case pkEnumSet:
        if (const std::uint32_t bits = field->Get(*this).toUInt()) WriteSerializableEnumSet(*field, bits, iNode);
        break;
      case pkStrings:
      case pkStringsMap: {
        const Ref<IStrings> list = field->Strings(*this);
        if (!list || list->GetCount() == 0) break;
        const Ref<ISXMLDocument> document = iNode->GetOwnerDocument();
        iNode->AppendChild(field->Kind == pkStrings
                               ? list->SaveToXML(document, field->Key, field->ItemTag)
                               : list->SaveMapAsXML(document, field->Key, field->ItemTag, field->NameTag,
                                                    field->ValueTag, field->UseAttributes));
        break;
      }
      case pkSerializable: {
        const Ref<ISerializable> nested = field->Object(*this);
        if (!nested || (field->OmitIfEmpty && nested->IsEmpty())) break;
        // The outer filter is not passed on; the nested object is saved with filter 0. Its element
        // is built detached and appended only if it holds more than the Class attribute, so an
        // object with nothing but defaults leaves no trace.
        const Ref<ISXMLNode> element = nested->SaveAsXMLRenamed(iNode->GetOwnerDocument(), field->Key, 0);
        if (SerializableElementHasContent(element)) iNode->AppendChild(element);
        break;
      }
      default: {
        const QVariant value = field->Get(*this);
        // The file then depends on the declared default: if that is changed later, files that
        // omitted the value load with the new one.
        if (TPersistentCodec::IsDefault(*field, value)) break;
        const QString text = codec.ToText(*field, value);
        if (field->XMLAttribute)
          iNode->SetAttribute(field->Key, text);
        else
          iNode->AddChild(field->Key, text);
      }
    }
  }
}

void TSerializableObject::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  const TPersistentCodec codec = TPersistentCodec::ForInstance(Instance());
  const QHash<QString, Ref<ISXMLNode>> children = SerializableChildElements(iNode);
  for (const TPersistentField* field : PersistentInfo().Fields()) {
    // A field kept in an attribute ignores a child element that has the same name.
    const Ref<ISXMLNode> element = field->XMLAttribute ? nullptr : children.value(field->Key);
    switch (field->Kind) {
      case pkEnumSet:
        // An element without members reads as the empty set, whereas a missing element gives the
        // default.
        field->Set(*this, element ? QVariant::fromValue<uint>(ReadSerializableEnumSet(*field, element)) : field->Default);
        break;
      case pkStrings:
      case pkStringsMap: {
        const Ref<IStrings> list = field->Strings(*this);
        // With no list to fill, the element is passed over.
        if (!list) break;
        if (!element)
          list->Clear();
        else if (field->Kind == pkStrings)
          list->LoadFromXML(element, field->ItemTag);
        else
          list->LoadMapFromXML(element, field->ItemTag, field->NameTag, field->ValueTag, field->UseAttributes);
        break;
      }
      case pkSerializable:
        // Only an element in the file may cause an object made on demand to be created. Without
        // one the existing object is looked up, and a null is left alone.
        if (const Ref<ISerializable> nested = element ? ObjectToFill(*field) : field->Object(*this)) {
          // A nested object missing from the file goes back to its defaults rather than keeping
          // whatever it held before this load.
          if (element)
            nested->LoadFromXML(element);
          else
            nested->GetImplementor()->LoadDefaults();
        }
        break;
      default: {
        QString text;
        // An absent attribute means the default, as an absent element does.
        const bool present = field->XMLAttribute ? iNode->HasAttribute(field->Key)
                                                 : element && SerializableElementText(element, text);
        if (field->XMLAttribute && present) text = iNode->GetAttribute(field->Key);
        // Read before setting, because a field without a valid default may have to keep this
        // value, for instance an enumeration whose key in the file is unknown.
        const QVariant current = field->Get(*this);
        field->Set(*this, present ? codec.FromText(*field, text, current)
                                  : TPersistentCodec::Absent(*field, current));
      }
    }
  }
}
