/*
 * Cuts the received byte stream into lines at CR and posts each as a command, keeping an
 * unfinished rest for the next call.
 */
#include "modules/CoreRemote/TSerialRemote.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TSerialRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSerialRemote, TBaseComPortRemote>(
      QStringLiteral("TSerialRemote"),
      {ClassIDAttribute(QStringLiteral("Serial")), ClassDescriptionAttribute(QStringLiteral("Serial port"))});
  return info;
}

void TSerialRemote::DataReceived(const QByteArray& iData) {
  fBuffer.append(iData);
  // "A", CR, "B", CR, LF, "C" posts A and B and leaves C in the buffer. An empty line is handed on
  // too.
  for (qsizetype end = fBuffer.indexOf('\r'); end >= 0; end = fBuffer.indexOf('\r')) {
    const QByteArray line = fBuffer.left(end);
    fBuffer.remove(0, end + 1);
    if (fBuffer.startsWith('\n')) fBuffer.remove(0, 1);
    PostRemoteCommand(QString::fromLocal8Bit(line));
  }
}
