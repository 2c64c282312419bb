#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

enum TIdMessagePriority : int { mpHighest, mpHigh, mpNormal, mpLow, mpLowest };

// One plain-text e-mail (UTF-8) and the SMTP connection that sends it. Owned by its creator.
//
// Encryption: edSSLConnection off is plain SMTP; on with edRequireTLS is STARTTLS, required (the
// send fails when the server does not offer it); on without edRequireTLS is TLS from the first
// byte (SMTPS). TLS is 1.2 or newer and the server certificate is verified unless edVerifyPeer is
// off. With a user name or password the client authenticates with the first of CRAM-MD5, LOGIN
// and PLAIN that the server offers; without both it does not authenticate.
// The address texts may hold several addresses separated by commas.
class TSSLEmail {
public:
  TSSLEmail() = default;
  TSSLEmail(const QString& ASMTPServer, int ASMTPPort, const QString& AUserName, const QString& APassword);

  QString edSMTPServer;
  int edSMTPPort = 25;
  QString edUserName;
  QString edPassword;
  QString edSenderName;
  QString edSenderEmail;
  QString edToEmail;
  QString edCCEmail;
  QString edBCCEmail;
  QString edSubject;
  QStringList edBody;
  TIdMessagePriority edPriority = mpNormal;
  bool edSSLConnection = true;
  bool edRequireTLS = false;
  bool edVerifyPeer = true;

  // Connects (30 s time-out), sends and disconnects. Throws ENetError.
  void SendEmail() const;
  // The message as it goes over the wire (headers and body, CR LF line ends). Bcc is not in it.
  QByteArray BuildMessage() const;
};
