#pragma once

#include "Classes/Instance/IRemote.h"

#include <QByteArray>
#include <QString>

// The TCP remote control server: runs the lines its clients send and writes to them on request.
class ITCPServerRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{7419258B-3481-476C-8D8A-46157498F73F}"_guid;

  // Writes the bytes unchanged to every connected client that may give commands (all of them
  // when no password is set). Any thread.
  virtual void SendString(const QByteArray& iString) = 0;
  // Writes the text and CR LF as 7-bit ASCII ("?" for every other character), as SendString.
  virtual void WriteLine(const QString& iLine) = 0;
};
