/*
 * Turns the GPO reports of the device into remote commands and sends text lines the other way. The
 * commands live in fEvents, which the configuration fills and GetEvent and SetEvent reach under
 * the object's guards. Activation copies them into fRunEvents under fRunMutex, and ProcessLine
 * reads only that copy, so an edited command takes effect with the next activation. Received bytes
 * pass from ProcessInBuffer, which cuts them into lines, to ProcessLine, which picks the commands
 * and posts them.
 */
#include "modules/Axia/TAxiaRemote.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int kAxiaPort = 93;
// A line longer than this is no line of the device: it is dropped, so that a peer that never sends
// LF cannot fill the memory.
constexpr qsizetype kMaxLineLength = 64 * 1024;

// iPin counts from 1 and is not checked here. The names are part of the configuration keys, so
// renaming one would orphan the stored commands.
const QString& PinName(int iPin) {
  static const QString names[AXIA_MAX_PIN] = {QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("PREV"),
                                              QStringLiteral("START"), QStringLiteral("STOP")};
  return names[iPin - 1];
}

// Anchored at the start only, so a CR or more text behind the letters does no harm. Fewer than
// five letters do not match.
const QRegularExpression& GPOReport() {
  static const QRegularExpression pattern(QStringLiteral("^GPO\\s+(\\d+)\\s+([hHlL]{%1})").arg(AXIA_MAX_PIN));
  return pattern;
}

}  // namespace

const TInstanceObjectClass& TAxiaRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAxiaRemote, TBaseTCPRemote>(
      QStringLiteral("TAxiaRemote"), {ClassIDAttribute(QStringLiteral("AxiaTCPClient")),
                                      ClassDescriptionAttribute(QStringLiteral("Axia GPIO TCP/IP Direct Interface"))});
  return info;
}

TAxiaRemote::TAxiaRemote(const Ref<IInstanceData>& iInstance) : TBaseTCPRemote(iInstance, kAxiaPort) {}

TAxiaRemote::~TAxiaRemote() {
  // Runs while this class's members and overrides still exist; from the base destructor a virtual
  // call would no longer reach them.
  ShutDown();
}

QString TAxiaRemote::EventKey(int iPort, int iPin, bool iState) {
  return FormatText(QStringLiteral("%s%d%s"),
                    {PinName(iPin), iPort, iState ? QStringLiteral("High") : QStringLiteral("Low")});
}

// Takes no lock: GetEvent and SetEvent hold their guard while they use the reference. Port 24, pin
// 5, low is fEvents[23][4][0].
QString& TAxiaRemote::Event(int iPort, int iPin, bool iState) {
  if (iPort < 1 || iPort > AXIA_MAX_PORT || iPin < 1 || iPin > AXIA_MAX_PIN)
    throw ERangeError(FormatText(Translate("Invalid port %d or pin %d"), {iPort, iPin}));
  return fEvents[std::size_t(iPort - 1)][std::size_t(iPin - 1)][iState ? 1 : 0];
}

QString TAxiaRemote::GetEvent(int iPort, int iPin, bool iState) {
  TReadGuard guard(*this);
  return Event(iPort, iPin, iState);
}

void TAxiaRemote::SetEvent(int iPort, int iPin, bool iState, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(Event(iPort, iPin, iState), kRestartChanged, iValue);
}

void TAxiaRemote::SendString(const QString& iData) {
  // The 8-bit text selects the base's overload; passing a QString on would call this method again.
  SendString(TextToAnsi(iData + QStringLiteral("\r\n")));
}

void TAxiaRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseTCPRemote::SaveToConfigValues(oValues);
  // Empty commands write no key, so at most 24 * 5 * 2 = 240 keys are stored.
  for (int port = 1; port <= AXIA_MAX_PORT; ++port)
    for (int pin = 1; pin <= AXIA_MAX_PIN; ++pin)
      for (const bool state : {true, false})
        if (const QString& command = Event(port, pin, state); !command.isEmpty())
          oValues->WriteString(EventKey(port, pin, state), command);
}

void TAxiaRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseTCPRemote::LoadFromConfigValues(iValues);
  // Assigns every slot, also those without a key, so none keeps the command of an earlier
  // configuration.
  for (int port = 1; port <= AXIA_MAX_PORT; ++port)
    for (int pin = 1; pin <= AXIA_MAX_PIN; ++pin)
      for (const bool state : {true, false})
        Event(port, pin, state) = iValues->ReadString(EventKey(port, pin, state));
}

void TAxiaRemote::DoActivate() {
  {
    // Copied before the base activates, so the table is current before activation can lead to a
    // report. The scope releases the mutex before the base call.
    std::lock_guard lock(fRunMutex);
    fRunEvents = fEvents;
  }
  TBaseTCPRemote::DoActivate();
}

void TAxiaRemote::AfterConnect() {
  TBaseTCPRemote::AfterConnect();
  SendString(QStringLiteral("LOGIN"));
  SendString(QStringLiteral("ADD GPO"));
}

void TAxiaRemote::ProcessInBuffer() {
  QByteArray& buffer = InBuffer();
  // Searches from the start each time, because the line just taken was removed. An unfinished line
  // stays in the buffer until its LF arrives.
  for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
    const QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    ProcessLine(line);
  }
  // Only the tail without LF is measured here, after the complete lines were taken out.
  if (buffer.size() > kMaxLineLength) buffer.clear();
}

void TAxiaRemote::ProcessLine(const QByteArray& iLine) {
  if (iLine.isEmpty()) return;
  const QRegularExpressionMatch report = GPOReport().match(AnsiToText(iLine));
  if (!report.hasMatch()) return;
  // A number too long for any port is out of range like any other: the line is skipped and the
  // lines behind it are read at once.
  bool isNumber = false;
  const int port = report.captured(1).toInt(&isNumber);
  if (!isNumber || port < 1 || port > AXIA_MAX_PORT) return;
  const QString letters = report.captured(2);
  QStringList commands;
  {
    // Capital letters mark the changed pins, small ones are passed over: "GPO 3 hLhhH" takes
    // fRunEvents[2][1][0] and fRunEvents[2][4][1].
    std::lock_guard lock(fRunMutex);
    for (int pin = 1; pin <= AXIA_MAX_PIN; ++pin) {
      const QChar letter = letters.at(pin - 1);
      if (letter == QLatin1Char('H') || letter == QLatin1Char('L'))
        commands.append(fRunEvents[std::size_t(port - 1)][std::size_t(pin - 1)][letter == QLatin1Char('H') ? 1 : 0]);
    }
  }
  // Posted in pin order after the mutex is released, so it is not held during the calls.
  for (const QString& command : commands) PostRemoteCommand(command);
}
