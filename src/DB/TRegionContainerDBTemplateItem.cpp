/*
 * Stores a region container of a template: a few descriptive fields and a table that gives each
 * region a sub-playlist number. The fields go through the declared field list, while the table is
 * read and written by hand, once for XML and once for the object form. In both forms 0 means that
 * a region has no entry: writers leave it out, and readers clear the table before they fill it.
 */
#include "DB/TRegionContainerDBTemplateItem.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Serialization/PersistentFields.h"

#include <cmath>
#include <limits>

namespace {

// Regions count from 1 and the table from 0, so region 0 would reach in front of the table.
void CheckTemplateRegion(std::uint8_t iRegion) {
  if (iRegion == 0) throw ERangeError(Translate("Range check error"));
}

}  // namespace

// The table is missing from this list on purpose of its form: the read and write methods below
// handle it.
const TInstanceObjectClass& TRegionContainerDBTemplateItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRegionContainerDBTemplateItem, TBaseDBTemplateItem>(
      QStringLiteral("TRegionContainerDBTemplateItem"),
      {ClassIDAttribute(QStringLiteral("RegionContainer")), ClassDescriptionAttribute(QStringLiteral("Region Container")),
       PersistentFieldsAttribute({
           PersistentString(&TRegionContainerDBTemplateItem::fTitle, QStringLiteral("Title")).AsXMLAttribute(),
           PersistentString(&TRegionContainerDBTemplateItem::fArtist, QStringLiteral("Artist")).AsXMLAttribute(),
           PersistentEnum(&TRegionContainerDBTemplateItem::fItemType, QStringLiteral("ItemType"),
                          QStringLiteral("Unknown"))
               .AsXMLAttribute(),
           PersistentEnum(&TRegionContainerDBTemplateItem::fAutoFillMethod, QStringLiteral("AutoFill"),
                          QStringLiteral("Silence")),
       })});
  return info;
}

TRegionContainerDBTemplateItem::TRegionContainerDBTemplateItem(const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItem(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

int TRegionContainerDBTemplateItem::GetSubPlaylist(std::uint8_t iRegion) {
  CheckTemplateRegion(iRegion);
  return ReadLocked(fSubPlaylists[iRegion - 1]);
}

void TRegionContainerDBTemplateItem::SetSubPlaylist(std::uint8_t iRegion, int iValue) {
  CheckTemplateRegion(iRegion);
  SetFieldDefault(fSubPlaylists[iRegion - 1], iValue);
}

// Tells whether an element of this name was there at all, even if its region was skipped, because
// the caller chooses the element form by that answer. When two elements name the same region, the
// later one wins.
bool TRegionContainerDBTemplateItem::ReadMappingElements(const Ref<ISXMLNode>& iNode, const QString& iElementName,
                                                         const QString& iNumberAttribute) {
  bool found = false;
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (child->GetNodeName() != iElementName) continue;
    found = true;
    // A number that cannot be read becomes 0, the same as no entry.
    const int number = StrToIntOrDefault(child->GetAttribute(iNumberAttribute), 0);
    // A missing or unreadable region means region 1, so an element with only the number 3 sets
    // region 1 to 3.
    const int region = child->HasAttribute(QStringLiteral("Region"))
                           ? StrToIntOrDefault(child->GetAttribute(QStringLiteral("Region")), 1)
                           : 1;
    // Folding a region outside the table onto its first or last one would overwrite that region.
    if (region < 1 || region > kRegionCount) continue;
    fSubPlaylists[region - 1] = number;
  }
  return found;
}

void TRegionContainerDBTemplateItem::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TBaseDBTemplateItem::ReadXMLData(iNode);
  // Regions without an element must end up at 0 and not keep the number they had before the load.
  fSubPlaylists.fill(0);
  // The second form is tried only when there is no "Mapping" element; the two are not merged.
  if (!ReadMappingElements(iNode, QStringLiteral("Mapping"), QStringLiteral("SubPlaylist")))
    ReadMappingElements(iNode, QStringLiteral("CategoryMapping"), QStringLiteral("Category"));
}

void TRegionContainerDBTemplateItem::WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) {
  TBaseDBTemplateItem::WriteXMLData(iNode, iFilter);
  const Ref<ISXMLDocument> document = iNode->GetOwnerDocument();
  for (int region = 1; region <= kRegionCount; ++region) {
    // Left out because reading clears the table first, which restores the 0.
    if (fSubPlaylists[region - 1] == 0) continue;
    const Ref<ISXMLNode> mapping = document->CreateElement(QStringLiteral("Mapping"));
    mapping->SetAttribute(QStringLiteral("Region"), QString::number(region));
    mapping->SetAttribute(QStringLiteral("SubPlaylist"), QString::number(fSubPlaylists[region - 1]));
    iNode->AppendChild(mapping);
  }
}

void TRegionContainerDBTemplateItem::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TBaseDBTemplateItem::ReadPersistentData(iObject);
  // Cleared before the early return, so data without a mapping gives an empty table.
  fSubPlaylists.fill(0);
  Ref<IPersistentObject> mapping;
  if (!iObject->FindObject(QStringLiteral("Mapping"), mapping)) return;
  for (int region = 1; region <= kRegionCount; ++region) {
    Ref<IPersistentStorage> member;
    // The members are named "1", "2" and so on. One that is absent or not a number leaves its
    // region at 0, while a number out of range raises an error.
    if (!mapping->TryGetValue(QString::number(region), member) || !member || member->GetType() != ptNumber) continue;
    // Fractions are rounded, with halves going away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double number = std::round(member->AsNumber()->GetValue());
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // Converting such a value or one too large to an integer would be undefined.
    if (!(number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()))
      throw ERangeError(Translate("Range check error"));
    fSubPlaylists[region - 1] = static_cast<std::int32_t>(number);
  }
}

void TRegionContainerDBTemplateItem::WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) {
  TBaseDBTemplateItem::WritePersistentData(iFilter, iObject);
  // Created even when no region has a number, unlike in XML, where an empty table leaves no trace.
  const Ref<IPersistentObject> mapping = iObject->CreateObject(QStringLiteral("Mapping"));
  for (int region = 1; region <= kRegionCount; ++region)
    if (fSubPlaylists[region - 1] != 0) mapping->SetInteger(QString::number(region), fSubPlaylists[region - 1]);
}

void TRegionContainerDBTemplateItem::AssignFields(const Ref<ISerializable>& iSource, bool iCopy) {
  TBaseDBTemplateItem::AssignFields(iSource, iCopy);
  // The source has to offer the region container interface; its table is then read through the
  // public getter.
  const Ref<IRegionContainerDBTemplateItem> source = InterfaceCast<IRegionContainerDBTemplateItem>(iSource);
  // Zeros are copied as well, so the target keeps none of its old entries, and iCopy makes no
  // difference to the table. The cast needs kRegionCount to stay within 255: region 256 would turn
  // into 0 and raise the range error.
  for (int region = 1; region <= kRegionCount; ++region)
    fSubPlaylists[region - 1] = source->GetSubPlaylist(static_cast<std::uint8_t>(region));
}
