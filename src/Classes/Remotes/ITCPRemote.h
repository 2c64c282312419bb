#pragma once

#include "Classes/Instance/IRemote.h"

#include <QByteArray>
#include <QString>

// A remote that keeps a TCP connection to a peer while it runs.
class ITCPRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{C2E85B47-96A1-4F0D-8B3C-1D74E6A920F5}"_guid;

  // Host name or address of the peer; a running remote restarts and connects anew.
  virtual QString GetHost() = 0;
  virtual void SetHost(const QString& iValue) = 0;
  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
  // Writes the bytes unchanged; raises "Not connected" without a connection. Any thread.
  virtual void SendString(const QByteArray& iString) = 0;
  // Writes the text and CR LF as 7-bit ASCII ("?" for every other character); as SendString.
  virtual void WriteLine(const QString& iLine) = 0;
};
