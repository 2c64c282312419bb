// Hour, music and transition templates and their assignments to the hours of a station's week.
#include "DB/SQL/TSQLRoute.h"

#include "DB/TDBMusicTemplate.h"
#include "DB/TDBTemplate.h"
#include "DB/TDBTransitionTemplate.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace {

// The three kinds differ only in their path word, their tables and their class; each is stored
// as the XML of its class, with name and description also in columns of their own.
struct TTemplateKind {
  // Goes into the route patterns unescaped, so a character with a meaning in regular expressions
  // would act as such.
  QString PathWord;
  QString Table;
  QString AssignmentTable;
  // Makes an empty template for the handlers to load into. It is a plain function pointer, so the
  // lambdas below can capture nothing.
  Ref<ISerializable> (*Create)(const Ref<IInstanceData>& iInstance);
};

// The table names are pasted into the SQL text with arg(), since a statement parameter cannot
// stand for a table. They come from this table and not from a request; values from requests are
// bound as parameters.
const TTemplateKind kTemplateKinds[] = {
    {QStringLiteral("hour"), QStringLiteral("templates"), QStringLiteral("template_assignment"),
     [](const Ref<IInstanceData>& iInstance) -> Ref<ISerializable> { return MakeRef<TDBTemplate>(iInstance); }},
    {QStringLiteral("music"), QStringLiteral("musictemplates"), QStringLiteral("musictemplate_assignment"),
     [](const Ref<IInstanceData>& iInstance) -> Ref<ISerializable> { return MakeRef<TDBMusicTemplate>(iInstance); }},
    {QStringLiteral("transitions"), QStringLiteral("transitiontemplates"),
     QStringLiteral("transitiontemplate_assignment"),
     [](const Ref<IInstanceData>& iInstance) -> Ref<ISerializable> {
       return MakeRef<TDBTransitionTemplate>(iInstance);
     }},
};

// Used both as JSON keys of the list and as field names for GetField and SetField, so all three
// template classes must have fields of these names.
const QString kTemplateName = QStringLiteral("Name");
const QString kTemplateDescription = QStringLiteral("Description");

// Loads the upload into a fresh template, so nothing of a stored template is mixed in.
// CreateTemplate and ReplaceTemplate both call it before they execute a statement, so an upload
// that is missing or fails to load leaves the table as it was.
Ref<ISerializable> TemplateFromUpload(const TTemplateKind& iKind, const TSQLRequest& iRequest) {
  if (!iRequest.Upload()) throw Exception(QStringLiteral("Missing upload document"));
  const Ref<ISerializable> result = iKind.Create(iRequest.Instance());
  result->Load(iRequest.Upload());
  return result;
}

// The template's JSON form with its database key, which neither stored form of a template holds.
Ref<IPersistentStorage> TemplateAnswer(const Ref<ISerializable>& iTemplate, const QString& iID) {
  // The key is set on the saved JSON object and not on the template, so it cannot get into the
  // XML.
  const Ref<IPersistentObject> result = iTemplate->Save(0)->AsObject();
  result->SetString(QStringLiteral("ID"), iID);
  return result;
}

// Answers key, name and description from their columns without reading the XML; a client fetches
// the rest through GetTemplate. SQLite compares text by byte value unless told otherwise, which
// would put "Zebra" before "apple", hence the NOCASE for that dialect.
Ref<IPersistentStorage> ListTemplates(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows =
      iRequest
          .Prepare(QStringLiteral("SELECT idx, name, description FROM %1 ORDER BY name {IF SQLite}COLLATE NOCASE{FI}")
                       .arg(iKind.Table))
          ->ExecuteQueryPrepared();
  while (rows->Next())
    result->AddObject()
        ->SetString(QStringLiteral("ID"), rows->GetString(1))
        ->SetString(kTemplateName, rows->GetString(2))
        ->SetString(kTemplateDescription, rows->GetString(3));
  return result;
}

// Shared by insert and update, whose SQL must therefore both contain :name, :description and
// :xmldata. Name and description are taken from the same object as the XML, so columns and XML
// agree whenever a template is written here.
void BindTemplate(ISQLPreparedStatement& iStatement, const Ref<ISerializable>& iTemplate) {
  iStatement.SetStringByName(QStringLiteral("name"), iTemplate->GetField(kTemplateName).toString());
  iStatement.SetStringByName(QStringLiteral("description"), iTemplate->GetField(kTemplateDescription).toString());
  iStatement.SetMemoByName(QStringLiteral("xmldata"), iTemplate->GetXML(false));
}

Ref<IPersistentStorage> CreateTemplate(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  const Ref<ISerializable> stored = TemplateFromUpload(iKind, iRequest);
  const Ref<ISQLPreparedStatement> insert = iRequest.PrepareInsert(
      QStringLiteral("INSERT INTO %1 (name, description, xmldata) VALUES (:name, :description, :xmldata)").arg(iKind.Table));
  BindTemplate(*insert, stored);
  // The answer is built from the loaded template and not from the upload, so the client sees what
  // was stored, together with the new key.
  return TemplateAnswer(stored, QString::number(iRequest.ExecuteInsert(*insert)));
}

