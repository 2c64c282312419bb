#pragma once

#include "Classes/Net/TNetSettings.h"

#include <QString>

// FTP client for downloads of audio files: binary transfers in passive mode. The time-out bounds
// the connection set-up and every wait for data. Credentials never reach errors.
class TIdFTPEx {
public:
  explicit TIdFTPEx(int iTimeout = TNetSettings::kDefaultReadTimeout) : fTimeout(iTimeout) {}

  QString Host;
  int Port = 21;
  QString Username;
  QString Password;

  // Downloads iRemoteFile (a path as the server names it) into iLocalFile, from the start. The
  // local file is replaced only when the whole file arrived; a failure leaves it as it was.
  // Throws ENetError.
  void Get(const QString& iRemoteFile, const QString& iLocalFile);

private:
  int fTimeout;
};

// The port of a text: 21 when it is not a number; ENetError when it is outside 0 ... 65535.
int FTPPortNumber(const QString& iPort);

// One-call download with a 10000 ms time-out: port 21 when iPort is not a number, user "anonymous"
// when iUser is empty, password "guestuser@visitorxx" when iPassword is empty. Throws ENetError.
void FTPDownloadFile(const QString& iHost, const QString& iPort, const QString& iRemoteFile,
                     const QString& iLocalFile, const QString& iUser, const QString& iPassword);
