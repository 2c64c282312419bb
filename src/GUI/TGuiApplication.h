#pragma once

#include <QApplication>

#include <memory>

// The application object of the front ends with windows. While it lives, main-thread message
// queues are served by its event loop, theme colours come from its palette, and the GUI's
// process-wide objects (the icon store and its shared image lists, the clipboard formats) exist.
// SIGTERM and SIGINT end its event loops, and with them the front end's run, without the questions
// a close asks: the front end then shuts down as after a close (a station saves its playlists and
// logs what stopped).
class TGuiApplication : public QApplication {
public:
  TGuiApplication(int& ioArgc, char** iArgv);
  // The application of a front end with windows, or EMessage when there is no display to open them
  // on (the one line for the user names the front end that runs without one), where Qt would abort.
  static std::unique_ptr<TGuiApplication> CreateOnDisplay(int& ioArgc, char** iArgv);
  ~TGuiApplication() override;

  // Errors that event handlers raise end here: shown to the user (EAbort silently), and the
  // application goes on.
  bool notify(QObject* iReceiver, QEvent* iEvent) override;

protected:
  bool event(QEvent* iEvent) override;

private:
  void ExitOnTerminationSignal();
};
