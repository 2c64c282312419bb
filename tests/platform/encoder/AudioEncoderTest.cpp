#include "platform/encoder/TAudioEncoder.h"

#include "platform/audio/AudioLibrary.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A channel decoded far faster than real time into a program: what does not fit the ring is dropped
// and counted, never waited for. A program that reads goes on; one that stops reading is killed
// once its input has stalled, and the encoder ends as when a program dies, with its notification;
// stopping it never waits for the program.
TEST(AudioEncoder, AudioBeyondTheRingIsDroppedAndAProgramThatStopsReadingIsEnded) {
  struct TCase {
    const char* Command;
    bool Reads;
  };
  const TCase cases[] = {{"cat", true}, {"sleep 600", false}};
  ASSERT_TRUE(AudioInit());
  TAudioFixture fixture;
  fixture.Seconds = 30;
  const QString path = AudioFixturePath(fixture);
  ASSERT_FALSE(path.isEmpty());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    const TAudioHandle channel = AudioStreamCreateFile(path, asfDecode | asfFloat);
    ASSERT_NE(channel, 0u);
    std::atomic<int> ended{0};
    TAudioEncodeSetup setup;
    setup.Target = QString::fromLatin1(c.Command);
    setup.Notify = [&ended](int iStatus, const QString&) {
      if (iStatus == kEncodeNotifyEnded) ended.fetch_add(1);
    };
    TAudioEncodeError error;
    std::unique_ptr<TAudioEncoder> encoder = TAudioEncoder::Start(channel, setup, error);
    ASSERT_TRUE(encoder) << error.Text.toStdString();
    std::vector<float> block(2 * 44100);
    while (AudioChannelGetData(channel, block.data(), std::uint32_t(block.size() * sizeof(float))) > 0) {
    }
    EXPECT_GT(encoder->DroppedFrames(), 0u);
    EXPECT_LT(encoder->DroppedFrames(), std::uint64_t(30 * 44100));
    if (c.Reads) {
      encoder->WaitUntilWritten();
      EXPECT_TRUE(encoder->IsActive());
      EXPECT_EQ(ended.load(), 0);
    } else {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (encoder->IsActive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_FALSE(encoder->IsActive());
      EXPECT_EQ(ended.load(), 1);
    }
    encoder->Stop();
    AudioStreamFree(channel);
  }
}

// A program that ends by itself leaves the end of its error output in the notification of its end
// and in ErrorOutput: its last non-empty lines, bounded however much it wrote.
TEST(AudioEncoder, AProgramThatEndsSaysWhyInItsEndNotification) {
  struct TCase {
    const char* Command;
    QString Expected;  // contained in the message; empty: the message is empty
  };
  const TCase cases[] = {
      {"lame --foo - -", "lame: unrecognized option --foo"},
      {"sh -c \"echo one >&2; echo >&2; echo two >&2; echo three >&2; echo four >&2; exit 1\"", "two three four"},
      {"env LC_ALL=C dd if=/dev/zero of=/dev/stderr bs=1M count=16", "16+0 records out"},
      {"false", ""},
  };
  ASSERT_TRUE(AudioInit());
  TAudioFixture fixture;
  fixture.Seconds = 1;
  const QString path = AudioFixturePath(fixture);
  ASSERT_FALSE(path.isEmpty());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    const TAudioHandle channel = AudioStreamCreateFile(path, asfDecode | asfFloat);
    ASSERT_NE(channel, 0u);
    std::mutex mutex;
    std::condition_variable endedSignal;
    std::optional<QString> message;
    TAudioEncodeSetup setup;
    setup.Target = QString::fromLatin1(c.Command);
    // Nothing is fed: each program ends by itself.
    setup.Paused = true;
    setup.Notify = [&](int iStatus, const QString& iMessage) {
      if (iStatus != kEncodeNotifyEnded) return;
      std::lock_guard lock(mutex);
      message = iMessage;
      endedSignal.notify_all();
    };
    TAudioEncodeError error;
    std::unique_ptr<TAudioEncoder> encoder = TAudioEncoder::Start(channel, setup, error);
    ASSERT_TRUE(encoder) << error.Text.toStdString();
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(endedSignal.wait_for(lock, std::chrono::minutes(1), [&] { return message.has_value(); }));
    }
    if (c.Expected.isEmpty()) {
      EXPECT_EQ(*message, QString());
    } else {
      EXPECT_TRUE(message->contains(c.Expected)) << message->toStdString();
    }
    EXPECT_LE(message->size(), 300);
    EXPECT_EQ(encoder->ErrorOutput(), *message);
    encoder->Stop();
    AudioStreamFree(channel);
  }
}
