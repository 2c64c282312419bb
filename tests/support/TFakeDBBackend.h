#pragma once

#include "DB/TBaseDBBackend.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <mutex>

// A serving back end for tests: answers come from a table (JSON text or a file of
// tests/fixtures/db, keyed by method and path), every request is recorded as one line
// "METHOD path station [parameters] [upload]". It applies what every serving back end applies (the
// API version, the effective rights); a request without answer fails with 404 "The requested
// resource was not found.".
class TFakeDBBackend : public TBaseDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TFakeDBBackend(const Ref<IInstanceData>& iInstance);

  // The answer to iMethod on iPath: a JSON text.
  void Answer(const QString& iMethod, const QString& iPath, const QString& iJSON);
  // The answer read from tests/fixtures/db/<iFixture>.
  void AnswerFromFixture(const QString& iMethod, const QString& iPath, const QString& iFixture);
  // The request fails with that code and message.
  void Fail(const QString& iMethod, const QString& iPath, int iCode, const QString& iMessage);
  // The recorded requests since the last call.
  QStringList TakeRequests();
  // The effective rights of the last request, as its handler saw them.
  Ref<IDBPermissions> LastPermissions();

  TDBBackendCapabilities Capabilities = TDBBackendCapabilities::AllValues();
  // Runs on the requesting thread before each request is answered (none: answered at once); set
  // it before the requests it is for are made.
  std::function<void()> BeforeAnswer;
  TDBBackendCapabilities GetCapabilities() override { return Capabilities; }

protected:
  Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest,
                                           const Ref<IProgressIndicator>& iProgressIndicator) override;

private:
  struct TAnswer {
    QString JSON;
    int Code = 0;
    QString Message;
  };
  static QString Key(const QString& iMethod, const QString& iPath) { return iMethod + u' ' + iPath; }

  std::mutex fMutex;
  QHash<QString, TAnswer> fAnswers;
  QStringList fRequests;
  Ref<IDBPermissions> fLastPermissions;
};
