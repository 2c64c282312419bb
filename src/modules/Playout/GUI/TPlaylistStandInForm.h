#pragma once

#include "Classes/Base/Ref.h"

#include <QWidget>

#include <memory>

class IBaseMessage;
class IPlaybackControl;
class IPlayoutInstance;
class QLabel;
class QPushButton;
class TMessageQueue;
class TPlaybackTreeView;

// The window of one playlist until its control bar comes: the playlist's caption, the playlist
// view, and the automation buttons ASSIST/AUTO, PLAY, STOP and NEXT. Main thread.
class TPlaylistStandInForm : public QWidget {
public:
  TPlaylistStandInForm(const Ref<IPlayoutInstance>& iInstance, const Ref<IPlaybackControl>& iControl);
  ~TPlaylistStandInForm() override;

  TPlaybackTreeView* View() const { return fView; }
  // The button of "ASSIST/AUTO", "PLAY", "STOP" or "NEXT".
  QPushButton* Button(const QString& iCaption) const;

private:
  void UpdateButtons();

  const Ref<IPlayoutInstance> fInstance;
  const Ref<IPlaybackControl> fControl;
  std::unique_ptr<TMessageQueue> fMessageQueue;
  TPlaybackTreeView* fView = nullptr;
  QLabel* fCaption = nullptr;
  QPushButton* fAutomation = nullptr;
  QPushButton* fPlay = nullptr;
  QPushButton* fStop = nullptr;
  QPushButton* fNext = nullptr;
};
