/*
 * Answers requests from a table that the test fills through Answer, AnswerFromFixture and Fail; a
 * later entry for the same method and path replaces the earlier one. DoProcessRequest records the
 * request, looks up its entry, runs the BeforeAnswer hook and then returns the storage or throws.
 * One mutex guards the table and the records, so a test can use them while another thread makes
 * requests.
 */
#include "support/TFakeDBBackend.h"

#include "support/TestFolders.h"

#include "DB/EDBBackendException.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TPersistentStorage.h"

#include <QFile>

#include <utility>

const TInstanceObjectClass& TFakeDBBackend::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TFakeDBBackend, TBaseDBBackend>(QStringLiteral("TFakeDBBackend"), {});
  return info;
}

TFakeDBBackend::TFakeDBBackend(const Ref<IInstanceData>& iInstance) : TBaseDBBackend(iInstance, {}) {
  LoadPermissions();
}

void TFakeDBBackend::Answer(const QString& iMethod, const QString& iPath, const QString& iJSON) {
  const std::lock_guard lock(fMutex);
  fAnswers.insert(Key(iMethod, iPath), TAnswer{iJSON, 0, {}});
}

void TFakeDBBackend::AnswerFromFixture(const QString& iMethod, const QString& iPath, const QString& iFixture) {
  QFile file(FixturePath(QStringLiteral("db/") + iFixture));
  // Throws while the test is being set up, so that a wrong file name does not show up later as a
  // 404.
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("No fixture db/") + iFixture);
  Answer(iMethod, iPath, QString::fromUtf8(file.readAll()));
}

void TFakeDBBackend::Fail(const QString& iMethod, const QString& iPath, int iCode, const QString& iMessage) {
  const std::lock_guard lock(fMutex);
  // iCode must not be 0, which marks an entry as an answer and would drop the message.
  fAnswers.insert(Key(iMethod, iPath), TAnswer{{}, iCode, iMessage});
}

QStringList TFakeDBBackend::TakeRequests() {
  const std::lock_guard lock(fMutex);
  // Reads and empties under one lock, so no request is lost in between.
  return std::exchange(fRequests, {});
}

Ref<IDBPermissions> TFakeDBBackend::LastPermissions() {
  const std::lock_guard lock(fMutex);
  return fLastPermissions;
}

Ref<IPersistentStorage> TFakeDBBackend::DoProcessRequest(const TDBRequest& iRequest, const Ref<IProgressIndicator>&) {
  // The record and the lookup use the prepared request, not the one passed in.
  const TDBRequest request = PrepareServedRequest(iRequest);
  QString line = request.Method + u' ' + request.Document + u' ' + request.Station;
  QStringList parameters;
  for (int i = 0; i < request.Parameters->GetCount(); ++i) parameters.append(request.Parameters->GetItem(i));
  if (!parameters.isEmpty()) line += QStringLiteral(" [") + parameters.join(u'&') + u']';
  if (request.UploadDocument) line += u' ' + request.UploadDocument->AsJSon(false);
  TAnswer answer;
  bool found = false;
  {
    // The entry is copied out and the lock released before the hook runs, so the hook may call
    // Answer or TakeRequests without a deadlock. The request is already recorded then, and a
    // changed entry counts from the next request on.
    const std::lock_guard lock(fMutex);
    fRequests.append(line);
    fLastPermissions = request.Permissions;
    const auto it = fAnswers.constFind(Key(request.Method, request.Document));
    found = it != fAnswers.constEnd();
    if (found) answer = *it;
  }
  if (BeforeAnswer) BeforeAnswer();
  if (!found) throw EDBBackendException404(QStringLiteral("The requested resource was not found."));
  if (answer.Code != 0) throw EDBBackendException(answer.Code, {}, answer.Message);
  // An entry with empty text gives a null storage instead of going through the JSON parser.
  if (answer.JSON.isEmpty()) return MakeRef<TPersistentNull>();
  return JSONToPersistentStorage(answer.JSON);
}
