/*
 * Performs one HTTP request through libcurl and collects the answer in a plain struct.
 * PerformTestRequest turns the request's fields into options, and two sinks fill the reply while
 * the transfer runs. A transfer error ends up in the reply instead of leaving the function, so
 * tests can check it like any other result.
 */
#include "RESTTestClient.h"

#include "Classes/Base/Exception.h"
#include "Classes/Net/TCurlTransfer.h"

QByteArray TTestHTTPReply::Header(const QByteArray& iName) const {
  // Lines without a colon, or with nothing before it, are passed over.
  for (const QByteArray& line : HeaderLines) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare(iName, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

TTestHTTPReply PerformTestRequest(const TTestHTTPRequest& iRequest) {
  TTestHTTPReply reply;
  try {
    TCurlTransfer transfer;
    transfer.SetOption(CURLOPT_URL, iRequest.URL.toUtf8());
    transfer.SetOption(CURLOPT_CUSTOMREQUEST, iRequest.Method);
    // Without this, libcurl would wait for the body that a HEAD response announces but never
    // carries.
    if (iRequest.Method == "HEAD") transfer.SetOption(CURLOPT_NOBODY, 1L);
    transfer.SetOption(CURLOPT_USERAGENT, iRequest.UserAgent);
    transfer.SetOption(CURLOPT_TIMEOUT, 30L);
    if (!iRequest.Headers.isEmpty()) transfer.SetOption(CURLOPT_HTTPHEADER, iRequest.Headers);
    // A body that is empty but not null is still sent, with length 0.
    if (!iRequest.Body.isNull()) {
      // The size has to be set before the copy is made: libcurl would otherwise measure the body
      // up to its first zero byte.
      transfer.SetOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(iRequest.Body.size()));
      transfer.SetOption(CURLOPT_COPYPOSTFIELDS, iRequest.Body);
    }
    if (!iRequest.CAFile.isEmpty()) transfer.SetOption(CURLOPT_CAINFO, iRequest.CAFile.toUtf8());
    transfer.SetSink([&reply](const char* iData, qsizetype iSize) { reply.Body.append(iData, iSize); });
    transfer.SetHeaderSink([&reply](const QByteArray& iLine) {
      // A transfer can bring several responses, such as a 100 Continue before the real one; each
      // status line drops the headers gathered so far.
      if (iLine.startsWith("HTTP/")) {
        reply.StatusLine = iLine;
        reply.HeaderLines.clear();
      } else if (!iLine.isEmpty()) {
        reply.HeaderLines.append(iLine);
      }
    });
    transfer.Perform();
    reply.Status = transfer.ResponseCode();
  } catch (const Exception& error) {
    // Body bytes received before the failure remain in the reply.
    reply.Status = 0;
    reply.Error = error.Message();
  }
  return reply;
}

QByteArray BearerHeader(const QString& iToken) {
  return "Authorization: Bearer " + iToken.toUtf8();
}

TTestHTTPRequest FormPost(const QString& iURL, const QByteArray& iForm) {
  TTestHTTPRequest request;
  request.Method = "POST";
  request.URL = iURL;
  request.Headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.Body = iForm;
  return request;
}
