#pragma once

#include "TPlayoutEngineTest.h"

#include "modules/Playout/GUI/TAutoMainForm.h"
#include "Classes/Config/IConfiguration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>

// A playout on the no-audio output and its station's window (the automatic layout).
class TMainFormGuiTest : public TPlayoutEngineTest {
protected:
  void TearDown() override {
    fForm.reset();
    TPlayoutEngineTest::TearDown();
  }

  static void WriteConfig(IConfiguration& ioConfig, const QString& iCategory, const QString& iSection,
                          const QString& iKey, const QString& iValue) {
    ioConfig.WriteString(iCategory, iSection, iKey, iValue);
  }
  // A playout of iPlaylists playlists with two players each, and its main window; iBeforeWindow
  // runs on the started instance before the window is made.
  void OpenMainForm(int iPlaylists, const std::function<void(IConfiguration&)>& iConfigure = {},
                    const std::function<void()>& iBeforeWindow = {}) {
    // The window saves its default playlists when it goes: each window starts with none.
    for (int i = 0; i < iPlaylists; ++i) QFile::remove(TempPath(QString("config/default%1.trp").arg(i)));
    StartPlayout([&](IConfiguration& ioConfig) {
      WriteConfig(ioConfig, "Trevalon", "General", "PlaylistCount", QString::number(iPlaylists));
      if (iConfigure) iConfigure(ioConfig);
    });
    if (iBeforeWindow) iBeforeWindow();
    fForm = TMainForm::Create<TAutoMainForm>(fPlayout);
  }
  void ShowMainForm() {
    fForm->show();
    Idle();
  }
  // Serves the window and the instance's queues until iDone holds (a minute at most, as a safety
  // net).
  void WaitFor(const std::function<bool()>& iDone) {
    QElapsedTimer timer;
    timer.start();
    while (!iDone() && timer.elapsed() < 60000) {
      Idle();
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  }

  std::unique_ptr<TAutoMainForm> fForm;
};
