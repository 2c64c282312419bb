/*
 * Gives a route its working view of one request: upload and rights checks, statement preparation,
 * small query helpers and the temporary ID tables made along the way. The object keeps references
 * to the back end, the connection and the request, so all three must outlive it. Table names
 * collect in fTempTables, which steers PrepareKept and tells DropTempTables what is left to
 * remove.
 */
#include "DB/SQL/TSQLRequest.h"

#include "DB/SQL/TSQLDBBackend.h"
#include "DB/EDBBackendException.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <limits>

int StrToIntStrict(const QString& iText) {
  std::int64_t value = 0;
  // The range is tested on the 64-bit value, before the cast: "2147483648" parses but is refused
  // here, where the cast alone would yield a different number.
  if (!TryStrToInt64(iText, value) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    throw EConvertError(FormatText(Translate("'%s' is not a valid integer value"), {iText}));
  return static_cast<int>(value);
}

int UploadInt32(const Ref<IPersistentObject>& iObject, const QString& iName) {
  const std::int64_t value = iObject->FindInteger(iName, 0);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw ERangeError(FormatText(Translate("%s is outside the range of 32-bit integers"), {QString::number(value)}));
  return static_cast<int>(value);
}

TSQLRequest::TSQLRequest(TSQLDBBackend& iBackend, ISQLConnection& iConnection, const TDBRequest& iRequest,
                         const Ref<IProgressIndicator>& iProgress)
    : fBackend(iBackend),
      fConnection(iConnection),
      fRequest(iRequest),
      fProgress(iProgress),
      fStationNumber(StrToIntOrDefault(iRequest.Station, 0)) {}

const Ref<IInstanceData>& TSQLRequest::Instance() const {
  return fBackend.Instance();
}

const TSQLDialect& TSQLRequest::Dialect() const {
  return fBackend.Dialect();
}

void TSQLRequest::RequireUploadDocument(TPersistentType iType) const {
  if (!fRequest.UploadDocument) throw Exception(QStringLiteral("Missing upload document"));
  if (fRequest.UploadDocument->GetType() != iType) throw Exception(QStringLiteral("Invalid upload document type"));
}

Ref<IPersistentObject> TSQLRequest::UploadObject() const {
  RequireUploadDocument(ptObject);
  return fRequest.UploadDocument->AsObject();
}

Ref<IPersistentArray> TSQLRequest::UploadArray() const {
  RequireUploadDocument(ptArray);
  return fRequest.UploadDocument->AsArray();
}

void TSQLRequest::RequireUserLevel(const QString& iStation, TDBUserLevel iLevel) const {
  fRequest.Permissions->RequireUserLevel(iStation, iLevel);
}

void TSQLRequest::RequireExistingStation(int iStation) const {
  // The count is read back as text, and a missing row or a text that is no number counts as 0. A
  // station below 1 is refused whatever the count says.
  const Ref<ISQLPreparedStatement> statement = Prepare(QStringLiteral("SELECT COUNT(*) FROM stations WHERE idx=:station"));
  statement->SetIntByName(QStringLiteral("station"), iStation);
  if (iStation < 1 || StrToIntOrDefault(QueryText(*statement), 0) == 0)
    throw EDBBackendException(400, {}, Translate("Invalid station"));
}

Ref<ISQLPreparedStatement> TSQLRequest::PrepareKept(const QString& iSQL) const {
  // A plain substring test. A kept statement would outlive the temporary table it names, since
  // that table goes with the request.
  for (const QString& table : fTempTables)
    if (iSQL.contains(table)) return Prepare(iSQL);
  return fBackend.KeptStatement(iSQL);
}

Ref<ISQLPreparedStatement> TSQLRequest::PrepareInsert(const QString& iSQL) const {
  return fBackend.PrepareInsertStatement(QStringLiteral("idx"), iSQL);
}

int TSQLRequest::ExecuteInsert(ISQLPreparedStatement& iStatement) const {
  return fBackend.GetLastInsertID(iStatement);
}

QString TSQLRequest::QueryText(ISQLPreparedStatement& iStatement, const QString& iDefault) const {
  const Ref<ISQLResultSet> rows = iStatement.ExecuteQueryPrepared();
  // Columns count from 1. A row with an empty text gives that empty text; iDefault stands for a
  // missing row.
  return rows->First() ? rows->GetMemo(1) : iDefault;
}

Ref<IPersistentObject> TSQLRequest::QuerySettings(ISQLPreparedStatement& iStatement) const {
  const Ref<IPersistentObject> result = CreatePersistentObject();
  const Ref<ISQLResultSet> rows = iStatement.ExecuteQueryPrepared();
  while (rows->Next()) result->SetString(rows->GetString(1), rows->GetMemo(2));
  return result;
}

void TSQLRequest::ExecuteForEachItemID(ISQLPreparedStatement& iStatement) const {
  const Ref<IPersistentArray> ids = UploadArray();
  for (int i = 0; i < ids->GetCount(); ++i) {
    const Ref<IPersistentStorage> id = ids->GetItem(i);
    // An ID may arrive as a JSON string or a JSON number: "12" and 12 both bind 12. Anything else
    // raises and ends the loop, after the elements before it have run.
    iStatement.SetIntByName(QStringLiteral("item"),
                            StrToIntStrict(id->GetType() == ptString ? id->AsString()->GetValue() : id->AsJSon()));
    iStatement.ExecuteUpdatePrepared();
  }
}

QString TSQLRequest::CreateTempIDTable(bool iUnique) {
  fTempTables.push_back(fBackend.CreateTempIDTable(iUnique));
  return fTempTables.back();
}

void TSQLRequest::DropTempIDTable(const QString& iName) {
  fConnection.PrepareStatement(QStringLiteral("DROP TABLE ") + iName)->ExecuteUpdatePrepared();
  // The name is forgotten after the drop has succeeded, so a table whose drop raised stays listed
  // for DropTempTables.
  std::erase(fTempTables, iName);
}

void TSQLRequest::DropTempTables(bool iQuiet) {
  while (!fTempTables.empty()) {
    const QString name = fTempTables.back();
    // Taken off the list before the drop, so a failing table is not tried again and the quiet loop
    // still ends. When not quiet, the first error leaves the older tables listed.
    fTempTables.pop_back();
    try {
      fConnection.PrepareStatement(QStringLiteral("DROP TABLE ") + name)->ExecuteUpdatePrepared();
    } catch (const Exception&) {
      if (!iQuiet) throw;
    }
  }
}
