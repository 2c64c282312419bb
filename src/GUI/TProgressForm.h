#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TInterfacedObject.h"

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The window of a long operation: title, current item, a progress bar, the rate and remaining time,
// messages, and Cancel. The operation runs on the main thread; each update lets the window repaint
// and react to Cancel by processing pending events.
class TProgressForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TProgressForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool Canceled() const { return fCanceled; }
  void SetCanceled(bool iValue) { fCanceled = iValue; }
  bool Abandoned() const { return fAbandoned; }
  // The operation has ended while the window stays: Cancel becomes Close, which frees the window.
  void Abandon();

  void SetRateMode(TProgressRateMode iMode);
  void SetMax(std::int64_t iValue);
  void SetPosition(std::int64_t iValue);
  void StepIt() { SetPosition(fPosition + 1); }
  std::int64_t Position() const { return fPosition; }
  void SetCurrentItem(const QString& iText);
  void AddMessage(const QString& iText);
  // Measures the rate since the last tick (every timer interval).
  void RateTick();

  QProgressBar& ProgressBar() const { return *fProgress; }
  QString RateText() const;
  QString CurrentItemText() const;
  QString Messages() const;
  QPushButton& CancelButton() const { return *fCancel; }

protected:
  // Escape acts as the Cancel (or Close) button.
  void reject() override { CancelClicked(); }

private:
  void UpdateRate();
  void CancelClicked();

  bool fCanceled = false;
  bool fAbandoned = false;
  TProgressRateMode fRateMode = rmNone;
  std::int64_t fFactor = 1;
  std::int64_t fMax = 0;
  std::int64_t fPosition = 0;
  std::int64_t fLastTickPosition = 0;
  std::int64_t fCurrentRate = -1;

  QPlainTextEdit* fMessages;
  QLabel* fItem;
  QProgressBar* fProgress;
  QLabel* fRate;
  QPushButton* fCancel;
  QTimer* fRateTimer;
};

// The GUI's progress indicator: owns a progress window, shown when the operation starts. When the
// last reference goes, the window closes with auto-close or after Cancel; otherwise it stays with
// its final state and messages until the user presses Close.
class TProgressFormWrapper : public TInterfacedObject, public IProgressIndicator {
public:
  TProgressFormWrapper(const Ref<IInstanceData>& iInstance, bool iAutoClose);
  TProgressFormWrapper(const Ref<IInstanceData>& iInstance, bool iAutoClose, std::int64_t iMax,
                       const QString& iTitle);
  ~TProgressFormWrapper() override;

  void StartProgress() override;
  void StopProgress() override;
  void SetRateMode(TProgressRateMode iMode) override;
  void SetMax(std::int64_t iValue) override;
  void SetPosition(std::int64_t iValue) override;
  void StepIt() override;
  void SetTitle(const QString& iText) override;
  void SetCurrentItem(const QString& iText) override;
  void AddMessage(const QString& iText) override;
  TAbortRetryIgnore QueryAbortRetryIgnore(const QString& iMessage) override;
  void Cancel() override;
  bool WasCanceled() override;
  // A window for a part of the operation, placed below and to the right of this one; it closes by
  // itself.
  Ref<IProgressIndicator> CreateSubIndicator() override;

  TProgressForm& Form() const { return *fForm; }

private:
  const Ref<IInstanceData> fInstance;
  TProgressForm* fForm;
  const bool fAutoClose;
};
