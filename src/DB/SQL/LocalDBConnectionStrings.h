#pragma once

#include <QString>

// The connection strings the local database connections hand to CreateSQLConnection. Every value
// goes in double quotes with inner quotes doubled, so a password holding '"' or ';' reaches the
// driver whole instead of ending the value or adding options; iExtraOptions is appended as it
// stands, and its pairs override the ones before.

QString QuoteConnectionValue(const QString& iValue);

QString SQLiteConnectionString(const QString& iFilename, const QString& iSynchronousMode,
                               const QString& iExtraOptions);
// A host "name:digits" names the port (the digits after the last colon); otherwise port 5432.
QString PostgreSQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                                   const QString& iPassword, const QString& iExtraOptions);
// An empty user asks for the operating system's login (OSAuthent), with no password.
QString MSSQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                              const QString& iPassword, const QString& iExtraOptions);
QString MySQLConnectionString(const QString& iHost, const QString& iDatabase, const QString& iUser,
                              const QString& iPassword, const QString& iExtraOptions);