// Builds the template in three layers: an empty object of the kind, then the stored XML if there
// is any, then the two columns. The columns must come last, or loading the XML would bring back an
// old name.
Ref<IPersistentStorage> GetTemplate(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> statement =
      iRequest.Prepare(QStringLiteral("SELECT name, description, xmldata FROM %1 WHERE idx=:idx").arg(iKind.Table));
  statement->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  if (!rows->First()) throw EMessage(FormatText(Translate("Invalid ID: %s"), {iRequest.PathArg(1)}));
  const Ref<ISerializable> result = iKind.Create(iRequest.Instance());
  // A row without XML (written by an import or an older program) is an empty template of its name.
  const QString xml = rows->GetMemo(3);
  if (!xml.trimmed().isEmpty()) result->LoadFromXML(CreateXMLDocFromXML(xml)->GetDocumentElement());
  // The columns are what renaming a template changes, so they win over the XML.
  result->SetField(kTemplateName, rows->GetString(1));
  result->SetField(kTemplateDescription, rows->GetString(2));
  return TemplateAnswer(result, iRequest.PathArg(1));
}

// Replaces the row as a whole: the new XML comes from the upload alone, so a client has to send
// the complete template and not just the changed fields. The answer is empty.
Ref<IPersistentStorage> ReplaceTemplate(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  const Ref<ISQLPreparedStatement> update = iRequest.Prepare(
      QStringLiteral("UPDATE %1 SET name=:name, description=:description, xmldata=:xmldata WHERE idx=:idx").arg(iKind.Table));
  BindTemplate(*update, TemplateFromUpload(iKind, iRequest));
  update->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
  update->ExecuteUpdatePrepared();
  return {};
}

// Removes the assignments first, so that no assignment is left pointing at a template that is
// gone. That statement names no station: the template disappears from the weeks of all stations
// that use it. Both statements call their parameter :idx, which lets one loop bind them.
Ref<IPersistentStorage> DeleteTemplate(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  for (const QString& sql : {QStringLiteral("DELETE FROM %1 WHERE template=:idx").arg(iKind.AssignmentTable),
                             QStringLiteral("DELETE FROM %1 WHERE idx=:idx").arg(iKind.Table)}) {
    const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(sql);
    statement->SetIntByName(QStringLiteral("idx"), iRequest.PathInt(1));
    statement->ExecuteUpdatePrepared();
  }
  return {};
}

// Reads the assignments of one sub-playlist for the request's station. The join leaves out
// assignments whose template does not exist, and DISTINCT folds rows that are equal in all four
// columns into one.
Ref<IPersistentStorage> GetAssignments(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  // -1: any day, any hour.
  const int day = StrToIntOrDefault(iRequest.Param(QStringLiteral("day")), -1);
  const int hour = StrToIntOrDefault(iRequest.Param(QStringLiteral("hour")), -1);
  const Ref<ISQLPreparedStatement> statement = iRequest.Prepare(
      QStringLiteral("SELECT DISTINCT ta.condition, ta.weekday, ta.hour, ta.template FROM %1 ta JOIN %2 t ON "
                     "t.idx=ta.template WHERE ta.station=:station AND ta.subplaylist=:subplaylist ORDER BY ta.weekday, ta.hour, "
                     "ta.condition")
          .arg(iKind.AssignmentTable, iKind.Table));
  statement->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  statement->SetIntByName(QStringLiteral("subplaylist"), iRequest.PathInt(1));
  const Ref<IPersistentArray> result = CreatePersistentArray();
  const Ref<ISQLResultSet> rows = statement->ExecuteQueryPrepared();
  while (rows->Next()) {
    // The two filters work independently: day=2 without an hour keeps the rows of weekday 2 at
    // whatever hour, and day=2 with hour=14 keeps just those of that one hour.
    if ((day != -1 && rows->GetInt(2) != day) || (hour != -1 && rows->GetInt(3) != hour)) continue;
    result->AddObject()
        ->SetString(QStringLiteral("Condition"), rows->GetString(1))
        ->SetInteger(QStringLiteral("Day"), rows->GetInt(2))
        ->SetInteger(QStringLiteral("Hour"), rows->GetInt(3))
        ->SetString(QStringLiteral("Template"), rows->GetString(4));
  }
  return result;
}

