/*
 * Connects an hour template to its stored form and decides when its timing is computed anew.
 * ClassInfo declares the stored fields, and the two readers let the inherited code fill them
 * before they settle the options. GetClassNameFromXML translates the kinds of positions on the way
 * in. CheckChanged starts the timing pass, which writes its results into the objects that
 * CreateMetadata makes for the positions.
 */
#include "DB/TDBTemplate.h"

#include "DB/IDBTemplateItem.h"
#include "DB/TDBTemplateItemMetadata.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QHash>

const TInstanceObjectClass& TDBTemplate::ClassInfo() {
  // fID is not among the declared fields, so the ID is not part of what is written.
  static const auto info = TInstanceObjectClass::Declare<TDBTemplate, TSerializableList>(
      QStringLiteral("TDBTemplate"), [] {
        // "Options" is written whatever its value ("-" for none), so it declares no default; a
        // template stored without it has none (see the readers).
        TPersistentField options = PersistentEnumSetList(&TDBTemplate::fOptions, QStringLiteral("Options"));
        options.Default = QVariant();
        return TAttributeList{
            PersistentXMLNodeNameAttribute(QStringLiteral("DBTemplate")),
            SerializableListGUIDsAttribute(IDBTemplate::IID, IDBTemplateItem::IID),
            PersistentFieldsAttribute({
                PersistentString(&TDBTemplate::fName, QStringLiteral("Name")).AsXMLAttribute(),
                PersistentString(&TDBTemplate::fDescription, QStringLiteral("Description")).AsXMLAttribute(),
                PersistentString(&TDBTemplate::fPostprocessingScript, QStringLiteral("PostprocessingScript"))
                    .AsXMLAttribute(),
                options.AsXMLAttribute(),
            })};
      }());
  return info;
}

TDBTemplate::TDBTemplate(const Ref<IInstanceData>& iInstance) : TSerializableList(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IDBTemplateItem> TDBTemplate::GetItem(int iIndex) {
  return Supports<IDBTemplateItem>(GetListItem(iIndex));
}

Ref<IDBTemplateItemMetadata> TDBTemplate::GetMetadata(int iIndex) {
  return Supports<IDBTemplateItemMetadata>(GetListItemMetadata(iIndex));
}

Ref<IInterface> TDBTemplate::CreateMetadata(const Ref<IInterface>&) {
  return MakeRef<TDBTemplateItemMetadata>(Instance(), this);
}

QString TDBTemplate::GetClassNameFromXML(const Ref<ISXMLNode>& iItemNode) {
  // Class IDs of older versions; only the XML form has them.
  static const QHash<QString, QString> kRenamed{
      {QString(), QStringLiteral("Random")},
      {QStringLiteral("AllFromCategory"), QStringLiteral("AllFromSubPlaylist")},
      {QStringLiteral("NextFromCategory"), QStringLiteral("NextFromSubPlaylist")},
      {QStringLiteral("CategoryContainer"), QStringLiteral("SubPlaylistContainer")},
  };
  const QString classID = TSerializableList::GetClassNameFromXML(iItemNode);
  // An ID outside the table comes back unchanged. A node without a class ID is read as "Random".
  return kRenamed.value(classID, classID);
}

void TDBTemplate::ReadXMLData(const Ref<ISXMLNode>& iNode) {
  TSerializableList::ReadXMLData(iNode);
  // This has to follow the inherited read. The field declares no default, so options set before
  // the read could otherwise survive in a template stored without them.
  if (!iNode->HasAttribute(QStringLiteral("Options"))) fOptions = {};
}

void TDBTemplate::ReadPersistentData(const Ref<IPersistentObject>& iObject) {
  TSerializableList::ReadPersistentData(iObject);
  Ref<IPersistentStorage> options;
  // A "Options" key that is present but holds no value counts as missing, too.
  if (!iObject->TryGetValue(QStringLiteral("Options"), options) || !options) fOptions = {};
}

void TDBTemplate::CheckChanged(bool& ioChanged) {
  // The inherited check goes first because it can set ioChanged. An update that changed nothing
  // skips the pass and keeps the earlier timing.
  TSerializableList::CheckChanged(ioChanged);
  if (ioChanged) CalculateTiming();
}
