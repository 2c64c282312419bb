/*
 * Turns five stored settings into the connection of an SQL database. DoConnect() builds the
 * connection string, has the factory make the connection and hands it to the base class, which
 * keeps it until the disconnect. The settings are read together under the database's lock.
 */
#include "modules/MiscDatabases/TBaseConfigurableSQLDatabase.h"

#include "DB/SQL/LocalDBConnectionStrings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QRegularExpression>

const TInstanceObjectClass& TBaseConfigurableSQLDatabase::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseConfigurableSQLDatabase, TBaseSQLDatabase>(
      QStringLiteral("TBaseConfigurableSQLDatabase"),
      {PersistentFieldsAttribute(
          {PersistentString(&TBaseConfigurableSQLDatabase::fProtocol, QStringLiteral("Protocol")),
           PersistentString(&TBaseConfigurableSQLDatabase::fHost, QStringLiteral("Host")),
           PersistentString(&TBaseConfigurableSQLDatabase::fDatabase, QStringLiteral("Database")),
           PersistentString(&TBaseConfigurableSQLDatabase::fUser, QStringLiteral("User")),
           PersistentPassword(&TBaseConfigurableSQLDatabase::fPassword, QStringLiteral("Password"))})});
  return info;
}

TBaseConfigurableSQLDatabase::TBaseConfigurableSQLDatabase(const Ref<IInstanceData>& iInstance)
    : TBaseSQLDatabase(iInstance) {
  // Stands in the body because it works on the fields listed in ClassInfo(), which have to be
  // constructed first.
  ApplyFieldDefaults(ClassInfo());
}

QString TBaseConfigurableSQLDatabase::GetUniqueID() {
  TUpdateGuard guard(*this);
  // With host "db1:3307" and database "radio" the ID ends in ":db1:3307:radio". User and password
  // are not part of it, so changing them keeps the ID.
  return GetID() + u':' + fHost + u':' + fDatabase;
}

QString TBaseConfigurableSQLDatabase::GetDefaultCaption() {
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), ReadLocked(fHost)});
}

QString TBaseConfigurableSQLDatabase::ConnectionString() {
  TUpdateGuard guard(*this);
  // A server on another port than its driver's own is written "host:port".
  static const QRegularExpression hostWithPort(QStringLiteral("^(.*):(\\d+)$"));
  QString server = fHost;
  QString port;
  // The first group is greedy, so the last ":" splits the text if digits alone follow it:
  // "db1:3307" gives the server "db1" and "Port=3307;". A host without such an ending is used
  // whole, and no port is written.
  if (const QRegularExpressionMatch match = hostWithPort.match(fHost); match.hasMatch()) {
    server = match.captured(1);
    port = QStringLiteral("Port=") + match.captured(2) + u';';
  }
  // The port goes in unquoted because the pattern lets nothing but digits through.
  return QStringLiteral("DriverID=") + QuoteConnectionValue(fProtocol) + QStringLiteral(";Server=") +
         QuoteConnectionValue(server) + u';' + port + QStringLiteral("Database=") +
         QuoteConnectionValue(fDatabase) + QStringLiteral(";User_name=") + QuoteConnectionValue(fUser) +
         QStringLiteral(";Password=") + QuoteConnectionValue(fPassword);
}

void TBaseConfigurableSQLDatabase::DoConnect() {
  // This method's guard is taken after the connection is made, for storing it. If making it
  // throws, SetConnection() is not reached and fConnection stays as it was.
  const Ref<ISQLConnection> connection = CreateSQLConnection(ConnectionString());
  TUpdateGuard guard(*this);
  SetConnection(connection);
}
