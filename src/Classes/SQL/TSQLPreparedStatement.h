/*
 * Gives callers one set of typed parameter setters, by index or by name, and two ways to run the
 * statement, while a derived class supplies the three pure virtual steps that reach the database.
 * The derived class reads the rewritten text and the parameters through the protected accessors,
 * and the parameters can only be changed through the setters.
 */
#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/TSQLConnection.h"
#include "Classes/SQL/TSQLParam.h"
#include "Classes/SQL/TSQLStatementText.h"

#include <vector>

// What the drivers' statements share: the parameter collection with its setters, preparation at
// the first execution and the retry of statements that lost a serialisation conflict outside a
// transaction. A driver supplies preparing and executing.
class TSQLPreparedStatement : public TInterfacedObject, public ISQLPreparedStatement {
public:
  void SetFieldType(int iIndex, TFieldType iType) override;
  void SetFieldTypeByName(const QString& iName, TFieldType iType) override;
  void SetValue(int iIndex, const QVariant& iValue) override;
  void SetValueByName(const QString& iName, const QVariant& iValue) override;
  void SetInt(int iIndex, int iValue) override;
  void SetIntByName(const QString& iName, int iValue) override;
  void SetString(int iIndex, const QString& iValue) override;
  void SetStringByName(const QString& iName, const QString& iValue) override;
  void SetMemo(int iIndex, const QString& iValue) override;
  void SetMemoByName(const QString& iName, const QString& iValue) override;
  void SetDate(int iIndex, TDateTime iValue) override;
  void SetDateByName(const QString& iName, TDateTime iValue) override;
  void SetTime(int iIndex, TDateTime iValue) override;
  void SetTimeByName(const QString& iName, TDateTime iValue) override;
  void SetTimestamp(int iIndex, TDateTime iValue) override;
  void SetTimestampByName(const QString& iName, TDateTime iValue) override;
  void SetFloat(int iIndex, double iValue) override;
  void SetFloatByName(const QString& iName, double iValue) override;
  void SetBoolean(int iIndex, bool iValue) override;
  void SetBooleanByName(const QString& iName, bool iValue) override;
  void SetBinaryStream(int iIndex, const QByteArray& iValue) override;
  void SetBinaryStreamByName(const QString& iName, const QByteArray& iValue) override;
  void SetNull(int iIndex, TFieldType iFieldType) override;
  void SetNullByName(const QString& iName, TFieldType iFieldType) override;
  void SetParamSize(int iIndex, int iSize) override;
  void SetParamSizeByName(const QString& iName, int iSize) override;
  Ref<ISQLResultSet> ExecuteQueryPrepared() override;
  int ExecuteUpdatePrepared() override;

  // How often the driver prepared the statement (diagnostics and tests).
  int PrepareCount() const { return fPrepareCount; }

protected:
  // The text arrives already parsed for the driver's marker style: TSQLiteConnection, for one,
  // builds it with msNumberedQuestion.
  TSQLPreparedStatement(Ref<TSQLConnection> iConnection, TSQLStatementText iText);

  virtual void DoPrepare() = 0;
  virtual Ref<ISQLResultSet> DoExecuteQuery() = 0;
  virtual int DoExecuteUpdate() = 0;

  // StatementText().Occurrences() links markers to parameters: with msQuestion, "a = :x OR b = :x"
  // has two markers but one parameter, and its occurrences are 0, 0.
  const TSQLStatementText& StatementText() const { return fText; }
  const std::vector<TSQLParam>& Params() const { return fParams; }

private:
  // Gives a reference into fParams, which ends with any reallocation of that vector.
  TSQLParam& Param(int iIndex);
  TSQLParam& ParamByName(const QString& iName);
  void Assign(TSQLParam& ioParam, TFieldType iType, QVariant iValue);
  void AssignVariant(TSQLParam& ioParam, const QVariant& iValue);
  // The return type is deduced, so one template can serve actions that return a result set and
  // actions that return a count. Its body must come before its first use in a source file.
  template <class F>
  auto RunWithRetry(F iAction);

  // The counted reference keeps the connection alive for as long as the statement exists.
  Ref<TSQLConnection> fConnection;
  TSQLStatementText fText;
  std::vector<TSQLParam> fParams;
  bool fIsPrepared = false;
  int fPrepareCount = 0;
};
