/*
 * Builds a playlist's window around one playback control: a caption, a row of four buttons and the
 * tree view beneath. Clicks go straight to the control, and the click handlers leave captions and
 * colours alone. The control's messages come back through a queue whose handler restyles the
 * buttons and repaints the view. That queue is registered with the control once its handler is
 * set, and is taken off again before it is destroyed.
 */
#include "modules/Playout/GUI/TPlaylistStandInForm.h"

#include "modules/Playout/GUI/PlaybackTreeView/TPlaybackTreeView.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption doubles as the object name, which Button() searches by, so a button is still found
// after its visible text changes.
QPushButton* AutomationButton(QWidget* iParent, const QString& iCaption) {
  auto* button = new QPushButton(iCaption, iParent);
  button->setObjectName(iCaption);
  button->setMinimumHeight(32);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}

}  // namespace

TPlaylistStandInForm::TPlaylistStandInForm(const Ref<IPlayoutInstance>& iInstance,
                                           const Ref<IPlaybackControl>& iControl)
    : fInstance(iInstance), fControl(iControl) {
  // The main window divides its room among the playlists; the buttons' own widths do not decide.
  setMinimumSize(120, 80);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  // Indexes are 0-based: the control with index 0 is shown as "Playlist 1".
  fCaption = new QLabel(FormatText(Translate("Playlist %d"), {fControl->GetIndex() + 1}), this);
  QFont captionFont = fCaption->font();
  captionFont.setBold(true);
  captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
  fCaption->setFont(captionFont);
  layout->addWidget(fCaption);

  auto* buttons = new QHBoxLayout;
  fAutomation = AutomationButton(this, QStringLiteral("ASSIST/AUTO"));
  fAutomation->setCheckable(true);
  fPlay = AutomationButton(this, QStringLiteral("PLAY"));
  fStop = AutomationButton(this, QStringLiteral("STOP"));
  fNext = AutomationButton(this, QStringLiteral("NEXT"));
  for (QPushButton* button : {fAutomation, fPlay, fStop, fNext}) buttons->addWidget(button);
  layout->addLayout(buttons);

  fView = new TPlaybackTreeView(this, fControl, fInstance);
  layout->addWidget(fView, 1);

  // The new value is derived from the control, not from the button's checked state, which Qt has
  // already flipped when clicked arrives.
  connect(fAutomation, &QPushButton::clicked, this,
          [this] { fControl->SetAutomation(!fControl->GetAutomation()); });
  // With automation off, PLAY does the same as NEXT: both call AssistNext.
  connect(fPlay, &QPushButton::clicked, this, [this] {
    if (fControl->GetAutomation())
      fControl->AutomationPlay();
    else
      fControl->AssistNext();
  });
  connect(fStop, &QPushButton::clicked, this, [this] { fControl->AutomationStop(); });
  connect(fNext, &QPushButton::clicked, this, [this] {
    if (fControl->GetAutomation())
      fControl->AutomationNext();
    else
      fControl->AssistNext();
  });

  // The playlist's own changes (automation on or off, playing) reach the buttons.
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(Ref<IInstanceData>(fInstance), false,
                                                            QStringLiteral("TPlaylistStandInForm"));
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>&) {
    UpdateButtons();
    fView->viewport()->update();
  });
  fControl->AddObserver(fMessageQueue->GetHandle());
  // The queue reports later changes only, so the state at creation is fetched once here.
  UpdateButtons();
}

TPlaylistStandInForm::~TPlaylistStandInForm() {
  // Members are destroyed after this body, so the queue and its handle still exist for the
  // removal.
  fControl->RemoveObserver(fMessageQueue->GetHandle());
}

QPushButton* TPlaylistStandInForm::Button(const QString& iCaption) const {
  return findChild<QPushButton*>(iCaption);
}

void TPlaylistStandInForm::UpdateButtons() {
  const bool automation = fControl->GetAutomation();
  fAutomation->setChecked(automation);
  fAutomation->setText(automation ? QStringLiteral("AUTO") : QStringLiteral("ASSIST"));
  fAutomation->setStyleSheet(automation ? QStringLiteral("background-color: #2e7d32; color: white;")
                                        : QString());
  // Red needs automation to be both on and playing; an empty style sheet brings back the default
  // look.
  fPlay->setStyleSheet(automation && fControl->GetAutomationPlaying()
                           ? QStringLiteral("background-color: #c62828; color: white;")
                           : QString());
}
