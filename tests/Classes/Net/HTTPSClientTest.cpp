#include "Classes/Net/ENetError.h"
#include "Classes/Net/TIdHTTPEx.h"

#include "TestServers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

// An HTTPS server whose certificate is self-signed, made fresh for the suite.
class HTTPSIntegration : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    fFolder = new QTemporaryDir;
    fServer = new TServerProcess;
    fServer->StartWithCertificate(QStringLiteral("http_server.py"), fFolder->path(),
                                  {QStringLiteral("--tls")});
  }
  static void TearDownTestSuite() {
    delete fServer;
    delete fFolder;
  }
  void SetUp() override {
    ASSERT_NE(fServer->Port(), 0) << "no HTTPS test server: the test cannot run without it";
  }
  static QString URL(const QString& iPath) { return fServer->URL(iPath, QStringLiteral("https")); }

  static QTemporaryDir* fFolder;
  static TServerProcess* fServer;
};

QTemporaryDir* HTTPSIntegration::fFolder = nullptr;
TServerProcess* HTTPSIntegration::fServer = nullptr;

TEST_F(HTTPSIntegration, SelfSignedCertificateIsRefusedByDefault) {
  TNetSettings settings;
  try {
    TIdHTTPEx::GetSync(settings, URL(QStringLiteral("/bytes/10")));
    ADD_FAILURE() << "an unverifiable peer was accepted";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.CurlCode(), CURLE_PEER_FAILED_VERIFICATION) << qPrintable(e.Message());
  }
  TIdHTTPEx client;
  EXPECT_TRUE(client.VerifyPeer());
  EXPECT_THROW(client.Get(URL(QStringLiteral("/bytes/10"))), ENetError);
}

TEST_F(HTTPSIntegration, SelfSignedCertificateIsAcceptedWithVerificationOff) {
  TNetSettings settings;
  settings.VerifyPeer = false;
  TIdHTTPEx client(settings);
  EXPECT_EQ(client.Get(URL(QStringLiteral("/bytes/3"))), QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(client.ResponseCode(), 200);
}

}  // namespace
