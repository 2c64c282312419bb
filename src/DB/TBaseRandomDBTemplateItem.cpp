/*
 * Declares the kinds that pick items from a folder and reads their stored form, including an older
 * XML layout. Loading goes through ReadXMLData: the base class reads the declared fields first,
 * then the child elements of the older layout are applied on top. The two concrete kinds add only
 * their class ID, description and colour, and the fill kind also starts out infinite.
 */
#include "DB/TBaseRandomDBTemplateItem.h"

#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

const TColor kRandomDBTemplateItemColor = RGBToColor(176, 229, 124);

// An element with other content than text reads as empty text.
QString RandomTemplateItemElementText(const Ref<ISXMLNode>& iElement) {
  // The test comes first so that markup nested in the element never ends up in a folder name or
  // type key.
  return iElement->IsTextElement() ? iElement->GetNodeText() : QString();
}

}  // namespace

const TInstanceObjectClass& TBaseRandomDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseRandomDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TBaseRandomDBTemplateItem"),
      {PersistentFieldsAttribute({
          PersistentString(&TBaseRandomDBTemplateItem::fFolder, QStringLiteral("Folder")).AsXMLAttribute(),
          PersistentBoolean(&TBaseRandomDBTemplateItem::fRecursive, QStringLiteral("Recursive")).AsXMLAttribute(),
          PersistentEnum(&TBaseRandomDBTemplateItem::fItemType, QStringLiteral("ItemType"), QStringLiteral("Unknown"))
              .AsXMLAttribute(),
          PersistentStringsMap(&TBaseRandomDBTemplateItem::fAttributes, QStringLiteral("Attributes"),
                               QStringLiteral("Item"), QStringLiteral("Name"), QStringLiteral("Value"), false),
      })});
  return info;
}

// The attribute list is created in the initialiser list, so it exists before the defaults are
// applied and before GetAttributes can hand it out.
TBaseRandomDBTemplateItem::TBaseRandomDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance), fAttributes(MakeRef<TStringsAdapter>()) {
  ApplyFieldDefaults(ClassInfo());
  // Must follow ApplyFieldDefaults, which would otherwise put the persistent default back in place
  // of "unsorted".
  fFolder = QStringLiteral("unsorted");
}

void TBaseRandomDBTemplateItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  // Runs first so that older child elements override the attributes: with the attribute Folder="a"
  // and a child element "Folder" holding "b", the folder ends up as "b".
  TBaseDBTemplateItem::ReadXMLData(iNode);
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    const QString name = child->GetNodeName();
    if (name == QStringLiteral("Folder")) {
      // An element that is present but holds no plain text empties the folder; it does not keep
      // the value read before.
      fFolder = RandomTemplateItemElementText(child);
    } else if (name == QStringLiteral("Type")) {
      TPlaylistItemType type = pitUnknown;
      // The older element is called "Type", while the attribute is "ItemType"; both fill the same
      // field. A key the enum doesn't know gives pitUnknown, even if the attribute had supplied a
      // valid type.
      fItemType = TEnum<TPlaylistItemType>::TryFromKey(RandomTemplateItemElementText(child), type) ? type : pitUnknown;
    }
  }
}

const TInstanceObjectClass& TRandomDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRandomDBTemplateItem, TBaseRandomDBTemplateItem>(
      QStringLiteral("TRandomDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("Random")),
       ClassDescriptionAttribute(QStringLiteral("Random item from folder")),
       ClassColorAttribute(kRandomDBTemplateItemColor)});
  return info;
}

const TInstanceObjectClass& TRandomFillDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRandomFillDBTemplateItem, TBaseRandomDBTemplateItem>(
      QStringLiteral("TRandomFillDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("RandomFill")),
       ClassDescriptionAttribute(QStringLiteral("Fill with random items")),
       ClassColorAttribute(kRandomDBTemplateItemColor)});
  return info;
}

TRandomFillDBTemplateItem::TRandomFillDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseRandomDBTemplateItem(iInstance) {
  // Only the fill kind sets this; a new single random item keeps the shared default.
  fInfinite = true;
}
