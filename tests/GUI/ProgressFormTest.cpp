/*
 * Checks the progress text as a pure function first, then the form that feeds it and the wrapper
 * that owns the form for a running operation. The form turns positions into a rate at each
 * RateTick, and the text follows from mode, position, maximum and rate. Releasing the wrapper
 * decides the window's fate: it closes with auto close or after a cancel, and otherwise stays
 * until the user closes it. A QPointer shows which of these happened.
 */
#include "GUI/ProgressRateText.h"
#include "GUI/TProgressForm.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

using TProgressFormGui = TInstanceTest;

TEST(ProgressRateTextTest, ByteCountsUseTheMaximumsUnitAndTheRateItsOwn) {
  const QString text = ProgressRateText(rmBytes, 0, 5000000, 2000000);
  // 5000000 / 1048576 gives 4.8 MB. The remaining time is 5000000 / 2000000 = 2.5 s, shown as 2,
  // while 1.5 s in the tick test below is also shown as 2: halves go to the even number.
  EXPECT_EQ(text, "0.0 of 4.8 MB, 1.9 MB/sec, 2 seconds remaining");
  EXPECT_EQ(ProgressRateText(rmBytes, 300, 900, 100), "300 of 900 bytes, 100 bytes/sec, 6 seconds remaining");
  EXPECT_EQ(ProgressRateText(rmBytes, 2048, 4096, 0), "2 of 4 kB, stalled");
  EXPECT_EQ(ProgressRateText(rmBytes, 4096, 4096, 50), "4 of 4 kB, finished");
}

TEST(ProgressRateTextTest, ModesAndRemainingTimes) {
  EXPECT_EQ(ProgressRateText(rmNone, 1, 10, 1), "");
  EXPECT_EQ(ProgressRateText(rmNormal, 1, 0, 1), "");
  // A negative rate means that nothing has been measured yet, unlike a rate of 0, which reads as
  // stalled.
  EXPECT_EQ(ProgressRateText(rmNormal, 10, 100, -1), "wait");
  EXPECT_EQ(ProgressRateText(rmNormal, 10, 100, 1), "00:01:30 remaining");
  EXPECT_EQ(ProgressRateText(rmPercent, 25, 200, 5), "12.5% done, 35 seconds remaining");
  EXPECT_EQ(ProgressRateText(rmNumber, 3000000000, 5000000000, 1000000000),
            "3000000000 of 5000000000, 2 seconds remaining");
}

TEST_F(TProgressFormGui, AMaximumBeyondThirtyTwoBitsIsScaledOntoTheBar) {
  CreateInstance();
  TProgressForm form(nullptr, fInstance);
  form.SetMax(3000000000);
  // 3000000000 exceeds the 2147483647 an int can hold, so maximum and position are both halved and
  // their ratio stays the same.
  EXPECT_EQ(form.ProgressBar().maximum(), 1500000000);
  form.SetPosition(3000000000);
  EXPECT_EQ(form.ProgressBar().value(), 1500000000);
}

TEST_F(TProgressFormGui, TheRateIsMeasuredPerTickAndStallsShow) {
  CreateInstance();
  TProgressForm form(nullptr, fInstance);
  form.SetMax(5000000);
  form.SetRateMode(rmBytes);
  EXPECT_EQ(form.RateText(), "0.0 of 4.8 MB, wait");
  form.SetPosition(2000000);
  // The rate is the distance covered since the previous tick: 2000000 here, then 0 at the next
  // tick because the position has not moved.
  form.RateTick();
  EXPECT_EQ(form.RateText(), "1.9 of 4.8 MB, 1.9 MB/sec, 2 seconds remaining");
  form.RateTick();
  EXPECT_EQ(form.RateText(), "1.9 of 4.8 MB, stalled");
}

TEST_F(TProgressFormGui, ItemLineAndMessagesAppearWhenFirstUsed) {
  CreateInstance();
  TProgressForm form(nullptr, fInstance);
  const int height = form.height();
  form.SetCurrentItem("first.mp3");
  // The item line adds 25 pixels once; later items replace its text without growing the form
  // again.
  EXPECT_EQ(form.height(), height + 25);
  form.SetCurrentItem("second.mp3");
  EXPECT_EQ(form.height(), height + 25);
  EXPECT_EQ(form.CurrentItemText(), "second.mp3");
  form.AddMessage("one");
  form.AddMessage("two");
  EXPECT_EQ(form.height(), height + 25 + 124);
  EXPECT_EQ(form.Messages(), "one\ntwo");
}

TEST_F(TProgressFormGui, WithoutAutoCloseTheWindowStaysWithACloseButton) {
  CreateInstance();
  QPointer<TProgressForm> form;
  {
    const auto wrapper = MakeRef<TProgressFormWrapper>(fInstance, false, 10, "Check playlist for errors");
    form = &wrapper->Form();
    wrapper->StartProgress();
    wrapper->AddMessage("Error check completed, no errors found");
    EXPECT_EQ(form->windowTitle(), "Check playlist for errors");
  }
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->Abandoned());
  EXPECT_EQ(form->CancelButton().text(), "Close");
  form->CancelButton().click();
  // The click deletes the form later, through a posted event. No event loop runs here, so that
  // event has to be delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());

  {
    const auto wrapper = MakeRef<TProgressFormWrapper>(fInstance, true);
    form = &wrapper->Form();
  }
  EXPECT_TRUE(form.isNull());
}

TEST_F(TProgressFormGui, CancelIsRecordedForTheOperationToPoll) {
  CreateInstance();
  QPointer<TProgressForm> form;
  {
    const auto wrapper = MakeRef<TProgressFormWrapper>(fInstance, false);
    form = &wrapper->Form();
    EXPECT_FALSE(wrapper->WasCanceled());
    form->CancelButton().click();
    EXPECT_TRUE(wrapper->WasCanceled());
  }
  // A cancelled operation's window closes with it.
  EXPECT_TRUE(form.isNull());
}

TEST_F(TProgressFormGui, ASubIndicatorOpensBelowAndToTheRight) {
  CreateInstance();
  const auto wrapper = MakeRef<TProgressFormWrapper>(fInstance, false);
  wrapper->Form().move(100, 80);
  wrapper->StartProgress();
  const Ref<IProgressIndicator> sub = wrapper->CreateSubIndicator();
  auto& subForm = dynamic_cast<TProgressFormWrapper&>(*sub).Form();
  const QRect parent = wrapper->Form().frameGeometry();
  // The sub form starts 64 pixels to the right of the parent's frame and 8 below it, window title
  // included.
  EXPECT_EQ(subForm.pos(), QPoint(parent.left() + 64, parent.top() + parent.height() + 8));
  EXPECT_FALSE(subForm.isVisible());
  sub->StartProgress();
  EXPECT_TRUE(subForm.isVisible());
  // Without auto close the parent's form would outlive its wrapper; cancelling makes it close at
  // the end of the test.
  wrapper->Cancel();
}
