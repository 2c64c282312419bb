#pragma once

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/SQL/ISQLConnection.h"
#include "DB/TDBRequest.h"

#include <QSet>
#include <QStringList>

#include <vector>

class IInstanceData;
class TSQLDBBackend;
class TSQLDialect;

// The 32-bit integer written in the text; anything else (also a number beyond 32 bits) raises
// EConvertError "'%s' is not a valid integer value". Path IDs and uploaded IDs are read this way.
int StrToIntStrict(const QString& iText);
// A whole-number member of an upload object (0 when missing); beyond 32 bits raises ERangeError.
int UploadInt32(const Ref<IPersistentObject>& iObject, const QString& iName);

// One database request as a route serves it: the request with its parameters and effective
// rights filled in, the station number, the groups the route's pattern captured, and the
// temporary ID tables the route made, which the back end drops when the request ends, whether it
// succeeded or not.
class TSQLRequest {
public:
  TSQLRequest(TSQLDBBackend& iBackend, ISQLConnection& iConnection, const TDBRequest& iRequest,
              const Ref<IProgressIndicator>& iProgress);

  const Ref<IInstanceData>& Instance() const;
  const TSQLDialect& Dialect() const;
  const TDBRequest& Request() const { return fRequest; }
  // The request's station as a number; 0 when it has none or it is no number.
  int StationNumber() const { return fStationNumber; }
  const Ref<IProgressIndicator>& Progress() const { return fProgress; }

  // The text of a captured group (1 is the first), and that text as a number (strictly).
  QString PathArg(int iGroup) const { return fPathArgs.value(iGroup); }
  int PathInt(int iGroup) const { return StrToIntStrict(PathArg(iGroup)); }
  void SetPathArgs(QStringList iArgs) { fPathArgs = std::move(iArgs); }

  // A "name=value" parameter (missing and empty are alike) and a bare flag.
  QString Param(const QString& iName) const { return fRequest.Parameters->GetValue(iName); }
  bool Flag(const QString& iName) const { return fRequest.Parameters->Contains(iName); }

  // Raises "Missing upload document" or "Invalid upload document type" unless the upload is of
  // that kind.
  void RequireUploadDocument(TPersistentType iType) const;
  Ref<IPersistentStorage> Upload() const { return fRequest.UploadDocument; }
  Ref<IPersistentObject> UploadObject() const;
  Ref<IPersistentArray> UploadArray() const;
  // Raises 403 unless the effective rights reach iLevel (and, for a station, may write for it).
  void RequireUserLevel(const QString& iStation, TDBUserLevel iLevel) const;
  // Raises 400 "Invalid station" unless the station exists: rows that carry a key to stations are
  // written for an existing one only.
  void RequireExistingStation(int iStation) const;

  Ref<ISQLPreparedStatement> Prepare(const QString& iSQL) const { return fConnection.PrepareStatement(iSQL); }
  // A statement kept prepared on the connection for later requests, for a text that every request
  // of a kind runs. Its values stay bound from its last use: bind every parameter right before
  // each execution. A text that names one of the request's temporary tables, whose names are new
  // every time, is prepared afresh.
  Ref<ISQLPreparedStatement> PrepareKept(const QString& iSQL) const;
  // An INSERT whose new "idx" key ExecuteInsert gives.
  Ref<ISQLPreparedStatement> PrepareInsert(const QString& iSQL) const;
  int ExecuteInsert(ISQLPreparedStatement& iStatement) const;
  // The first column of the first row as text; iDefault without a row.
  QString QueryText(ISQLPreparedStatement& iStatement, const QString& iDefault = {}) const;
  // Rows of name and value as one object, a member per row (a later row of a name wins).
  Ref<IPersistentObject> QuerySettings(ISQLPreparedStatement& iStatement) const;
  // Binds each element of the uploaded array (an item ID, strictly a number) to :item and runs
  // the statement once per element, in order.
  void ExecuteForEachItemID(ISQLPreparedStatement& iStatement) const;

  // A new temporary table of IDs, dropped when the request ends at the latest.
  QString CreateTempIDTable(bool iUnique);
  // Drops one of the request's temporary tables before the request ends.
  void DropTempIDTable(const QString& iName);
  // The items whose content is being loaded (outer loads first), so that a container that holds
  // itself is noticed instead of being loaded without end.
  QSet<int>& ItemsBeingLoaded() { return fItemsBeingLoaded; }
  // Drops the request's temporary tables; with iQuiet errors are ignored (the request failed
  // already and its own error is the one to report).
  void DropTempTables(bool iQuiet);

private:
  TSQLDBBackend& fBackend;
  ISQLConnection& fConnection;
  const TDBRequest& fRequest;
  const Ref<IProgressIndicator> fProgress;
  const int fStationNumber;
  QStringList fPathArgs;
  std::vector<QString> fTempTables;
  QSet<int> fItemsBeingLoaded;
};
