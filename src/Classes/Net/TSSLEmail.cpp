#include "Classes/Net/TSSLEmail.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TCurlTransfer.h"
#include "Classes/Base/Translate.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace {

constexpr long kSMTPTimeout = 30000;  // milliseconds, for the connection and every wait for the server
constexpr qsizetype kSMTPBase64LineLength = 76;

// Header values come from users and scripts: a line break would start a header (or an SMTP
// command) of its own.
QString SMTPSingleLine(const QString& iText) {
  QString text = iText;
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

bool SMTPIsAscii(const QByteArray& iText) {
  return std::all_of(iText.begin(), iText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// RFC 2047 encoded word for text that is not plain ASCII.
QByteArray SMTPHeaderText(const QString& iText) {
  const QByteArray utf8 = SMTPSingleLine(iText).toUtf8();
  return SMTPIsAscii(utf8) ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QStringList SMTPAddresses(const QString& iList) {
  QStringList addresses;
  for (const QString& part : SMTPSingleLine(iList).split(QLatin1Char(',')))
    if (!part.trimmed().isEmpty()) addresses.append(part.trimmed());
  return addresses;
}

// The bare address of "Name <address>" or of an address alone, for the envelope.
QByteArray SMTPEnvelopeAddress(const QString& iAddress) {
  const qsizetype open = iAddress.lastIndexOf(QLatin1Char('<'));
  const qsizetype close = iAddress.lastIndexOf(QLatin1Char('>'));
  const QString bare = open >= 0 && close > open ? iAddress.mid(open + 1, close - open - 1) : iAddress;
  return "<" + bare.trimmed().toUtf8() + ">";
}

QByteArray SMTPPriorityHeader(TIdMessagePriority iPriority) {
  switch (iPriority) {
    case mpHighest:
      return "X-Priority: 1 (Highest)\r\n";
    case mpHigh:
      return "X-Priority: 2 (High)\r\n";
    case mpLow:
      return "X-Priority: 4 (Low)\r\n";
    case mpLowest:
      return "X-Priority: 5 (Lowest)\r\n";
    case mpNormal:
      break;
  }
  return {};
}

}  // namespace

TSSLEmail::TSSLEmail(const QString& ASMTPServer, int ASMTPPort, const QString& AUserName,
                     const QString& APassword)
    : edSMTPServer(ASMTPServer), edSMTPPort(ASMTPPort), edUserName(AUserName), edPassword(APassword) {}

QByteArray TSSLEmail::BuildMessage() const {
  const QByteArray sender = SMTPSingleLine(edSenderEmail).trimmed().toUtf8();
  QByteArray message;
  message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  message += "From: ";
  if (!edSenderName.isEmpty()) message += SMTPHeaderText(edSenderName) + " ";
  message += "<" + sender + ">\r\n";
  message += "Reply-To: " + sender + "\r\n";
  if (const QStringList to = SMTPAddresses(edToEmail); !to.isEmpty())
    message += "To: " + to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
  if (const QStringList cc = SMTPAddresses(edCCEmail); !cc.isEmpty())
    message += "Cc: " + cc.join(QStringLiteral(", ")).toUtf8() + "\r\n";
  message += "Subject: " + SMTPHeaderText(edSubject) + "\r\n";
  message += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@trevalon>\r\n";
  message += SMTPPriorityHeader(edPriority);
  message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n";

  QByteArray body = edBody.join(QStringLiteral("\r\n")).toUtf8();
  body.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
  const bool shortLines =
      std::ranges::all_of(body.split('\n'), [](const QByteArray& iLine) { return iLine.size() < 998; });
  if (SMTPIsAscii(body) && shortLines) {
    message += "Content-Transfer-Encoding: 7bit\r\n\r\n" + body;
  } else {
    message += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = body.toBase64();
    for (qsizetype start = 0; start < encoded.size(); start += kSMTPBase64LineLength)
      message += encoded.mid(start, kSMTPBase64LineLength) + "\r\n";
  }
  if (!message.endsWith("\r\n")) message += "\r\n";
  return message;
}

void TSSLEmail::SendEmail() const {
  const int port = CheckedPortNumber(edSMTPPort);
  TCurlTransfer transfer;
  const QByteArray scheme = edSSLConnection && !edRequireTLS ? "smtps" : "smtp";
  QByteArray url = scheme + "://" + QUrl::toPercentEncoding(edSMTPServer.trimmed(), ":[]");
  if (port > 0) url += ":" + QByteArray::number(port);
  transfer.SetOption(CURLOPT_URL, url);
  transfer.SetOption(CURLOPT_PROTOCOLS_STR, QByteArray("smtp,smtps"));
  if (edSSLConnection && edRequireTLS) transfer.SetOption(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  transfer.SetPeerVerification(edVerifyPeer);
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, kSMTPTimeout);
  transfer.SetReadTimeout(kSMTPTimeout);
  if (!edUserName.isEmpty() || !edPassword.isEmpty()) {
    transfer.SetOption(CURLOPT_USERNAME, edUserName.toUtf8());
    transfer.SetOption(CURLOPT_PASSWORD, edPassword.toUtf8());
    transfer.SetOption(CURLOPT_LOGIN_OPTIONS, QByteArray("AUTH=CRAM-MD5;AUTH=LOGIN;AUTH=PLAIN"));
  }

  transfer.SetOption(CURLOPT_MAIL_FROM, SMTPEnvelopeAddress(SMTPSingleLine(edSenderEmail)));
  QList<QByteArray> recipients;
  for (const QString* list : {&edToEmail, &edCCEmail, &edBCCEmail})
    for (const QString& address : SMTPAddresses(*list)) recipients.append(SMTPEnvelopeAddress(address));
  if (recipients.isEmpty()) throw ENetError(Translate("The e-mail has no recipient"));
  transfer.SetOption(CURLOPT_MAIL_RCPT, recipients);

  const QByteArray message = BuildMessage();
  qsizetype sent = 0;
  transfer.SetOption(CURLOPT_UPLOAD, 1L);
  transfer.SetSource([&message, &sent](char* oBuffer, qsizetype iCapacity) {
    const qsizetype count = std::min(iCapacity, message.size() - sent);
    std::memcpy(oBuffer, message.constData() + sent, static_cast<size_t>(count));
    sent += count;
    return count;
  });
  transfer.Perform();
}