// The upload is the complete new list for one sub-playlist of the request's station: the old rows
// are deleted, then one row is inserted per element. An empty array therefore clears the
// assignments. Other sub-playlists and stations are not touched.
Ref<IPersistentStorage> ReplaceAssignments(const TTemplateKind& iKind, TSQLRequest& iRequest) {
  const int subPlaylist = iRequest.PathInt(1);
  const Ref<ISQLPreparedStatement> remove = iRequest.Prepare(
      QStringLiteral("DELETE FROM %1 WHERE station=:station AND subplaylist=:subplaylist").arg(iKind.AssignmentTable));
  remove->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  remove->SetIntByName(QStringLiteral("subplaylist"), subPlaylist);
  remove->ExecuteUpdatePrepared();
  // CONDITION is a reserved word in MySQL and needs backticks as a bare column name. The SELECT in
  // GetAssignments does without them because a name after a dot, as in ta.condition, is read as an
  // identifier.
  const Ref<ISQLPreparedStatement> insert = iRequest.Prepare(
      QStringLiteral("INSERT INTO %1 (station, subplaylist, {iif (MySQL,`condition`,condition)}, weekday, hour, "
                     "template) VALUES (:station, :subplaylist, :condition, :weekday, :hour, :template)")
          .arg(iKind.AssignmentTable));
  // Station and sub-playlist are bound once and stay bound through all executions; the loop sets
  // the four parameters that differ between rows. A further column that varies must be set inside
  // the loop, or it would keep the value of the row before.
  insert->SetIntByName(QStringLiteral("station"), iRequest.StationNumber());
  insert->SetIntByName(QStringLiteral("subplaylist"), subPlaylist);
  const Ref<IPersistentArray> upload = iRequest.UploadArray();
  for (int i = 0; i < upload->GetCount(); ++i) {
    const Ref<IPersistentObject> element = upload->GetItem(i)->AsObject();
    insert->SetStringByName(QStringLiteral("condition"), element->FindString(QStringLiteral("Condition"), {}));
    insert->SetIntByName(QStringLiteral("weekday"), UploadInt32(element, QStringLiteral("Day")));
    insert->SetIntByName(QStringLiteral("hour"), UploadInt32(element, QStringLiteral("Hour")));
    // The template key travels as text, just as GetAssignments answers it, while Day and Hour are
    // numbers.
    insert->SetIntByName(QStringLiteral("template"), StrToIntStrict(element->FindString(QStringLiteral("Template"), {})));
    insert->ExecuteUpdatePrepared();
  }
  return {};
}

// A route of the kind: its handler with the kind bound.
TSQLRoute KindRoute(const TTemplateKind& iKind, const char* iMethod, const QString& iPattern, TSQLRouteAccess iAccess,
                    TDBUserLevel iLevel, std::optional<TPersistentType> iUpload,
                    Ref<IPersistentStorage> (*iServe)(const TTemplateKind&, TSQLRequest&)) {
  // The handler keeps a reference to the kind, not a copy, so iKind must outlive the route. The
  // entries of kTemplateKinds do, as they live until the program ends.
  return {QString::fromLatin1(iMethod), iPattern, iAccess, iLevel, iUpload,
          [&iKind, iServe](TSQLRequest& iRequest) { return iServe(iKind, iRequest); }};
}

}  // namespace

// Builds the same seven routes for each entry of kTemplateKinds, so a further kind needs just a
// new entry there. Reading asks for ulReadOnly, changing for ulManager.
std::vector<TSQLRoute> SQLTemplateRoutes() {
  using A = TSQLRouteAccess;
  std::vector<TSQLRoute> result;
  // Must stay a reference: a copy would be gone after its turn of the loop, while the handlers
  // still refer to it.
  for (const TTemplateKind& kind : kTemplateKinds) {
    // Left without "$" because the item pattern continues it. The list and create routes add the
    // "$" themselves; without it "/templates/hour/items/5" would match them too.
    const QString items = QStringLiteral("^/templates/") + kind.PathWord + QStringLiteral("/items");
    const QString item = items + QStringLiteral("/(\\d+)$");
    // The number captured here is the sub-playlist, not a template or an assignment; the handlers
    // read it as PathInt(1) and take the station from the request.
    const QString assignment = QStringLiteral("^/templates/") + kind.PathWord + QStringLiteral("/assignment/(\\d+)$");
    result.push_back(KindRoute(kind, "GET", items + u'$', A::Open, ulReadOnly, {}, ListTemplates));
    // The upload of a new template is any JSON value its class can load.
    result.push_back(KindRoute(kind, "POST", items + u'$', A::General, ulManager, {}, CreateTemplate));
    result.push_back(KindRoute(kind, "GET", item, A::Open, ulReadOnly, {}, GetTemplate));
    result.push_back(KindRoute(kind, "PUT", item, A::General, ulManager, ptObject, ReplaceTemplate));
    result.push_back(KindRoute(kind, "DELETE", item, A::General, ulManager, {}, DeleteTemplate));
    result.push_back(KindRoute(kind, "GET", assignment, A::Open, ulReadOnly, {}, GetAssignments));
    // Assignments belong to a station, whereas the SQL for the templates themselves names none,
    // hence the different access from the other writing routes. ptArray matches the UploadArray
    // call in the handler.
    result.push_back(KindRoute(kind, "PUT", assignment, A::RequestStation, ulManager, ptArray, ReplaceAssignments));
  }
  return result;
}
