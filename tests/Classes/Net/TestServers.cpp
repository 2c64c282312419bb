#include "TestServers.h"

#include "support/TestFolders.h"
#include "support/TestProcesses.h"

#include <gtest/gtest.h>

bool TServerProcess::Start(const QString& iScript, const QStringList& iArguments) {
  // The Debian packages of the test servers install for the system interpreter, which need not be
  // the first python3 on the PATH.
  QByteArray output;
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    fProcess = std::make_unique<QProcess>();
    fProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithTheTest(*fProcess);
    fProcess->start(python, QStringList{QStringLiteral("-B"), FixturePath(QStringLiteral("net/") + iScript)} +
                                iArguments);
    output.clear();
    while (!output.contains('\n') && fProcess->waitForReadyRead(10000)) output += fProcess->readAll();
    if (output.startsWith("PORT ")) {
      for (const QByteArray& port : output.trimmed().mid(5).split(' ')) fPorts.append(port.toInt());
      return true;
    }
    fProcess->kill();
    fProcess->waitForFinished(5000);
  }
  ADD_FAILURE() << qPrintable(iScript) << " did not start: " << output.constData();
  return false;
}

TServerProcess::~TServerProcess() {
  if (fProcess && fProcess->state() != QProcess::NotRunning) {
    fProcess->kill();
    fProcess->waitForFinished(5000);
  }
}

QString TServerProcess::URL(const QString& iPath, const QString& iScheme) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(iScheme).arg(Port()).arg(iPath);
}

bool TServerProcess::StartWithCertificate(const QString& iScript, const QString& iFolder,
                                          const QStringList& iArguments) {
  QString certificate;
  QString key;
  return MakeSelfSignedCertificate(iFolder, certificate, key) &&
         Start(iScript, iArguments + QStringList{certificate, key});
}
