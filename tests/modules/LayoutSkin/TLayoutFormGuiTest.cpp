/*
 * Starts a playout, makes its designed main window and drives it the way a remote or a mouse
 * would. Layout and settings must be written before the window is created, so Open takes callbacks
 * for the two moments before that. Open and Execute both end by waiting until the work they caused
 * is done, so a test can check the result at once.
 */
#include "TLayoutFormGuiTest.h"

#include "GUI/SkinCategory.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include <gtest/gtest.h>

void TLayoutFormGuiTest::SetUp() {
  TPlayoutEngineTest::SetUp();
  // The category outlives a single test, so its value is kept here and put back in TearDown.
  fOldSkinCategory = SkinCategory();
}

void TLayoutFormGuiTest::TearDown() {
  // The window uses the playout and must be gone before the base class ends it.
  fForm.reset();
  TPlayoutEngineTest::TearDown();
  SetSkinCategory(fOldSkinCategory);
}

void TLayoutFormGuiTest::WriteLayout(const char* iIni) {
  QFile file(TempPath("config/layout.ini"));
  // A fatal assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(iIni);
}

void TLayoutFormGuiTest::Open(int iPlaylists, bool iShowLayoutDesigner,
                              const std::function<void(IConfiguration&)>& iConfigure,
                              const std::function<void()>& iBeforeWindow) {
  StartPlayout([&](IConfiguration& ioConfig) {
    ioConfig.WriteInteger("Trevalon", "General", "PlaylistCount", iPlaylists);
    if (iConfigure) iConfigure(ioConfig);
  });
  if (iBeforeWindow) iBeforeWindow();
  fForm = TLayoutMainForm::Create(fPlayout, iShowLayoutDesigner);
  fForm->show();
  QApplication::processEvents();
  Idle();
}

void TLayoutFormGuiTest::Execute(const QString& iCommand) {
  fPlayout->GetRemoteController()->ExecuteCommand(iCommand);
  Idle();
}

int TLayoutFormGuiTest::StackIndex(const QString& iName) const {
  QWidget* object = fForm->PlacedObject(iName);
  if (!object || !object->parentWidget()) return -1;
  int index = 0;
  // Children that are not widgets, such as layouts, take no place in the count.
  for (QObject* sibling : object->parentWidget()->children()) {
    if (sibling == object) return index;
    if (sibling->isWidgetType()) ++index;
  }
  return -1;
}

void TLayoutFormGuiTest::Drag(QWidget& ioWidget, const QPoint& iShift) {
  const QPoint from = ioWidget.rect().center();
  const QPoint globalFrom = ioWidget.mapToGlobal(from);
  QMouseEvent press(QEvent::MouseButtonPress, from, globalFrom, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&ioWidget, &press);
  // The handle moves with the drag: the positions are given as the cursor's, relative to where it
  // was pressed.
  QMouseEvent move(QEvent::MouseMove, from + iShift, globalFrom + iShift, Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&ioWidget, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, from + iShift, globalFrom + iShift, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&ioWidget, &release);
}
