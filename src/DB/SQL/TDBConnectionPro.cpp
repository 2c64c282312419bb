/*
 * Opens a library on a database server from a host, a database name and a login. The common class
 * keeps and stores the first two, while each concrete server class adds only a dialect key and a
 * builder function, both passed up through the constructor in a TServerKind. OpenSQLConnection
 * calls that builder, which turns its arguments into a connection string and gives it to
 * CreateSQLConnection.
 */
#include "DB/SQL/TDBConnectionPro.h"

#include "DB/SQL/LocalDBConnectionStrings.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TClassAttributes.h"
#include "Classes/SQL/SQLConnectionFactory.h"

namespace {

const QString kHostKey = QStringLiteral("Host");
const QString kDatabaseKey = QStringLiteral("Database");

}  // namespace

// The attribute list is empty because class ID and description belong to the concrete server
// classes, which name this class as their parent.
const TInstanceObjectClass& TDBConnectionPro::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBConnectionPro, TBaseLocalDBConnection>(
      QStringLiteral("TDBConnectionPro"), {});
  return info;
}

// fKind copies the Dialect pointer, not its text, so the text must outlive the object; the string
// literals below do.
TDBConnectionPro::TDBConnectionPro(const Ref<IInstanceData>& iInstance, const TServerKind& iKind)
    : TBaseLocalDBConnection(iInstance, QString::fromLatin1(iKind.Dialect)), fKind(iKind) {}

// Stopping has to happen here, while fHost, fDatabase and this class's OpenSQLConnection still
// exist; by the time the base's destructor runs, they are gone.
TDBConnectionPro::~TDBConnectionPro() {
  StopConnection();
}

void TDBConnectionPro::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseLocalDBConnection::SaveToConfigValues(oValues);
  oValues->WriteString(kHostKey, fHost);
  oValues->WriteString(kDatabaseKey, fDatabase);
}

// Writes the fields directly instead of through SetHost and SetDatabase, so these assignments
// report no kLoginChanged.
void TDBConnectionPro::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseLocalDBConnection::LoadFromConfigValues(iValues);
  fHost = iValues->ReadString(kHostKey, fHost);
  fDatabase = iValues->ReadString(kDatabaseKey, fDatabase);
}

Ref<ISQLConnection> TDBConnectionPro::OpenSQLConnection(const QString& iUser, const QString& iPassword) {
  return fKind.Connect(GetHost(), GetDatabase(), iUser, iPassword, GetExtraConnectionOptions());
}

// The connection classes of the three servers: their class attributes, their kind and their
// connection builder.
#define TREVALON_SERVER_CONNECTION(ClassName, ClassID, Description, Dialect, ConnectionString)             \
  const TInstanceObjectClass& ClassName::ClassInfo() {                                                     \
    static const auto info = TInstanceObjectClass::Declare<ClassName, TDBConnectionPro>(                   \
        QStringLiteral(#ClassName),                                                                        \
        {ClassIDAttribute(QStringLiteral(ClassID)), ClassDescriptionAttribute(QStringLiteral(Description))}); \
    return info;                                                                                           \
  }                                                                                                        \
  ClassName::ClassName(const Ref<IInstanceData>& iInstance)                                                \
      : TDBConnectionPro(iInstance, {Dialect, &ClassName::CreateConnection}) {}                            \
  Ref<ISQLConnection> ClassName::CreateConnection(const QString& iHost, const QString& iDatabase,          \
                                                  const QString& iUser, const QString& iPassword,          \
                                                  const QString& iExtraOptions) {                          \
    return CreateSQLConnection(ConnectionString(iHost, iDatabase, iUser, iPassword, iExtraOptions));       \
  }

// Each use defines ClassInfo, the constructor and CreateConnection of one class. "pg" must be a
// key that TSQLDialect::ForKey knows, and the last argument a function taking host, database,
// user, password and options in that order.
TREVALON_SERVER_CONNECTION(TDBConnectionProPG, "TrevalonDBPro", "TrevalonDB (networked, PostgreSQL backend)", "pg",
                           PostgreSQLConnectionString)
TREVALON_SERVER_CONNECTION(TDBConnectionProMSSQL, "TrevalonDBProMSSQL",
                           "TrevalonDB (networked, Microsoft SQL Server backend)", "mssql", MSSQLConnectionString)
TREVALON_SERVER_CONNECTION(TDBConnectionProMySQL, "TrevalonDBProMySQL", "TrevalonDB (MySQL)", "mysql",
                           MySQLConnectionString)

#undef TREVALON_SERVER_CONNECTION
