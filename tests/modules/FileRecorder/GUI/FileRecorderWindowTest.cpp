#include "ModalAnswer.h"
#include "TFileRecorderGuiTest.h"

#include "modules/FileRecorder/GUI/TFileRecorderHelperWindowForm.h"
#include "modules/FileRecorder/GUI/TFileRecorderTaskConfigConfigForm.h"
#include "modules/FileRecorder/GUI/TFileRecorderTaskListTreeView.h"

#include "Classes/Base/Levels.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TimeText.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using TView = TFileRecorderTaskListTreeView;

class FileRecorderWindowGui : public TFileRecorderGuiTest {
protected:
  static QString Cell(const TView& iView, int iRow, int iColumn) {
    return iView.model()->index(iRow, iColumn).data().toString();
  }
  // Paints the view once and measures the bar in the row's level cell.
  static int BarWidth(TView& iView, int iRow) {
    const QImage image = iView.viewport()->grab().toImage();
    const QRect cell = iView.visualRect(iView.model()->index(iRow, TView::kLevelColumn));
    int width = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
      if ((image.pixel(x, cell.center().y()) & 0xFFFFFF) == (TView::kLevelColor & 0xFFFFFF)) ++width;
    return width;
  }
  static std::vector<QString> IDs(const TView& iView) {
    std::vector<QString> ids;
    for (int row = 0; row < iView.model()->rowCount(); ++row) ids.push_back(Cell(iView, row, TView::kIDColumn));
    return ids;
  }
};

// The newest task shows on top; the duration runs with the recording and names the limit when
// there is one; the level bar shows the tone's -6 dB on the fader scale and, once the tone ends,
// falls by 0.6667 dB a paint.
TEST_F(FileRecorderWindowGui, TheListShowsTheNewestFirstWithDurationAndLevel) {
  TView view(nullptr, Instance());
  view.resize(1400, 300);
  // A wide cell, so that a step of the fall is several pixels: 400 inside the margins.
  view.header()->resizeSection(TView::kLevelColumn, 406);
  view.SetList(fTasks);
  PlayTone(10);
  Start(Config(TempPath("first.wav"), "first"));
  Record(1);
  const Ref<IFileRecorderTaskConfig> limited = Config(TempPath("second.wav"), "second");
  limited->SetDuration(60);
  Start(limited);
  Record(5);
  Play(50);
  ASSERT_TRUE(WaitUntil([&] { return view.model()->rowCount() == 2; }));
  EXPECT_EQ(IDs(view), (std::vector<QString>{"second", "first"}));
  EXPECT_EQ(Cell(view, 0, TView::kStateColumn), "Recording");
  EXPECT_EQ(Cell(view, 0, TView::kDurationColumn), "00:00:05 / 00:01:00");
  EXPECT_EQ(Cell(view, 1, TView::kDurationColumn), "00:00:06");
  EXPECT_EQ(Cell(view, 0, TView::kFilenameColumn), TempPath("second.wav"));
  EXPECT_FALSE(view.model()->index(0, TView::kStateColumn).data(Qt::DecorationRole).isNull());

  const auto expected = [](double iDecibel) { return 400.0 * DecibelToFaderPosition(0, iDecibel); };
  const double tone = 20 * std::log10(0.5);
  EXPECT_NEAR(BarWidth(view, 0), expected(tone), 2);
  StopTone();
  Play(500);
  for (const int paint : {1, 2, 3})
    EXPECT_NEAR(BarWidth(view, 0), expected(tone - paint * TView::kLevelFallPerPaint), 1.5) << paint;

  fTasks->StopByRecordingID("first");
  ASSERT_TRUE(WaitUntil([&] { return Cell(view, 1, TView::kStateColumn) == "Finished"; }));
  EXPECT_EQ(BarWidth(view, 1), 0);
}

// "Show output file" needs a focused row; without the file manager's D-Bus service it opens the
// file's folder with the desktop's opener.
TEST_F(FileRecorderWindowGui, ShowOutputFileOpensTheFolderWithoutAFileManagerService) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(TempPath("no-bus")));
  const QString opened = TempPath("opened.txt");
  const QString opener = TempPath("opener.sh");
  {
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > \"%1.part\" && mv \"%1.part\" \"%1\"\n").arg(opened).toUtf8());
  }
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetShellOpener(opener);
  TView view(nullptr, Instance());
  view.SetList(fTasks);
  Start(Config(TempPath("shown/rec.wav")));
  ASSERT_TRUE(WaitUntil([&] { return view.model()->rowCount() == 1; }));
  view.PopupMenuPopup();
  EXPECT_EQ(view.PopupMenu().actions().value(0), view.ShowOutputFileAction());
  EXPECT_FALSE(view.ShowOutputFileAction()->isEnabled());
  view.setCurrentIndex(view.model()->index(0, 0));
  view.PopupMenuPopup();
  ASSERT_TRUE(view.ShowOutputFileAction()->isEnabled());
  view.ShowOutputFileAction()->trigger();
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(opened); }));
  QFile result(opened);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(result.readAll()).trimmed(), TempPath("shown"));
  SetShellOpener({});
}

