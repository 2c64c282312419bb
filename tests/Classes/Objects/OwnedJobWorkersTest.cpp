#include "support/TObjectModelTest.h"

#include "Classes/Base/Exception.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TOwnedJobWorkers.h"

#include <QString>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the jobs and steps of a test did, in order, and a gate a step can wait at.
struct TJournal {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<std::string> Events;
  std::vector<std::thread::id> StepThreads;
  bool GateOpen = false;

  void Note(const std::string& iEvent, bool iStep = false) {
    std::lock_guard lock(Mutex);
    Events.push_back(iEvent);
    if (iStep) StepThreads.push_back(std::this_thread::get_id());
    Changed.notify_all();
  }
  void WaitForEvents(std::size_t iCount) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return Events.size() >= iCount; });
  }
  void WaitAtGate() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [&] { return GateOpen; });
  }
  void OpenGate() {
    std::lock_guard lock(Mutex);
    GateOpen = true;
    Changed.notify_all();
  }
};

// A step that holds the pool's worker which runs steps until the gate opens.
TOwnedJobWorkers::TJob BlockingStepJob(TJournal& ioJournal) {
  return [&ioJournal] {
    TOwnedJobWorkers::Finish([&ioJournal] {
      ioJournal.Note("blocking step", true);
      ioJournal.WaitAtGate();
    });
  };
}

// A pool lives to the end of the process, as the program's do: kept where the leak checker finds it.
TOwnedJobWorkers& NewPool(int iWorkerCount, TOwnedJobWorkers::TFinishing iFinishing) {
  static auto* const pools = new std::vector<TOwnedJobWorkers*>();  // never destroyed, like the pools
  pools->push_back(new TOwnedJobWorkers(QStringLiteral("Test"), tpNormal, iWorkerCount, iFinishing));
  return *pools->back();
}

const char kOwner = 'a';
const char kOtherOwner = 'b';

}  // namespace

class OwnedJobWorkers : public TObjectModelTest {};

TEST_F(OwnedJobWorkers, AStepRunsAtOnceOrAfterItsJobAsThePoolSays) {
  struct TCase {
    TOwnedJobWorkers::TFinishing Finishing;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {TOwnedJobWorkers::TFinishing::AtOnce, {"job begins", "step", "job ends"}},
      {TOwnedJobWorkers::TFinishing::Batched, {"job begins", "job ends", "step"}},
  };
  for (const TCase& test : cases) {
    TOwnedJobWorkers* const pool = &NewPool(1, test.Finishing);
    TJournal journal;
    pool->Post(&kOwner, [&journal] {
      journal.Note("job begins");
      TOwnedJobWorkers::Finish([&journal] { journal.Note("step"); });
      journal.Note("job ends");
    });
    // The step counts as outstanding work until it has run.
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(journal.Events, test.Expected);
  }
  // Outside a pool's job nothing waits.
  bool ran = false;
  TOwnedJobWorkers::Finish([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(OwnedJobWorkers, StepsLeftWhileStepsRunFollowInOneBatchInTheirOrder) {
  TOwnedJobWorkers* const pool = &NewPool(2, TOwnedJobWorkers::TFinishing::Batched);
  TJournal journal;
  pool->Post(&kOwner, BlockingStepJob(journal));
  journal.WaitForEvents(1);
  // The other worker goes on with their jobs while the steps wait for the one that runs them.
  for (int i = 1; i <= 4; ++i)
    pool->Post(&kOwner, [&journal, i] {
      TOwnedJobWorkers::Finish([&journal, i] {
        journal.Note("step " + std::to_string(i), true);
        // A step that raises ends quietly; the next ones run.
        if (i == 2) throw Exception(QStringLiteral("step 2 fails"));
      });
      journal.Note("job " + std::to_string(i));
    });
  journal.WaitForEvents(5);
  journal.OpenGate();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(journal.Events.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(journal.Events.begin() + 5, journal.Events.end()),
            (std::vector<std::string>{"step 1", "step 2", "step 3", "step 4"}));
  for (const std::thread::id thread : journal.StepThreads) EXPECT_EQ(thread, journal.StepThreads.front());
}

TEST_F(OwnedJobWorkers, CancelDropsTheOwnersWaitingSteps) {
  TOwnedJobWorkers* const pool = &NewPool(2, TOwnedJobWorkers::TFinishing::Batched);
  TJournal journal;
  pool->Post(&kOtherOwner, BlockingStepJob(journal));
  journal.WaitForEvents(1);
  const auto held = std::make_shared<int>(0);
  pool->Post(&kOwner, [&journal, held] {
    TOwnedJobWorkers::Finish([&journal, held] { journal.Note("dropped step ran"); });
    journal.Note("job");
  });
  journal.WaitForEvents(2);
  pool->CancelFor(&kOwner);
  // What the dropped step held is let go by the cancel, before its owner goes.
  EXPECT_EQ(held.use_count(), 1);
  journal.OpenGate();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(journal.Events, (std::vector<std::string>{"blocking step", "job"}));
}
