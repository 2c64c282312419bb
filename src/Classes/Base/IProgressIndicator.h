#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

#include <cstdint>

enum TProgressRateMode : int { rmNone, rmNormal, rmPercent, rmNumber, rmBytes };

enum TAbortRetryIgnore : int { ariAbort, ariRetry, ariIgnore };

// Progress of a long operation as its caller shows it. Operations get one always (a
// TDummyProgressIndicator when nobody watches), so they never check for none.
class IProgressIndicator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{57F0505E-81AE-44BA-ACAD-5AE34FD00E60}"_guid;

  virtual void StartProgress() = 0;
  virtual void StopProgress() = 0;
  virtual void SetRateMode(TProgressRateMode iMode) = 0;
  virtual void SetMax(std::int64_t iValue) = 0;
  virtual void SetPosition(std::int64_t iValue) = 0;
  virtual void StepIt() = 0;
  virtual void SetTitle(const QString& iText) = 0;
  virtual void SetCurrentItem(const QString& iText) = 0;
  virtual void AddMessage(const QString& iText) = 0;
  // Asks the watcher what to do about a failure.
  virtual TAbortRetryIgnore QueryAbortRetryIgnore(const QString& iMessage) = 0;
  // Asks the operation to stop; it polls WasCanceled.
  virtual void Cancel() = 0;
  virtual bool WasCanceled() = 0;
  // An indicator for a part of the operation.
  virtual Ref<IProgressIndicator> CreateSubIndicator() = 0;
};
