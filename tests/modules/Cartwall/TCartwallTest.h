#pragma once

#include "TPlayoutEngineTest.h"
#include "TTestCartwallControl.h"

#include "modules/Cartwall/TCartwallPageControl.h"
#include "Playlist/ICartPlayerControl.h"

#include <chrono>
#include <thread>

// A cartwall page on the test engine of a playout instance (see TPlayoutEngineTest); the test
// starts it when its set-up is done.
class TCartwallTest : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fPage = {};
    fEngine = {};
    TPlayoutEngineTest::TearDown();
  }
  void StartCartwall() {
    StartPlayout();
    fEngine = MakeRef<TTestCartwallControl>(Ref<IInstanceData>(fPlayout));
    fPage = MakeRef<TCartwallPageControl>(Ref<IInstanceData>(fPlayout), fEngine->Mutex(), fEngine.Get());
  }
  // The load runs on a thread of its own, off the test clock: waits for its end (loaded or failed).
  void WaitLoaded(const Ref<ICartPlayerControl>& iPlayer) {
    for (int i = 0; i < 6000 && iPlayer->GetState() == psLoading; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Idle();
  }

  Ref<TTestCartwallControl> fEngine;
  Ref<TCartwallPageControl> fPage;
};
