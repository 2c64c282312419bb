#pragma once

#include "platform/audio/AudioLibrary.h"
#include "support/AudioFixtures.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

// The program's own stream over a file's bytes whose reads wait while a gate is shut: a download
// that has not arrived yet, or a disk that does not answer. Opened with kGatedProcs; it must
// outlive the channels that read it.
struct TGatedStream {
  QByteArray Data;
  std::int64_t Position = 0;
  std::mutex Lock;
  std::condition_variable Opened;
  bool Shut = false;
  // While shut, reads from this thread still pass (ShutForOthers).
  std::thread::id Passes;

  // Data: a 32-bit float stereo WAV file at 44.1 kHz of iSeconds, 0.25 on both channels
  // throughout; false when the file cannot be made or read.
  bool LoadSteadyLevel(double iSeconds) {
    TAudioFixture level;
    level.Seconds = iSeconds;
    level.Source = QStringLiteral("aevalsrc=0.25|0.25:d=%1:s=%2");
    level.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
    QFile file(AudioFixturePath(level));
    if (!file.open(QIODevice::ReadOnly)) return false;
    Data = file.readAll();
    return true;
  }

  void SetShut(bool iShut) {
    {
      std::lock_guard guard(Lock);
      Shut = iShut;
      Passes = {};
    }
    Opened.notify_all();
  }
  // Shuts the gate for every thread but the calling one: a stream opened next reads its header on
  // the calling thread, while the decoder thread it starts finds the gate shut from its first read
  // on, however soon it runs.
  void ShutForOthers() {
    std::lock_guard guard(Lock);
    Shut = true;
    Passes = std::this_thread::get_id();
  }
};

inline const TAudioFileProcs kGatedProcs = {
    [](void*) {},
    [](void* iUser) -> std::uint64_t { return static_cast<TGatedStream*>(iUser)->Data.size(); },
    [](void* oBuffer, std::uint32_t iLength, void* iUser) -> std::uint32_t {
      auto* stream = static_cast<TGatedStream*>(iUser);
      std::unique_lock guard(stream->Lock);
      stream->Opened.wait(guard,
                          [&] { return !stream->Shut || stream->Passes == std::this_thread::get_id(); });
      // FFmpeg may seek beyond the end; reads there find nothing.
      const auto count = std::clamp<std::int64_t>(stream->Data.size() - stream->Position, 0,
                                                  static_cast<std::int64_t>(iLength));
      std::memcpy(oBuffer, stream->Data.constData() + stream->Position, static_cast<std::size_t>(count));
      stream->Position += count;
      return static_cast<std::uint32_t>(count);
    },
    [](std::uint64_t iOffset, void* iUser) {
      auto* stream = static_cast<TGatedStream*>(iUser);
      std::lock_guard guard(stream->Lock);
      stream->Position = static_cast<std::int64_t>(iOffset);
      return true;
    },
};
