/*
 * Checks how settings become ODBC connection strings, which needs no server, and how a refused
 * connection is reported. The first test compares complete strings, so the order of the keys
 * counts as well as their values; the second goes through CreateSQLConnection to a local port
 * without a listener.
 */
#include "Classes/SQL/ESQLError.h"
#include "Classes/SQL/ODBCConnectionString.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/SQL/TSQLConnectionString.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(ODBCConnectionString, MapsSQLServerSettingsToFreeTDS) {
  struct Case {
    const char* settings;
    const char* expected;
  };
  // A port after a comma is split off into PORT, while an instance name stays in SERVER. The
  // password goes into braces with its own closing brace doubled: p;w{d} becomes {p;w{d}}}, and
  // its semicolon does not end the value.
  const Case cases[] = {
      {"DriverID=MSSQL;Server=studio-db,1433;Database=library;OSAuthent=True",
       "DRIVER=FreeTDS;SERVER=studio-db;PORT=1433;DATABASE=library;Trusted_Connection=Yes;TDS_Version=7.4;"
       "ClientCharset=UTF-8;"},
      {"DriverID=MSSQL;Server=studio-db\\SQLEXPRESS;Database=library;User_name=sa;Password=\"p;w{d}\"",
       "DRIVER=FreeTDS;SERVER=studio-db\\SQLEXPRESS;DATABASE=library;UID=sa;PWD={p;w{d}}};TDS_Version=7.4;"
       "ClientCharset=UTF-8;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        MSSQLToODBCConnectionString(TSQLConnectionString(QString::fromLatin1(c.settings))).toStdString(),
        c.expected);
  EXPECT_EQ(GenericToODBCConnectionString(TSQLConnectionString(
                QStringLiteral("DriverID=ODBC;DataSource=Studio;User_name=u;ODBCAdvanced=Option=3"))),
            QStringLiteral("DSN=Studio;UID=u;Option=3"));
}

TEST(ODBCConnection, FailsAtOnceOnAClosedPort) {
  // A port that nothing listens on: bound, then closed again.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the zeroed address is 0, so the system chooses a free one and getsockname tells
  // which.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  ::close(fd);
  try {
    CreateSQLConnection(
        QStringLiteral("DriverID=MSSQL;Server=127.0.0.1;Port=%1;Database=library;User_name=sa;"
                       "Password=secret;LoginTimeout=5")
            .arg(port));
    ADD_FAILURE() << "connected to a closed port";
  } catch (const ESQLError& error) {
    EXPECT_FALSE(error.Message().trimmed().isEmpty());
    EXPECT_FALSE(error.State().isEmpty()) << error.what();
    // "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"
    EXPECT_TRUE(error.Message().contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << error.what();
  }
}
