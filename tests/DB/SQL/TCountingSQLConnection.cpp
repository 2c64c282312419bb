/*
 * Passes statements on to another connection and keeps two lists of their texts, one for preparing
 * and one for running. PrepareStatement notes the text and wraps the real statement in a
 * TCountingStatement, which adds to the second list at each execution. A statement prepared once
 * and run three times thus gives one prepared entry and three executed ones. The Take methods hand
 * a list over and empty it, so a test calls them before and after the request it measures. Nothing
 * here locks the lists.
 */
#include "TCountingSQLConnection.h"

#include <utility>

namespace {

// Shares ownership of the list of executed texts with the connection that made it, so the list
// stays valid even if the statement outlives that connection.
class TCountingStatement : public TInterfacedObject, public ISQLPreparedStatement {
public:
  TCountingStatement(Ref<ISQLPreparedStatement> iStatement, QString iSQL, std::shared_ptr<QStringList> iExecuted)
      : fStatement(std::move(iStatement)), fSQL(std::move(iSQL)), fExecuted(std::move(iExecuted)) {}

  // The setters only pass their values on. The lists therefore show the SQL with its placeholders,
  // and two runs with different values leave the same text twice.
  void SetFieldType(int iIndex, TFieldType iType) override { fStatement->SetFieldType(iIndex, iType); }
  void SetFieldTypeByName(const QString& iName, TFieldType iType) override { fStatement->SetFieldTypeByName(iName, iType); }
  void SetValue(int iIndex, const QVariant& iValue) override { fStatement->SetValue(iIndex, iValue); }
  void SetValueByName(const QString& iName, const QVariant& iValue) override { fStatement->SetValueByName(iName, iValue); }
  void SetInt(int iIndex, int iValue) override { fStatement->SetInt(iIndex, iValue); }
  void SetIntByName(const QString& iName, int iValue) override { fStatement->SetIntByName(iName, iValue); }
  void SetString(int iIndex, const QString& iValue) override { fStatement->SetString(iIndex, iValue); }
  void SetStringByName(const QString& iName, const QString& iValue) override { fStatement->SetStringByName(iName, iValue); }
  void SetMemo(int iIndex, const QString& iValue) override { fStatement->SetMemo(iIndex, iValue); }
  void SetMemoByName(const QString& iName, const QString& iValue) override { fStatement->SetMemoByName(iName, iValue); }
  void SetDate(int iIndex, TDateTime iValue) override { fStatement->SetDate(iIndex, iValue); }
  void SetDateByName(const QString& iName, TDateTime iValue) override { fStatement->SetDateByName(iName, iValue); }
  void SetTime(int iIndex, TDateTime iValue) override { fStatement->SetTime(iIndex, iValue); }
  void SetTimeByName(const QString& iName, TDateTime iValue) override { fStatement->SetTimeByName(iName, iValue); }
  void SetTimestamp(int iIndex, TDateTime iValue) override { fStatement->SetTimestamp(iIndex, iValue); }
  void SetTimestampByName(const QString& iName, TDateTime iValue) override { fStatement->SetTimestampByName(iName, iValue); }
  void SetFloat(int iIndex, double iValue) override { fStatement->SetFloat(iIndex, iValue); }
  void SetFloatByName(const QString& iName, double iValue) override { fStatement->SetFloatByName(iName, iValue); }
  void SetBoolean(int iIndex, bool iValue) override { fStatement->SetBoolean(iIndex, iValue); }
  void SetBooleanByName(const QString& iName, bool iValue) override { fStatement->SetBooleanByName(iName, iValue); }
  void SetBinaryStream(int iIndex, const QByteArray& iValue) override { fStatement->SetBinaryStream(iIndex, iValue); }
  void SetBinaryStreamByName(const QString& iName, const QByteArray& iValue) override {
    fStatement->SetBinaryStreamByName(iName, iValue);
  }
  void SetNull(int iIndex, TFieldType iFieldType) override { fStatement->SetNull(iIndex, iFieldType); }
  void SetNullByName(const QString& iName, TFieldType iFieldType) override { fStatement->SetNullByName(iName, iFieldType); }
  void SetParamSize(int iIndex, int iSize) override { fStatement->SetParamSize(iIndex, iSize); }
  void SetParamSizeByName(const QString& iName, int iSize) override { fStatement->SetParamSizeByName(iName, iSize); }
  Ref<ISQLResultSet> ExecuteQueryPrepared() override {
    // Noted before the call, so a query that then throws is still listed.
    fExecuted->append(fSQL);
    return fStatement->ExecuteQueryPrepared();
  }
  int ExecuteUpdatePrepared() override {
    // Updates go into the same list as queries, which keeps the order in which both kinds ran.
    fExecuted->append(fSQL);
    return fStatement->ExecuteUpdatePrepared();
  }

private:
  const Ref<ISQLPreparedStatement> fStatement;
  // The text as it was given to PrepareStatement, kept here for the Execute methods.
  const QString fSQL;
  const std::shared_ptr<QStringList> fExecuted;
};

}  // namespace

Ref<ISQLPreparedStatement> TCountingSQLConnection::PrepareStatement(const QString& iSQL) {
  // Noted first as well, so a text that the other connection refuses to prepare is in the list.
  fPrepared.append(iSQL);
  return MakeRef<TCountingStatement>(fConnection->PrepareStatement(iSQL), iSQL, fExecuted);
}

QStringList TCountingSQLConnection::TakeExecuted() {
  // Swaps the contents of the list and not the pointer. Statements prepared earlier hold the same
  // list, so their later runs still show up in the next call; with a new list they would write to
  // one that nobody reads.
  return std::exchange(*fExecuted, {});
}

// A plain member is enough for this list, since only the connection itself adds to it. After
// preparing A and B the first call returns both and a second call returns nothing.
QStringList TCountingSQLConnection::TakePrepared() {
  return std::exchange(fPrepared, {});
}
