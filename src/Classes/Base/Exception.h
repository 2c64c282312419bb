#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every exception the system raises. The message is English text that has passed through
// Translate(); what() gives it as UTF-8 for the standard library and debuggers.
class Exception : public std::exception {
public:
  explicit Exception(QString iMessage) : fMessage(std::move(iMessage)), fUtf8(fMessage.toUtf8()) {}
  const QString& Message() const noexcept { return fMessage; }
  const char* what() const noexcept override { return fUtf8.constData(); }

private:
  QString fMessage;
  QByteArray fUtf8;
};

// A failure whose text is meant for the user as it stands.
class EMessage : public Exception {
public:
  using Exception::Exception;
};
