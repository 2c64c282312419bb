#pragma once

#include "TPlayoutEngineTest.h"

#include "modules/LayoutSkin/TLayoutMainForm.h"

#include <functional>
#include <memory>

class QMouseEvent;

// A playout on the no-audio output whose configuration folder holds a small "layout.ini", and its
// station's window in the designed layout. The skin category is put back after each test.
class TLayoutFormGuiTest : public TPlayoutEngineTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The layout file's text; none leaves the category missing.
  void WriteLayout(const char* iIni);
  // A playout of iPlaylists playlists with two players each (iConfigure writes more settings,
  // iBeforeWindow runs on the instance before the window is made), then the window, shown.
  void Open(int iPlaylists, bool iShowLayoutDesigner, const std::function<void(IConfiguration&)>& iConfigure = {},
            const std::function<void()>& iBeforeWindow = {});
  // A text command as a remote gives it.
  void Execute(const QString& iCommand);
  // The placed object's place among its siblings, 0 the lowest.
  int StackIndex(const QString& iName) const;
  // Presses the left button on iWidget's centre, moves the cursor by iShift and releases it.
  static void Drag(QWidget& ioWidget, const QPoint& iShift);

  std::unique_ptr<TLayoutMainForm> fForm;

private:
  QString fOldSkinCategory;
};
