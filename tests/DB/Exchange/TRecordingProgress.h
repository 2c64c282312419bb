#pragma once

#include "Classes/Base/TDummyProgressIndicator.h"

#include <QStringList>

// A progress indicator that remembers its maximum, steps and captions, and cancels itself after
// fCancelAfter steps (never when negative).
class TRecordingProgress : public TDummyProgressIndicator {
public:
  explicit TRecordingProgress(int iCancelAfter = -1) : fCancelAfter(iCancelAfter) {}

  void SetMax(std::int64_t iValue) override { Max = iValue; }
  void StepIt() override {
    if (++Steps == fCancelAfter) Cancel();
  }
  void SetCurrentItem(const QString& iText) override { Captions << iText; }
  void StartProgress() override { ++Starts; }
  void StopProgress() override { ++Stops; }

  std::int64_t Max = -1;
  int Steps = 0;
  int Starts = 0;
  int Stops = 0;
  QStringList Captions;

private:
  const int fCancelAfter;
};
