/*
 * Checks the rules that back ends share when they process a request: the version check, the
 * narrowing of rights, the form of errors and the lock that lets one request run at a time. Most
 * tests send requests to a fake that answers from a table and records what reached it, then
 * compare the record or the failure text. The last test uses a back end of its own that holds one
 * thread inside the handler while a second one arrives.
 */
#include "TDBTest.h"
#include "support/TFakeDBBackend.h"

#include "DB/EDBBackendException.h"
#include "DB/TDBPermissions.h"
#include "DB/TDisconnectedDBBackend.h"
#include "Classes/Base/TEvent.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

class DBBackend : public TDBTest {
protected:
  // The code and message of the request's failure, "(no failure)" when it succeeded.
  static QString FailureOf(IDBBackend& iBackend, const TDBRequest& iRequest) {
    // The back end's exception is caught ahead of the general one, since it carries a code and
    // content that the general handler would drop. A failure without a code therefore shows as its
    // bare message.
    try {
      iBackend.ProcessRequest(iRequest, {});
    } catch (const EDBBackendException& error) {
      return QString::number(error.Code()) + u' ' + error.Message() + QStringLiteral(" / ") + error.Content();
    } catch (const Exception& error) {
      return error.Message();
    }
    return QStringLiteral("(no failure)");
  }
  // Leaves the version at its default, which the serving back ends accept, and sets no rights,
  // parameters or upload.
  static TDBRequest Get(const QString& iPath) {
    TDBRequest request;
    request.Method = QStringLiteral("GET");
    request.Document = iPath;
    return request;
  }
};

// Empty content is replaced by the message, so a caller finds a text in either. The 404 class
// takes just a message, and an empty one becomes "Not found".
TEST_F(DBBackend, ExceptionsKeepTheirContentOrTakeTheMessage) {
  const EDBBackendException withContent(409, "{\"Version\":\"4\"}", "Conflict");
  EXPECT_EQ(withContent.Code(), 409);
  EXPECT_EQ(withContent.Message(), "Conflict");
  EXPECT_EQ(withContent.Content(), "{\"Version\":\"4\"}");
  const EDBBackendException withoutContent(404, {}, "Not found");
  EXPECT_EQ(withoutContent.Content(), "Not found");
  const EDBBackendException404 notFound({});
  EXPECT_EQ(notFound.Code(), 404);
  EXPECT_EQ(notFound.Message(), "Not found");
  EXPECT_EQ(notFound.Content(), "Not found");
  EXPECT_EQ(EDBBackendException404("Invalid item.").Content(), "Invalid item.");
}

TEST_F(DBBackend, ServingBackEndsAcceptOnlyVersionOne) {
  const Ref<TFakeDBBackend> backend = MakeRef<TFakeDBBackend>(Instance());
  backend->Answer("GET", "/config", R"({"WeekReference":"2024-01-01"})");
  TDBRequest request = Get("/config");
  request.APIVersion = 2;
  EXPECT_EQ(FailureOf(*backend, request),
            "400 Invalid API Version / Invalid API Version 2, supported by this server: 1 to 1");
  request.APIVersion = 0;
  EXPECT_EQ(FailureOf(*backend, request),
            "400 Invalid API Version / Invalid API Version 0, supported by this server: 1 to 1");
  // The refused requests are missing from the record: the version is checked before the handler is
  // reached.
  EXPECT_TRUE(backend->TakeRequests().isEmpty());
  request.APIVersion = 1;
  EXPECT_EQ(backend->ProcessRequest(request, {})->AsJSon(), R"({"WeekReference":"2024-01-01"})");
  // A path without an entry in the table fails with 404, here with content that differs from the
  // message.
  EXPECT_EQ(FailureOf(*backend, Get("/nowhere")), "404 Not found / The requested resource was not found.");
}

TEST_F(DBBackend, TheFakeRecordsEveryRequestAndAnswersFromItsTable) {
  const Ref<TFakeDBBackend> backend = MakeRef<TFakeDBBackend>(Instance());
  backend->AnswerFromFixture("GET", "/playlists/2024/05/01/10/0", "playlist-2024-05-01-10.json");
  backend->Fail("PUT", "/playlists/2024/05/01/10/0", 409, "Conflict");
  // The "5" comes from the fixture file; the "3" passed here turns up in the record below.
  EXPECT_EQ(backend->ProcessRequest2("GET", "/playlists/2024/05/01/10/0", "3")->AsObject()->FindString("Version", {}),
            "5");
  TDBRequest put;
  put.Method = "PUT";
  put.Document = "/playlists/2024/05/01/10/0";
  put.Parameters = MakeRef<TStringsAdapter>();
  put.Parameters->Add("force=false");
  put.Parameters->Add("add");
  put.UploadDocument = JSONToPersistentStorage(R"({"Items":[]})");
  EXPECT_EQ(FailureOf(*backend, put), "409 Conflict / Conflict");
  // A record holds method, path and the number, then the parameters joined by & in brackets and
  // the uploaded document. The PUT is listed although it failed, and shows 1 because the test gave
  // it no number.
  EXPECT_EQ(backend->TakeRequests(),
            (QStringList{"GET /playlists/2024/05/01/10/0 3", R"(PUT /playlists/2024/05/01/10/0 1 [force=false&add] {"Items":[]})"}));
}

