#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One request of the tests' HTTP client (libcurl).
struct TTestHTTPRequest {
  QByteArray Method = "GET";
  QString URL;
  QList<QByteArray> Headers;
  // Sent when not null.
  QByteArray Body;
  // The CA file that HTTPS replies are verified against.
  QString CAFile;
  QByteArray UserAgent = "TrevalonTest/1.0";
};

// The final response.
struct TTestHTTPReply {
  long Status = 0;
  // Without its line end.
  QByteArray StatusLine;
  QList<QByteArray> HeaderLines;
  QByteArray Body;
  // The transfer's error when it failed (then Status is 0).
  QString Error;

  // The value of the first header of that name (letter case ignored); empty when missing.
  QByteArray Header(const QByteArray& iName) const;
};

// Performs the request (at most 30 s of real time); a transfer that fails gives status 0 and its
// error.
TTestHTTPReply PerformTestRequest(const TTestHTTPRequest& iRequest);

// Shorthands: "Authorization: Bearer <token>" and a form body.
QByteArray BearerHeader(const QString& iToken);
TTestHTTPRequest FormPost(const QString& iURL, const QByteArray& iForm);
