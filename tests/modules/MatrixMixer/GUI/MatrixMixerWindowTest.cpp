/*
 * Drives the matrix mixer window inside the test process, with mouse events sent to the grid's
 * viewport, and compares three things: the module's mix points, the model's check states and the
 * painted pixels. A click reaches the module at once, while the grid learns of the change by
 * message, so check states are read after WaitUntil has delivered the queues. Rows and columns are
 * looked up by device ID, so a test does not depend on the order of the devices.
 */
#include "TMatrixMixerTest.h"

#include "modules/MatrixMixer/GUI/TMatrixMixerGUIModule.h"
#include "modules/MatrixMixer/GUI/TMatrixMixerGridModel.h"
#include "modules/MatrixMixer/GUI/TMatrixMixerMainForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

class MatrixMixerWindowGui : public TMatrixMixerTest {
protected:
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    // Names the TAudioEngineTest version directly, so modules that a class in between might add
    // are not included; the GUI module is added to that list.
    std::vector<const TInstanceObjectClass*> modules = TAudioEngineTest::InstanceModules();
    modules.push_back(&TMatrixMixerGUIModule::ClassInfo());
    return modules;
  }
  void SetUp() override {
    TMatrixMixerTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // form would be built on an unfinished instance.
    if (HasFatalFailure()) return;
    fForm = std::make_unique<TMatrixMixerMainForm>(nullptr, Ref<IInstanceData>(fInstance));
    fForm->resize(800, 600);
    // The grid has to be shown and laid out before cell rectangles and grabbed pictures mean
    // anything.
    fForm->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form works on the instance and goes before the base class takes that down.
    fForm.reset();
    TMatrixMixerTest::TearDown();
  }

  // Delivers the queues (the window's too) until iDone holds, or a minute has passed.
  bool WaitUntil(const std::function<bool()>& iDone) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
      // Queues that do not become idle end the wait as a failure, without using up the minute.
      if (!WaitUntilMessagesIdle()) return false;
      QApplication::processEvents();
      if (iDone()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      QThread::msleep(5);
    }
  }
  QTableView& Grid() { return *fForm->sgMatrix; }
  TMatrixMixerGridModel& Model() { return *fForm->fGrid; }
  // An unknown ID fails the test but still returns a valid row, so the calls that follow do not
  // work with an invalid index.
  int Row(const QString& iInput) {
    for (int row = 0; row < Model().rowCount(); ++row)
      if (Model().InputID(row) == iInput) return row;
    ADD_FAILURE() << "no row " << iInput.toStdString();
    return 0;
  }
  int Column(const QString& iOutput) {
    // Starts at 1 because column 0 holds the input names; the fallback is 1 for the same reason.
    for (int column = 1; column < Model().columnCount(); ++column)
      if (Model().OutputID(column) == iOutput) return column;
    ADD_FAILURE() << "no column " << iOutput.toStdString();
    return 1;
  }
  bool Checked(int iRow, int iColumn) {
    return Model().index(iRow, iColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  // Whether the cell as painted holds a dark pixel of the tick (the text colour, antialiased).
  bool TickShown(int iRow, int iColumn) {
    const QImage image = Grid().viewport()->grab().toImage();
    // Drawn in by two pixels on each side so that grid lines at the cell's edge are not taken for
    // the tick.
    const QRect cell = Grid().visualRect(Model().index(iRow, iColumn)).adjusted(2, 2, -2, -2);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (image.pixelColor(x, y).lightness() < 96) return true;
    return false;
  }
  QPoint Center(int iRow, int iColumn) { return Grid().visualRect(Model().index(iRow, iColumn)).center(); }
  void Mouse(QEvent::Type iType, const QPoint& iPoint) {
    // A move has no button of its own. For press and release it is the left one, but the set of
    // held buttons includes it only on the press, since a release reports the state afterwards.
    const Qt::MouseButton button = iType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(iType, iPoint, Grid().viewport()->mapToGlobal(iPoint), button,
                      iType == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // Sent, not posted: the grid has handled the event when this returns.
    QApplication::sendEvent(Grid().viewport(), &event);
  }
  void Click(int iRow, int iColumn) {
    Mouse(QEvent::MouseButtonPress, Center(iRow, iColumn));
    Mouse(QEvent::MouseButtonRelease, Center(iRow, iColumn));
  }

  std::unique_ptr<TMatrixMixerMainForm> fForm;
};

TEST_F(MatrixMixerWindowGui, TheGridHasARowPerInputAndAFixedColumnPerOutput) {
  EXPECT_EQ(fForm->windowTitle(), QStringLiteral("Matrix Mixer"));
  const Ref<IRecordDeviceList> inputs = fInstance->GetRecordDevices();
  const Ref<IPlaybackDeviceList> outputs = fInstance->GetPlaybackDevices();
  ASSERT_EQ(Model().rowCount(), inputs->GetCount());
  // The extra column is the one with the input names, so output 0 is in column 1.
  ASSERT_EQ(Model().columnCount(), outputs->GetCount() + 1);
  for (int row = 0; row < Model().rowCount(); ++row) {
    EXPECT_EQ(Model().InputID(row), inputs->GetAudioDevice(row)->GetID());
    EXPECT_EQ(Model().index(row, 0).data().toString(), inputs->GetAudioDevice(row)->GetDisplayName());
  }
  QHeaderView& header = *Grid().horizontalHeader();
  EXPECT_EQ(header.height(), 200);
  EXPECT_EQ(Grid().columnWidth(0), 200);
  for (int column = 1; column < Model().columnCount(); ++column) {
    EXPECT_EQ(Model().OutputID(column), outputs->GetAudioDevice(column - 1)->GetID());
    EXPECT_EQ(Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              outputs->GetAudioDevice(column - 1)->GetDisplayName());
    EXPECT_EQ(Grid().columnWidth(column), 28);
    EXPECT_EQ(header.sectionResizeMode(column), QHeaderView::Fixed);
  }
}

TEST_F(MatrixMixerWindowGui, AClickInAnOutputCellTogglesAndTheCheckMarkFollowsTheModule) {
  const int row = Row(kCounted), column = Column(QStringLiteral("NOAUDIO"));
  struct TStep {
    int Column;
    bool Set;
  };
  // The input names' column changes nothing; each click in the output cell toggles.
  for (const TStep& step :
       std::vector<TStep>{{0, false}, {column, true}, {0, true}, {column, false}, {column, true}}) {
    Click(row, step.Column);
    EXPECT_EQ(Grid().currentIndex().row(), row);
    // The module is asked directly after the click, whereas the check mark has to be waited for
    // below.
    EXPECT_EQ(fMixer->HasMixPoint(kCounted, QStringLiteral("NOAUDIO")), step.Set);
    // The input is in use exactly while its mix point exists: one use when set, none when cleared.
    EXPECT_EQ(fCounted->Uses(), step.Set ? 1 : 0);
    EXPECT_TRUE(WaitUntil([&] { return Checked(row, column) == step.Set; }));
    EXPECT_EQ(TickShown(row, column), step.Set);
  }
  // A change from elsewhere reaches the grid through the module's change message.
  int changes = 0;
  // Connected after the clicks, and the last step left the point set, so the deletion below really
  // changes something.
  QObject::connect(&Model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  fMixer->DeleteMixPoint(kCounted, QStringLiteral("NOAUDIO"));
  EXPECT_TRUE(WaitUntil([&] { return changes > 0; }));
  EXPECT_FALSE(Checked(row, column));
}

TEST_F(MatrixMixerWindowGui, TheRowAndColumnUnderThePointerAreHighlighted) {
  const int row = Row(kCounted), column = Column(QStringLiteral("NOAUDIO"));
  int paints = 0;
  struct TPaintCounter : QObject {
    int& Count;
    explicit TPaintCounter(int& iCount) : Count(iCount) {}
    bool eventFilter(QObject*, QEvent* iEvent) override {
      if (iEvent->type() == QEvent::Paint) ++Count;
      // False lets the paint event go on to the viewport; the filter only counts.
      return false;
    }
  } counter(paints);
  Grid().viewport()->installEventFilter(&counter);
  const QColor highlight = TMatrixMixerMainForm::HoverColor(Grid().palette());
  const auto highlighted = [&](int iRow, int iColumn) {
    const QImage image = Grid().viewport()->grab().toImage();
    const QRect cell = Grid().visualRect(Model().index(iRow, iColumn));
    // Samples near the cell's top left corner, off its edge and away from the middle where a tick
    // would be.
    return image.pixelColor(cell.left() + 2, cell.top() + 2) == highlight;
  };
  // Some row other than the pointer's, to tell the highlighted column from the highlighted row.
  const int otherRow = row == 0 ? 1 : 0;
  Mouse(QEvent::MouseMove, Center(row, column));
  EXPECT_EQ(fForm->HoverCell(), Model().index(row, column));
  EXPECT_TRUE(highlighted(row, 0));
  EXPECT_TRUE(highlighted(otherRow, column));
  // The name cell of another row lies in neither the pointer's row nor its column, so it must keep
  // its normal colour.
  EXPECT_FALSE(highlighted(otherRow, 0));
  // Within the same cell nothing is repainted.
  QApplication::processEvents();
  // Cleared only after the pending events ran, so the repaint caused by entering the cell is not
  // counted.
  paints = 0;
  Mouse(QEvent::MouseMove, Center(row, column) + QPoint(1, 1));
  QApplication::processEvents();
  EXPECT_EQ(paints, 0);
  // Leaving the viewport is an event of its own; no mouse move tells the form that the pointer has
  // gone.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Grid().viewport(), &leave);
  EXPECT_FALSE(fForm->HoverCell().isValid());
  EXPECT_FALSE(highlighted(row, 0));
  Grid().viewport()->removeEventFilter(&counter);
}

TEST_F(MatrixMixerWindowGui, LoadKeepsTheKnownLinesOfAFileWithAnUnknownDeviceAndSaveWritesThemBack) {
  const QString file =
      WriteTempFile(QStringLiteral("points.txt"), "MISSING > NOAUDIO\nStudio > mic A > NOAUDIO\n");
  // The second line's input ID contains " > " itself: "Studio > mic A" is the input and NOAUDIO
  // the output. The line with MISSING is skipped without stopping the load.
  fForm->LoadFromFile(file);
  EXPECT_TRUE(WaitUntil([&] { return Checked(Row(kCounted), Column(QStringLiteral("NOAUDIO"))); }));
  EXPECT_EQ(MixPoints(), QStringList{"Studio > mic A > NOAUDIO"});
  fForm->SaveToFile(TempPath(QStringLiteral("saved.txt")));
  // Emptied in between, so the points found after the second load can only come from the saved
  // file.
  fMixer->SetAllMixPoints({});
  fForm->LoadFromFile(TempPath(QStringLiteral("saved.txt")));
  EXPECT_EQ(MixPoints(), QStringList{"Studio > mic A > NOAUDIO"});
  fForm->close();
  EXPECT_FALSE(fForm->isVisible());
}
