#pragma once

#include <QString>

// The statements every driver must run with the same results: create, insert with every kind of
// parameter (NULL and a 1 MB blob included) through one statement prepared once, read back with
// the typed getters, update counts, a rolled-back and a committed transaction, and a unique-key
// violation reported with the server's text (which must contain iUniqueViolationText).
void RunSQLStatementTable(const QString& iConnectionString, const char* iUniqueViolationText);

// A connection used from several threads one after the other, as pooled request threads do.
void RunSQLFromOtherThreads(const QString& iConnectionString);

// Transactions at every isolation level commit, and results stay as fetched.
void RunSQLTransactionsAndResultCopies(const QString& iConnectionString);

// Queries sent ahead (SendQueryAhead) inside a transaction, among statements run at once and read
// in another order than sent, each see the database as it was when they were sent and keep the
// values bound then.
void RunSQLQueriesSentAhead(const QString& iConnectionString);
