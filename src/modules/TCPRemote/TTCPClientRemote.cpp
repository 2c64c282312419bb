#include "modules/TCPRemote/TTCPClientRemote.h"

#include "modules/TCPRemote/TCPCommandLine.h"

#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

const TInstanceObjectClass& TTCPClientRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TTCPClientRemote, TBaseTCPRemote>(
      QStringLiteral("TTCPClientRemote"),
      {ClassIDAttribute(QStringLiteral("TCPClient")), ClassDescriptionAttribute(QStringLiteral("TCP/IP Client")),
       PersistentFieldsAttribute(
           {PersistentPassword(&TTCPClientRemote::fPassword, QStringLiteral("Password")),
            PersistentString(&TTCPClientRemote::fCommandPrefix, QStringLiteral("CommandPrefix")),
            PersistentOnOff(&TTCPClientRemote::fDummyMode, QStringLiteral("DummyMode"), false)})});
  return info;
}

TTCPClientRemote::TTCPClientRemote(const Ref<IInstanceData>& iInstance) : TBaseTCPRemote(iInstance, 9303) {
  ApplyFieldDefaults(ClassInfo());
}

TTCPClientRemote::~TTCPClientRemote() {
  ShutDown();
}

void TTCPClientRemote::DoActivate() {
  {
    std::lock_guard lock(fRunMutex);
    fRunPassword = fPassword;
    fRunCommandPrefix = fCommandPrefix;
    fRunDummyMode = fDummyMode;
  }
  TBaseTCPRemote::DoActivate();
}

void TTCPClientRemote::AfterConnect() {
  QString password;
  bool dummyMode = false;
  {
    std::lock_guard lock(fRunMutex);
    password = fRunPassword;
    dummyMode = fRunDummyMode;
  }
  if (password.isEmpty() || dummyMode) return;
  SendString((QStringLiteral("AUTH ") + password + QStringLiteral("\r\n")).toUtf8());
}

void TTCPClientRemote::ProcessInBuffer() {
  QByteArray& buffer = InBuffer();
  QString prefix;
  {
    std::lock_guard lock(fRunMutex);
    if (fRunDummyMode) {
      buffer.clear();
      return;
    }
    prefix = fRunCommandPrefix;
  }
  for (;;) {
    const qsizetype cr = buffer.indexOf('\r'), lf = buffer.indexOf('\n');
    if (cr < 0 && lf < 0) return;
    const qsizetype end = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
    const QString line = QString::fromLocal8Bit(buffer.left(end));
    buffer.remove(0, end + 1);
    PostRemoteCommand(CommandOfLine(line, prefix));
  }
}
