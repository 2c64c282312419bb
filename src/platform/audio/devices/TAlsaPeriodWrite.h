#pragma once

#include <cerrno>

// The part of a rendered period that the PCM has not taken yet. A blocking write can return short
// (a signal, an xrun in the middle of the period); the rest is written, in order, before the next
// period is rendered, also after the stream recovered from an error, so no rendered frame is
// dropped and none is written twice.
class TAlsaPeriodWrite {
public:
  // A newly rendered period of iFrames frames.
  void Begin(int iFrames) noexcept {
    fFrames = iFrames;
    fWritten = 0;
  }
  bool Done() const noexcept { return fWritten >= fFrames; }
  int WrittenFrames() const noexcept { return fWritten; }

  // Writes what is left through iWrite(first frame, frame count), which answers the frames taken
  // or a negative error (snd_pcm_writei). An interrupted write is repeated; 0 when all is written
  // or the device takes nothing now (the rest waits for the next call), else the error, with the
  // rest kept for after the recovery. // [audio thread]
  template <class TWrite>
  int WriteRest(TWrite&& iWrite) noexcept {
    while (fWritten < fFrames) {
      const long moved = iWrite(fWritten, fFrames - fWritten);
      if (moved == -EINTR) continue;
      if (moved == -EAGAIN || moved == 0) return 0;
      if (moved < 0) return static_cast<int>(moved);
      fWritten += static_cast<int>(moved);
    }
    return 0;
  }

private:
  int fFrames = 0;
  int fWritten = 0;
};
