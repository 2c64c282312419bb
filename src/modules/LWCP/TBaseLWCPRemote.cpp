/*
 * Sends LWCP commands as lines and turns received bytes back into commands. ProcessInBuffer cuts
 * complete lines from the buffer, HandleLine announces, splits and parses each one, and
 * HandleCommand gets the result for a derived class to act on. An incomplete line stays in the
 * buffer until more bytes arrive.
 */
#include "modules/LWCP/TBaseLWCPRemote.h"

#include "modules/LWCP/LWCPMessages.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Logging/ILogger.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

const TInstanceObjectClass& TBaseLWCPRemote::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseLWCPRemote, TBaseTCPRemote>(QStringLiteral("TBaseLWCPRemote"), {});
  return info;
}

// iProperties goes out as it stands, so the caller must already have quoted its strings.
void TBaseLWCPRemote::SendCommand(const QString& iVerb, const QString& iObject, const QString& iProperties) {
  const QString line = iProperties.isEmpty() ? iVerb + QLatin1Char(' ') + iObject
                                             : iVerb + QLatin1Char(' ') + iObject + QLatin1Char(' ') + iProperties;
  SendMessageWithData(kLWCPSend, {line});
  SendString((line + QStringLiteral("\r\n")).toUtf8());
}

void TBaseLWCPRemote::HandleCommand(const QString&, const QString&, const TLWCPProperties&,
                                    const Ref<IPersistentObject>&) {}

void TBaseLWCPRemote::ProcessInBuffer() {
  TBaseTCPRemote::ProcessInBuffer();
  QByteArray& buffer = InBuffer();
  for (;;) {
    const qsizetype cr = buffer.indexOf('\r'), lf = buffer.indexOf('\n');
    if (cr < 0 && lf < 0) {
      // Only a buffer without a line end is measured: 65536 bytes may wait, 65537 are dropped.
      if (buffer.size() > kMaxLWCPLineLength) {
        buffer.clear();
        Log(lcWarning, Translate("LWCP: Line too long, dropped"));
      }
      return;
    }
    // The earlier of the two ends the line, or the only one present. "x", CR, LF, "y" gives x,
    // then an empty line for the LF, and leaves y waiting.
    const qsizetype end = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
    const QString line = AnsiToText(buffer.left(end));
    buffer.remove(0, end + 1);
    // The second byte of a CR LF pair ends an empty line.
    if (!line.isEmpty()) HandleLine(line);
  }
}

void TBaseLWCPRemote::HandleLine(const QString& iLine) {
  // Announced before any check, so that observers also see the lines dropped below.
  SendMessageWithData(kLWCPReceive, {iLine});
  // The blank after the object is required but the properties may be empty: "event obj a=1" gives
  // event, obj and "a=1", while "event obj" does not match.
  static const QRegularExpression kLineShape(QStringLiteral("^(\\S+)\\s+(\\S+)(\\s+(.*))$"));
  const QRegularExpressionMatch match = kLineShape.match(iLine);
  if (!match.hasMatch()) {
    Log(lcWarning, FormatText(Translate("LWCP: Unexpected input: %s"), {iLine}));
    return;
  }
  TLWCPProperties properties;
  Ref<IPersistentObject> object;
  try {
    properties = ParseProperties(match.captured(4));
    // A name given twice cannot become a JSON object: the line is as unreadable as a syntax error.
    object = PropertiesToPersistentObject(properties);
  } catch (const std::exception& error) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    Log(lcWarning, FormatText(Translate("LWCP: Parse error: %s"), {known ? known->Message() : QString::fromUtf8(error.what())}));
    return;
  }
  const QString verb = match.captured(1), objectName = match.captured(2);
  SendMessageWithData(kLWCPCommand, {verb, objectName, QVariant::fromValue(Ref<IPersistentStorage>(object))});
  // Outside the try, so an exception from a derived class is not logged as a parse error.
  HandleCommand(verb, objectName, properties, object);
}

void TBaseLWCPRemote::Log(TLogCategory iCategory, const QString& iText) {
  // Without a logger the text is dropped.
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}
