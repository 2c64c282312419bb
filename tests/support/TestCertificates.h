#pragma once

#include <QString>

// Writes a self-signed certificate for 127.0.0.1 and its key (PEM, made fresh by the openssl tool)
// into iFolder; false (with a test failure) when that fails.
bool MakeSelfSignedCertificate(const QString& iFolder, QString& oCertificate, QString& oKey);
