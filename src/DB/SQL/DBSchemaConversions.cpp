/*
 * Carries hour templates and artist groups across the schema upgrade steps that reshape them. Each
 * kind of data has a reader that copies the old rows into memory and a writer that stores them in
 * the new form; the caller holds the result in between and runs the upgrade script there. Nothing
 * is kept here from one call to the next, and no transaction is opened, so the work belongs to
 * whatever transaction the caller has begun.
 */
#include "DB/SQL/DBSchemaConversions.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/PersistentStorageJSON.h"
#include "Classes/Formats/TPersistentStorage.h"

std::vector<TOldHourTemplate> ReadOldHourTemplates(ISQLConnection& iConnection) {
  std::vector<int> ids;
  // The IDs are collected in full before the detail queries start. Their order does not matter,
  // because the new form is written back by ID.
  const Ref<ISQLResultSet> idRows =
      iConnection.PrepareStatement(QStringLiteral("SELECT idx FROM templates"))->ExecuteQueryPrepared();
  while (idRows->Next()) ids.push_back(idRows->GetInt(1));

  const Ref<ISQLPreparedStatement> header =
      iConnection.PrepareStatement(QStringLiteral("SELECT name, description FROM templates WHERE idx=:idx"));
  const Ref<ISQLPreparedStatement> items = iConnection.PrepareStatement(
      QStringLiteral("SELECT folder, itemtype, pos FROM templateitems WHERE template=:template ORDER BY pos"));
  const Ref<ISQLPreparedStatement> attributes = iConnection.PrepareStatement(
      QStringLiteral("SELECT name, value FROM templateitem_attributes WHERE template=:template AND pos=:pos "
                     "ORDER BY name"));
  std::vector<TOldHourTemplate> templates;
  for (const int id : ids) {
    TOldHourTemplate hourTemplate;
    hourTemplate.ID = id;
    header->SetIntByName(QStringLiteral("idx"), id);
    const Ref<ISQLResultSet> headerRow = header->ExecuteQueryPrepared();
    // Raising here ends the upgrade step before its script has run, so the old tables are still
    // there.
    if (!headerRow->First()) throw EMessage(FormatText(Translate("Invalid ID: %d"), {id}));
    hourTemplate.Name = headerRow->GetString(1);
    hourTemplate.Description = headerRow->GetString(2);

    items->SetIntByName(QStringLiteral("template"), id);
    const Ref<ISQLResultSet> itemRows = items->ExecuteQueryPrepared();
    while (itemRows->Next()) {
      TOldHourTemplateEntry entry;
      entry.Folder = itemRows->GetString(1);
      entry.ItemType = itemRows->GetString(2);
      attributes->SetIntByName(QStringLiteral("template"), id);
      // The position both orders the entries and, together with the template, links an entry to
      // its attributes.
      attributes->SetIntByName(QStringLiteral("pos"), itemRows->GetInt(3));
      const Ref<ISQLResultSet> attributeRows = attributes->ExecuteQueryPrepared();
      while (attributeRows->Next())
        entry.Attributes.emplace_back(attributeRows->GetString(1), attributeRows->GetString(2));
      hourTemplate.Entries.push_back(std::move(entry));
    }
    templates.push_back(std::move(hourTemplate));
  }
  return templates;
}

void WriteHourTemplatesXML(const Ref<IInstanceData>& iInstance, ISQLConnection& iConnection,
                           const std::vector<TOldHourTemplate>& iTemplates) {
  const Ref<ISQLPreparedStatement> update =
      iConnection.PrepareStatement(QStringLiteral("UPDATE templates SET xmldata=:xmldata WHERE idx=:idx"));
  for (const TOldHourTemplate& hourTemplate : iTemplates) {
    // Needs the "xmldata" column, and template rows that still carry the IDs they were read with;
    // an ID without a row would update nothing.
    update->SetMemoByName(QStringLiteral("xmldata"), OldHourTemplateToXML(iInstance, hourTemplate));
    update->SetIntByName(QStringLiteral("idx"), hourTemplate.ID);
    update->ExecuteUpdatePrepared();
  }
}

QString ReadArtistGroupsAsJSON(ISQLConnection& iConnection) {
  const Ref<ISQLResultSet> rows =
      iConnection.PrepareStatement(QStringLiteral("SELECT idx, artist FROM artistgroups ORDER BY idx"))
          ->ExecuteQueryPrepared();
  const Ref<TPersistentArray> groups = MakeRef<TPersistentArray>();
  Ref<IPersistentArray> group;
  int groupID = 0;
  while (rows->Next()) {
    // A new group starts where idx changes, which works only because the rows are sorted by idx:
    // (3, A), (3, B), (7, C) become [["A","B"],["C"]]. The test for a missing group covers a first
    // row whose idx is 0, the starting value of groupID.
    if (!group || rows->GetInt(1) != groupID) {
      groupID = rows->GetInt(1);
      group = MakeRef<TPersistentArray>();
      groups->Add(group);
    }
    group->AddString(rows->GetString(2));
  }
  return WritePersistentJSON(*groups, false, true);
}

void WriteArtistGroups(ISQLConnection& iConnection, const QString& iGroupsJSON) {
  // Deleting first works whether or not the row exists, and spares an upsert, whose syntax differs
  // between dialects.
  const Ref<ISQLPreparedStatement> remove =
      iConnection.PrepareStatement(QStringLiteral("DELETE FROM config WHERE name=:name"));
  remove->SetStringByName(QStringLiteral("name"), QStringLiteral("ArtistGroups"));
  remove->ExecuteUpdatePrepared();
  const Ref<ISQLPreparedStatement> insert =
      iConnection.PrepareStatement(QStringLiteral("INSERT INTO config (name, value) VALUES (:name, :value)"));
  insert->SetStringByName(QStringLiteral("name"), QStringLiteral("ArtistGroups"));
  insert->SetMemoByName(QStringLiteral("value"), iGroupsJSON);
  insert->ExecuteUpdatePrepared();
}
