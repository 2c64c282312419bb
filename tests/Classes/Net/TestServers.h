#pragma once

#include "support/TestCertificates.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A loopback server run by a Python script of tests/fixtures/net, which prints "PORT <n> [<n>...]"
// once it listens. Killed when the object goes.
class TServerProcess {
public:
  // Starts the script; false (with a test failure) when it does not report its ports within a few
  // seconds.
  bool Start(const QString& iScript, const QStringList& iArguments);
  // As Start, the script getting a self-signed certificate and its key after iArguments, both made
  // fresh in iFolder (see MakeSelfSignedCertificate).
  bool StartWithCertificate(const QString& iScript, const QString& iFolder, const QStringList& iArguments);
  ~TServerProcess();

  int Port(int iIndex = 0) const { return fPorts.value(iIndex); }
  // "<scheme>://127.0.0.1:<port><path>"
  QString URL(const QString& iPath, const QString& iScheme = QStringLiteral("http")) const;

private:
  std::unique_ptr<QProcess> fProcess;
  QList<int> fPorts;
};
