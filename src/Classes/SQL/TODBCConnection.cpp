/*
 * Opens an ODBC environment and connection, hands out prepared statements on it, and runs
 * transactions by switching autocommit off and on again. Failed calls whose result is checked end
 * in RaiseError, which gathers the driver's diagnostic records into one ESQLError; statements use
 * it too, with their own handle. The flag fInTransaction ties the transaction methods to the
 * destructor: it is set once autocommit is off and cleared once the driver has accepted the commit
 * or rollback.
 */
#include "Classes/SQL/TODBCConnection.h"

#include "Classes/Base/Translate.h"
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/TODBCStatement.h"

#include <sql.h>
#include <sqlext.h>

namespace {

bool ODBCSucceeded(SQLRETURN iResult) {
  return iResult == SQL_SUCCESS || iResult == SQL_SUCCESS_WITH_INFO;
}

// SQL Server's snapshot isolation (not in the ODBC standard).
constexpr SQLULEN kODBCTxnSnapshot = 0x00000020;

}  // namespace

// The destructor does not run for an object whose constructor threw, so the catch block frees
// whatever handles exist by then. The diagnostics are already copied into the exception at that
// point, since freeing a handle discards them.
TODBCConnection::TODBCConnection(const QString& iODBCConnectionString, const QString& iDialect,
                                 int iLoginTimeout)
    : fDialect(iDialect) {
  try {
    if (!ODBCSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &fEnvironment)))
      throw ESQLError(Translate("Cannot create an ODBC environment"));
    // The version must be set before a connection handle can be allocated from this environment.
    SQLSetEnvAttr(fEnvironment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ODBCSucceeded(SQLAllocHandle(SQL_HANDLE_DBC, fEnvironment, &fConnection)))
      RaiseError(SQL_HANDLE_ENV, fEnvironment);
    SQLSetConnectAttr(fConnection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(iLoginTimeout)), 0);
    SQLSetConnectAttr(fConnection, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(iLoginTimeout)), 0);
    std::u16string text = iODBCConnectionString.toStdU16String();
    if (!ODBCSucceeded(SQLDriverConnectW(fConnection, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                         SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
      RaiseError(SQL_HANDLE_DBC, fConnection);
    fConnected = true;
  } catch (...) {
    if (fConnection) SQLFreeHandle(SQL_HANDLE_DBC, fConnection);
    if (fEnvironment) SQLFreeHandle(SQL_HANDLE_ENV, fEnvironment);
    throw;
  }
}

TODBCConnection::~TODBCConnection() {
  // The order matters: a driver refuses to disconnect while a transaction is open, and a
  // connection handle can only be freed once disconnected, before its environment.
  if (fInTransaction) SQLEndTran(SQL_HANDLE_DBC, fConnection, SQL_ROLLBACK);
  if (fConnected) SQLDisconnect(fConnection);
  SQLFreeHandle(SQL_HANDLE_DBC, fConnection);
  SQLFreeHandle(SQL_HANDLE_ENV, fEnvironment);
}

// Record numbers start at 1 and the loop ends at the first one the driver cannot supply. The first
// record gives the state and native code, the texts are joined by line feeds, and a 40001 in any
// record marks the error as a serialisation failure.
void TODBCConnection::RaiseError(short iHandleType, void* iHandle) {
  QString message;
  QString state;
  bool serialization = false;
  int nativeCode = 0;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR recordState[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[2048];
    SQLSMALLINT length = 0;
    if (!ODBCSucceeded(SQLGetDiagRecW(iHandleType, iHandle, record, recordState, &native, text,
                                      static_cast<SQLSMALLINT>(std::size(text)), &length)))
      break;
    // The reported length is that of the full text, even when it was cut to fit: a 3000-unit
    // message is read as 2047 units, leaving out the terminator.
    const QString recordText = QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                                                  qMin<qsizetype>(length, std::size(text) - 1));
    const QString stateText = QString::fromUtf16(reinterpret_cast<const char16_t*>(recordState), 5);
    if (record == 1) {
      state = stateText;
      nativeCode = static_cast<int>(native);
    }
    // 40001: serialisation failure (SQL Server reports its deadlock victims so).
    serialization = serialization || stateText == u"40001";
    if (!message.isEmpty()) message += u'\n';
    message += recordText;
  }
  if (message.isEmpty()) message = Translate("Unknown ODBC error");
  throw ESQLError(message, nativeCode, state, serialization);
}

Ref<ISQLPreparedStatement> TODBCConnection::PrepareStatement(const QString& iSQL) {
  return MakeRef<TODBCStatement>(Ref<TODBCConnection>(this), TSQLStatementText(iSQL, fDialect, msQuestion));
}

// Relies on the driver's own view of the connection. A driver that does not support the attribute
// yields fConnected, which is true from the end of the constructor on.
bool TODBCConnection::PingServer() {
  SQLUINTEGER dead = SQL_CD_FALSE;
  if (!ODBCSucceeded(SQLGetConnectAttr(fConnection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
    return fConnected;
  return dead == SQL_CD_FALSE;
}

void TODBCConnection::BeginTransaction() {
  SQLULEN isolation = 0;
  switch (fIsolationLevel) {
    case ilUnspecified:
      break;
    case ilDirtyRead:
      isolation = SQL_TXN_READ_UNCOMMITTED;
      break;
    case ilReadCommitted:
      isolation = SQL_TXN_READ_COMMITTED;
      break;
    case ilRepeatableRead:
      isolation = SQL_TXN_REPEATABLE_READ;
      break;
    case ilSnapshot:
      isolation = fDialect == u"MSSQL" ? kODBCTxnSnapshot : SQL_TXN_REPEATABLE_READ;
      break;
    case ilSerializable:
      isolation = SQL_TXN_SERIALIZABLE;
      break;
  }
  // The isolation level has to be set before autocommit goes off, because it cannot change inside
  // an open transaction. A value of 0 leaves the connection's current level as it is.
  if (isolation != 0 && !ODBCSucceeded(SQLSetConnectAttr(fConnection, SQL_ATTR_TXN_ISOLATION,
                                                         reinterpret_cast<SQLPOINTER>(isolation), 0)))
    RaiseError(SQL_HANDLE_DBC, fConnection);
  if (!ODBCSucceeded(SQLSetConnectAttr(fConnection, SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)),
                                       0)))
    RaiseError(SQL_HANDLE_DBC, fConnection);
  fInTransaction = true;
}

// On failure this throws before the flag is cleared, so the caller can still roll back, and
// otherwise the destructor does. Autocommit returns only after success.
void TODBCConnection::EndTransaction(short iCompletion) {
  const SQLRETURN result = SQLEndTran(SQL_HANDLE_DBC, fConnection, iCompletion);
  if (!ODBCSucceeded(result)) {
    // A failed commit leaves the transaction open for a rollback.
    RaiseError(SQL_HANDLE_DBC, fConnection);
  }
  fInTransaction = false;
  SQLSetConnectAttr(fConnection, SQL_ATTR_AUTOCOMMIT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
}

void TODBCConnection::CommitTransaction() {
  EndTransaction(SQL_COMMIT);
}

void TODBCConnection::RollbackTransaction() {
  EndTransaction(SQL_ROLLBACK);
}
