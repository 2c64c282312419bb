#include "modules/TCPRemote/TTCPClientRemote.h"

#include "modules/TCPRemote/TCPCommandLine.h"

#include "Classes/Objects/TAttribute.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

namespace {

// The longest line run as a command, as the program's own server takes it.
constexpr qsizetype kMaxLineLength = 16384;

}  // namespace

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
  // One pass over the buffer and one removal at the end: a flood of short lines costs no more
  // than their bytes.
  const char* const begin = buffer.constData();
  const char* const end = begin + buffer.size();
  const char* start = begin;
  for (;;) {
    const char* const lineEnd = std::find_if(start, end, [](char c) { return c == '\r' || c == '\n'; });
    if (lineEnd == end) break;
    if (!fSkippingLine && lineEnd - start <= kMaxLineLength)
      PostRemoteCommand(CommandOfLine(QString::fromLocal8Bit(start, lineEnd - start), prefix));
    fSkippingLine = false;
    start = lineEnd + 1;
  }
  buffer.remove(0, start - begin);
  // A line that never ends is no command: it is dropped up to its end, so that the memory stays
  // bounded and its tail does not run as a command of its own.
  if (buffer.size() > kMaxLineLength) {
    buffer.clear();
    fSkippingLine = true;
  }
}

void TTCPClientRemote::ConnectionRenewed() {
  TBaseTCPRemote::ConnectionRenewed();
  fSkippingLine = false;
}