// "Add" starts a task from its dialog; "Stop" asks first and keeps the task on No; "Clean Up"
// leaves the recording ones in their order.
TEST_F(FileRecorderWindowGui, TheHelperWindowAddsStopsAndCleansUp) {
  TFileRecorderHelperWindowForm window(nullptr, Instance());
  EXPECT_EQ(window.windowTitle(), "File Recorder");
  EXPECT_FALSE(window.acStop->isEnabled());
  PlayTone(5);
  for (const char* name : {"a", "b", "c"}) {
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TFileRecorderTaskConfigConfigForm*>(iDialog);
      ASSERT_TRUE(form);
      form->cbInputNumber->setCurrentIndex(0);
      form->edFilename->setText(TempPath(QStringLiteral("added/%1.wav").arg(name)));
      form->edRecordingID->setText(name);
      form->btnOk->click();
    });
    window.acAdd->trigger();
    Record(1);
  }
  ASSERT_EQ(fTasks->GetCount(), 3);
  EXPECT_EQ(fTasks->GetItem(0)->GetState(), tsRecording);
  TView& view = *window.lvTasks;
  ASSERT_TRUE(WaitUntil([&] { return view.model()->rowCount() == 3; }));
  EXPECT_EQ(Cell(view, 2, TView::kStateColumn), "Recording");

  // The middle task ("b"): No keeps it recording, Yes finishes it.
  view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(window.acStop->isEnabled());
  QString question;
  AnswerNextModal([&](QWidget* iDialog) {
    question = DialogText(iDialog);
    ClickButton(iDialog, "No");
  });
  window.acStop->trigger();
  EXPECT_TRUE(question.contains("Stop selected recordings?")) << qPrintable(question);
  const Ref<IFileRecorderTask> b = fTasks->GetItem(1);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(b->GetState(), tsRecording);
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  window.acStop->trigger();
  ASSERT_TRUE(WaitUntil([&] { return b->GetState() == tsFinished; }));
  ASSERT_TRUE(WaitUntil([&] { return Cell(view, 1, TView::kStateColumn) == "Finished"; }));

  window.acCleanUp->trigger();
  ASSERT_EQ(fTasks->GetCount(), 2);
  EXPECT_EQ(fTasks->GetItem(0)->GetConfig()->GetRecordingID(), "a");
  EXPECT_EQ(fTasks->GetItem(1)->GetConfig()->GetRecordingID(), "c");
  ASSERT_TRUE(WaitUntil([&] { return view.model()->rowCount() == 2; }));
}

// A copy that cannot be written yet (a pipe nobody reads) does not hold the task: it is finished
// and the list repaints while the copy waits; once the pipe is read the copy is logged.
TEST_F(FileRecorderWindowGui, TheListRepaintsWhileACopyWaits) {
  const QString pipe = TempPath("pipe.wav");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  TFileRecorderHelperWindowForm window(nullptr, Instance());
  const Ref<IFileRecorderTaskConfig> config = Config(TempPath("piped.wav"));
  config->SetCopyFilename(pipe);
  const Ref<IFileRecorderTask> task = Start(config);
  PlayTone(2);
  Record(1);
  TView& view = *window.lvTasks;
  ASSERT_TRUE(WaitUntil([&] { return view.model()->rowCount() == 1; }));
  view.selectAll();
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  window.acStop->trigger();
  ASSERT_TRUE(WaitUntil([&] { return task->GetState() == tsFinished; }));
  // Painting reads the task's duration and levels under its lock.
  view.viewport()->grab();
  ASSERT_TRUE(WaitUntil([&] { return Cell(view, 0, TView::kStateColumn) == "Finished"; }));
  const QString copied = "Info:File Recorder: Copied " + task->GetFilename() + " to " + pipe;
  EXPECT_FALSE(LogLines().contains(copied));

  QFile reader(pipe);
  ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
  QFile recording(task->GetFilename());
  ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
  EXPECT_EQ(reader.readAll(), recording.readAll());
  ASSERT_TRUE(WaitUntil([&] { return LogLines().contains(copied); })) << qPrintable(LogLines().join('\n'));
}
