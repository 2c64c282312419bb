/*
 * Shows the progress of a long operation and lets the user stop it. The operation calls the
 * wrapper, which forwards to the window; the window stores the value, updates its display and then
 * handles waiting events, which is when clicks and timer ticks get through. Cancel only sets a
 * flag, which the operation has to poll through WasCanceled. Set the maximum before the position,
 * since positions are scaled by the factor worked out there.
 */
#include "GUI/TProgressForm.h"

#include "GUI/MessageDialogs.h"
#include "GUI/ProgressRateText.h"

#include "Classes/Base/Translate.h"
#include "Classes/Base/IInstanceData.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int kItemLineHeight = 25;
constexpr int kMessagesHeight = 124;
constexpr int kRateInterval = 1000;

// Event handlers run inside this call, so callers store their new state first; a timer tick
// handled here then sees current values.
void ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

}  // namespace

const TFormClass& TProgressForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TProgressForm, TBaseInstanceForm>(QStringLiteral("TProgressForm"), {});
  return info;
}

TProgressForm::TProgressForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {
  // Only the title is asked for, so the title bar has no close button and the user leaves through
  // Cancel or Escape.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setMinimumSize(400, 100);
  resize(461, 93);
  auto* layout = new QVBoxLayout(this);
  fMessages = new QPlainTextEdit(this);
  fMessages->setObjectName(QStringLiteral("memMessages"));
  fMessages->setReadOnly(true);
  fMessages->hide();
  layout->addWidget(fMessages, 1);
  fItem = new QLabel(this);
  fItem->setObjectName(QStringLiteral("pnlItem"));
  fItem->setFixedHeight(19);
  fItem->hide();
  layout->addWidget(fItem);
  fProgress = new QProgressBar(this);
  fProgress->setObjectName(QStringLiteral("pbProgress"));
  fProgress->setTextVisible(false);
  layout->addWidget(fProgress);
  fRate = new QLabel(this);
  fRate->setObjectName(QStringLiteral("pnlRate"));
  fRate->setFixedHeight(19);
  layout->addWidget(fRate);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  fCancel = new QPushButton(Translate("Cancel"), this);
  fCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(fCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
  buttons->addWidget(fCancel);
  layout->addLayout(buttons);
  fRateTimer = new QTimer(this);
  fRateTimer->setInterval(kRateInterval);
  connect(fRateTimer, &QTimer::timeout, this, [this] { RateTick(); });
  fRateTimer->start();
}

void TProgressForm::Abandon() {
  fAbandoned = true;
  fCancel->setText(Translate("Close"));
}

void TProgressForm::CancelClicked() {
  if (fAbandoned) {
    hide();
    // Deletion waits for the event loop because this can run inside the click signal of a button
    // the window owns.
    deleteLater();
    return;
  }
  fCanceled = true;
}

void TProgressForm::SetRateMode(TProgressRateMode iMode) {
  fRateMode = iMode;
  fCurrentRate = -1;
  UpdateRate();
}

// With 5,000,000,000 the factor is 5,000,000,000 / 2,147,483,647 + 1 = 3 and the bar runs to
// 1,666,666,666; positive values below 2,147,483,647 keep the factor 1. A value of 0 makes Qt show
// a busy bar.
void TProgressForm::SetMax(std::int64_t iValue) {
  // The bar counts in 32 bits: larger maxima are scaled down.
  fFactor = iValue / std::numeric_limits<std::int32_t>::max() + 1;
  fMax = iValue;
  fProgress->setMaximum(static_cast<int>(iValue / fFactor));
  UpdateRate();
  ProcessPendingEvents();
}

void TProgressForm::SetPosition(std::int64_t iValue) {
  fPosition = iValue;
  // Uses the factor of the maximum: with factor 3, position 3,000,000,000 puts the bar at
  // 1,000,000,000.
  const int bar = static_cast<int>(iValue / fFactor);
  // Stepping back and forth shows the new value at once instead of animating towards it.
  fProgress->setValue(bar);
  fProgress->setValue(bar - 1);
  fProgress->setValue(bar);
  UpdateRate();
}

void TProgressForm::SetCurrentItem(const QString& iText) {
  // isHidden tells of an explicit hide, not of a window that has yet to be shown, so the window
  // grows only for the first item.
  if (fItem->isHidden()) {
    fItem->show();
    resize(width(), height() + kItemLineHeight);
  }
  fItem->setText(iText);
  ProcessPendingEvents();
}

void TProgressForm::AddMessage(const QString& iText) {
  if (fMessages->isHidden()) {
    resize(width(), height() + kMessagesHeight);
    fMessages->show();
  }
  fMessages->appendPlainText(iText);
  fMessages->verticalScrollBar()->setValue(fMessages->verticalScrollBar()->maximum());
  ProcessPendingEvents();
}

void TProgressForm::RateTick() {
  // Steps since the last tick divided by the interval in seconds: going from 4000 to 6500 with
  // 1000 ms gives 2500 / 1.0 = 2500 per second.
  fCurrentRate = static_cast<std::int64_t>(
      std::nearbyint(static_cast<double>(fPosition - fLastTickPosition) / (fRateTimer->interval() / 1000.0)));
  fLastTickPosition = fPosition;
  UpdateRate();
}

void TProgressForm::UpdateRate() {
  fRate->setText(ProgressRateText(fRateMode, fPosition, fMax, fCurrentRate));
  ProcessPendingEvents();
}

QString TProgressForm::RateText() const {
  return fRate->text();
}
QString TProgressForm::CurrentItemText() const {
  return fItem->isHidden() ? QString() : fItem->text();
}
QString TProgressForm::Messages() const {
  return fMessages->toPlainText();
}

TProgressFormWrapper::TProgressFormWrapper(const Ref<IInstanceData>& iInstance, bool iAutoClose)
    : fInstance(iInstance), fForm(new TProgressForm(nullptr, iInstance)), fAutoClose(iAutoClose) {}

TProgressFormWrapper::TProgressFormWrapper(const Ref<IInstanceData>& iInstance, bool iAutoClose,
                                           std::int64_t iMax, const QString& iTitle)
    : TProgressFormWrapper(iInstance, iAutoClose) {
  SetTitle(iTitle);
  SetMax(iMax);
}

// fForm has no parent widget, so it must be freed here or told to free itself; after Abandon the
// wrapper no longer touches it.
TProgressFormWrapper::~TProgressFormWrapper() {
  if (fAutoClose || fForm->Canceled()) {
    delete fForm;
    return;
  }
  // The window stays for the user to read; Close frees it.
  fForm->Abandon();
}

void TProgressFormWrapper::StartProgress() {
  fForm->show();
}
// Empties the item line and leaves the window open; the destructor decides what becomes of it.
void TProgressFormWrapper::StopProgress() {
  fForm->SetCurrentItem({});
}
void TProgressFormWrapper::SetRateMode(TProgressRateMode iMode) {
  fForm->SetRateMode(iMode);
}
void TProgressFormWrapper::SetMax(std::int64_t iValue) {
  fForm->SetMax(iValue);
}
void TProgressFormWrapper::SetPosition(std::int64_t iValue) {
  fForm->SetPosition(iValue);
}
void TProgressFormWrapper::StepIt() {
  fForm->StepIt();
}

void TProgressFormWrapper::SetTitle(const QString& iText) {
  fForm->setWindowTitle(iText);
  ProcessPendingEvents();
}

void TProgressFormWrapper::SetCurrentItem(const QString& iText) {
  fForm->SetCurrentItem(iText);
}
void TProgressFormWrapper::AddMessage(const QString& iText) {
  fForm->AddMessage(iText);
}

TAbortRetryIgnore TProgressFormWrapper::QueryAbortRetryIgnore(const QString& iMessage) {
  return QueryAbortRetryIgnoreDialog(iMessage, {});
}

void TProgressFormWrapper::Cancel() {
  fForm->SetCanceled(true);
}
bool TProgressFormWrapper::WasCanceled() {
  return fForm->Canceled();
}

// The new window appears only with its own StartProgress and has its own cancel flag, so Cancel
// there does not set this one's. With this frame at left 100, top 200 and height 150 it is placed
// at 164, 358.
Ref<IProgressIndicator> TProgressFormWrapper::CreateSubIndicator() {
  const auto sub = MakeRef<TProgressFormWrapper>(fInstance, true);
  const QRect frame = fForm->frameGeometry();
  sub->Form().move(frame.left() + 64, frame.top() + frame.height() + 8);
  return sub;
}