// A request's rights narrow the back end's own; a request without rights works with the back end's.
TEST_F(DBBackend, TheEffectiveRightsAreTheIntersection) {
  const Ref<TFakeDBBackend> backend = MakeRef<TFakeDBBackend>(Instance());
  backend->Answer("GET", "/config", "{}");
  backend->ProcessRequest(Get("/config"), {});
  EXPECT_EQ(backend->LastPermissions()->GetUserLevel(), ulAdmin);
  TDBRequest request = Get("/config");
  request.Permissions = MakeRef<TDBPermissions>(Instance());
  request.Permissions->SetUserLevel(ulDJ);
  request.Permissions->SetStations("2");
  backend->ProcessRequest(request, {});
  EXPECT_EQ(backend->LastPermissions()->GetUserLevel(), ulDJ);
  // The back end's own station list is empty, which means no restriction; were it taken as "no
  // stations", the intersection with "2" would be empty too.
  EXPECT_EQ(backend->LastPermissions()->GetStations(), "2");
}

// Changing the object handed out must not change the back end's rights, so a second call still
// reports the original level and stations.
TEST_F(DBBackend, PermissionsHandedOutAreClones) {
  const Ref<TFakeDBBackend> backend = MakeRef<TFakeDBBackend>(Instance());
  const Ref<IDBPermissions> handedOut = backend->GetPermissions();
  handedOut->SetUserLevel(ulReadOnly);
  handedOut->SetStations("9");
  EXPECT_EQ(backend->GetPermissions()->GetUserLevel(), ulAdmin);
  EXPECT_EQ(backend->GetPermissions()->GetStations(), "");
}

TEST_F(DBBackend, TheDisconnectedBackEndRefusesEverything) {
  const Ref<IDBBackend> backend = MakeRef<TDisconnectedDBBackend>(Instance());
  // There is no code in front of the message, so this is a general exception and not a back end
  // one.
  EXPECT_EQ(FailureOf(*backend, Get("/config")), "Not connected.");
  EXPECT_FALSE(backend->IsConnectionAlive());
  EXPECT_TRUE(backend->GetCapabilities().IsEmpty());
  EXPECT_EQ(backend->GetPermissions()->GetUserLevel(), ulReadOnly);
  EXPECT_TRUE(backend->GetPermissions()->GetGeneralPermissions().IsEmpty());
}

namespace {

// A back end whose first request waits inside the handler until the test lets it go on.
class TGateBackend : public TBaseDBBackend {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TGateBackend, TBaseDBBackend>("TGateBackend", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TGateBackend(const Ref<IInstanceData>& iInstance) : TBaseDBBackend(iInstance, {}) {}
  TDBBackendCapabilities GetCapabilities() override { return {}; }
  // Counts the callers that reached the lock.
  void BeginUpdate() override {
    // Counted before the base class takes the lock. Counted afterwards, a waiting thread would
    // stay invisible and the test could not tell that it had arrived.
    ++Arrived;
    TBaseDBBackend::BeginUpdate();
  }

  std::atomic<int> Arrived{0};
  // Set by the handler once the first request is inside it; Gate goes the other way and is set by
  // the test to let that request go on.
  TEvent Entered;
  TEvent Gate;
  std::atomic<int> Running{0};
  std::atomic<int> MostRunning{0};
  std::atomic<int> Handled{0};

protected:
  Ref<IPersistentStorage> DoProcessRequest(const TDBRequest& iRequest, const Ref<IProgressIndicator>&) override {
    // The incremented value includes this call, so it is 1 as long as no other handler runs at the
    // same time.
    MostRunning = std::max(MostRunning.load(), ++Running);
    if (iRequest.Document == "/first") {
      Entered.SetEvent();
      Gate.WaitFor(kInfinite);
    }
    // Comes after the wait, so the count stays 0 while the first request is held.
    ++Handled;
    --Running;
    return JSONToPersistentStorage(QStringLiteral("\"%1\"").arg(iRequest.Document));
  }
};

}  // namespace

// The second thread's request is handled only after the first one's handler returned.
TEST_F(DBBackend, TwoThreadsRequestsRunInTurn) {
  const Ref<TGateBackend> backend = MakeRef<TGateBackend>(Instance());
  std::thread first([&] { backend->ProcessRequest2("GET", "/first", "1"); });
  // The second thread may start only when the first is inside the handler; otherwise it could get
  // the lock first and finish without waiting.
  ASSERT_TRUE(backend->Entered.WaitFor(kInfinite));
  std::atomic<bool> secondDone{false};
  std::thread second([&] {
    backend->ProcessRequest2("GET", "/second", "1");
    secondDone = true;
  });
  // Wait until the second request has reached the lock that the first one holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (backend->Arrived.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(backend->Arrived.load(), 2);
  // With both threads arrived and the gate still shut, neither request may have been handled.
  EXPECT_EQ(backend->Handled.load(), 0);
  EXPECT_FALSE(secondDone.load());
  // Must come before the joins: the first thread waits without a time limit, and the second waits
  // for the first.
  backend->Gate.SetEvent();
  first.join();
  second.join();
  EXPECT_EQ(backend->Handled.load(), 2);
  // A value of 2 would mean that both handlers had been inside at once.
  EXPECT_EQ(backend->MostRunning.load(), 1);
}
