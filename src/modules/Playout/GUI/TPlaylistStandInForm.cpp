#include "modules/Playout/GUI/TPlaylistStandInForm.h"

#include "GUI/TListTreeModel.h"
#include "GUI/TObservableListTreeView.h"

#include "Actions/IPlaybackControl.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/IPlaylistPlayerControl.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum TStandInColumn : int { scState, scTitle, scArtist, scDuration };

// The list view on a playlist, whose changes carry the playlist's own message names.
class TPlaylistStandInView : public TObservableListTreeView {
public:
  using TObservableListTreeView::TObservableListTreeView;

protected:
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override {
    TObservableListTreeView::DoProcessMessageEx(iMessage, iRemaining, iIsLast);
    const QString type = iMessage->GetMessageType();
    if (type == QLatin1String("PLAYLIST_CHANGE"))
      fPlaylistChanged = true;
    else if (type.startsWith(QLatin1String("PLAYLIST_")))
      viewport()->update();
    if (iIsLast && fPlaylistChanged) {
      fPlaylistChanged = false;
      SyncWithList();
    }
  }

private:
  bool fPlaylistChanged = false;
};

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

  fView = new TPlaylistStandInView(this, fInstance);
  fView->Model().SetColumns(
      {Translate("State"), Translate("Title"), Translate("Artist"), Translate("Duration")});
  fView->OnGetText = [this](const Ref<IInterface>& iItem, int iColumn) { return CellText(iItem, iColumn); };
  fView->SetDeleteConfirmation(true);
  fView->header()->setStretchLastSection(false);
  fView->header()->setSectionResizeMode(scTitle, QHeaderView::Stretch);
  fView->SetList(fControl);
  layout->addWidget(fView, 1);

  connect(fAutomation, &QPushButton::clicked, this,
          [this] { fControl->SetAutomation(!fControl->GetAutomation()); });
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
  UpdateButtons();
}

TPlaylistStandInForm::~TPlaylistStandInForm() {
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
  fPlay->setStyleSheet(automation && fControl->GetAutomationPlaying()
                           ? QStringLiteral("background-color: #c62828; color: white;")
                           : QString());
}

QString TPlaylistStandInForm::CellText(const Ref<IInterface>& iInterface, int iColumn) {
  const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iInterface);
  if (!item) return {};
  switch (iColumn) {
    case scState: {
      const int player = fControl->GetPlayerOfItem(item);
      if (player < 0) return {};
      return fControl->GetPlayer(player)->GetCaption();
    }
    case scTitle:
      return item->GetTitle();
    case scArtist:
      return item->GetArtist();
    case scDuration:
      return FormatDuration(QStringLiteral("nn:ss"), false, item->GetDuration());
    default:
      return {};
  }
}
