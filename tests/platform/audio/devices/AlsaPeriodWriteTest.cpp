#include "platform/audio/devices/TAlsaPeriodWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

// How a device takes a period of 480 frames: the answers of its writes in turn (a positive
// answer is the most frames it takes in that write), the last one repeated.
struct TAlsaWriteCase {
  const char* Name;
  std::vector<long> Answers;
  // The errors WriteRest is expected to report before the period is written.
  int Errors;
};

constexpr int kAlsaTestPeriod = 480;

void PrintTo(const TAlsaWriteCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name;
}

class AlsaPeriodWrite : public ::testing::TestWithParam<TAlsaWriteCase> {};

// Every frame of the period reaches the device once and in order, however the writes come back:
// short, interrupted, or failing in the middle (an xrun, after which the stream recovers and
// writes the rest). A short write used to drop the rest of the period.
TEST_P(AlsaPeriodWrite, EveryFrameIsWrittenOnceInOrder) {
  const TAlsaWriteCase& writes = GetParam();
  std::vector<int> period(kAlsaTestPeriod);
  for (int i = 0; i < kAlsaTestPeriod; ++i) period[std::size_t(i)] = i;
  std::vector<int> device;
  std::size_t call = 0;
  const auto write = [&](int iFirst, int iCount) -> long {
    const long answer = writes.Answers[std::min(call++, writes.Answers.size() - 1)];
    if (answer <= 0) return answer;
    const int taken = std::min<int>(iCount, static_cast<int>(answer));
    device.insert(device.end(), period.begin() + iFirst, period.begin() + iFirst + taken);
    return taken;
  };
  TAlsaPeriodWrite pending;
  pending.Begin(kAlsaTestPeriod);
  int errors = 0;
  for (int attempt = 0; attempt < 100 && !pending.Done(); ++attempt)
    if (pending.WriteRest(write) < 0) ++errors;
  EXPECT_TRUE(pending.Done());
  EXPECT_EQ(errors, writes.Errors);
  EXPECT_EQ(device, period);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AlsaPeriodWrite,
    ::testing::Values(TAlsaWriteCase{"Whole", {kAlsaTestPeriod}, 0}, TAlsaWriteCase{"ShortWrites", {100, 7, 300, kAlsaTestPeriod}, 0},
                      TAlsaWriteCase{"Interrupted", {-EINTR, 200, -EINTR, kAlsaTestPeriod}, 0},
                      TAlsaWriteCase{"DeviceFullForAWhile", {120, 0, -EAGAIN, kAlsaTestPeriod}, 0},
                      TAlsaWriteCase{"XrunInTheMiddle", {240, -EPIPE, kAlsaTestPeriod}, 1},
                      TAlsaWriteCase{"SuspendedTwice", {-ESTRPIPE, 60, -ESTRPIPE, kAlsaTestPeriod}, 2}),
    [](const ::testing::TestParamInfo<TAlsaWriteCase>& iInfo) { return std::string(iInfo.param.Name); });
