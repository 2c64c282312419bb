#include "GUI/Editors/TBaseCueEditorForm.h"

#include "GUI/Editors/ICueEditor.h"
#include "GUI/FormAttributes.h"
#include "GUI/TALButton.h"
#include "GUI/TBaseInstanceFormAdapter.h"
#include "GUI/TPngImageList.h"

#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Icon indexes of the base class.
enum : int { kCueIconPause, kCueIconPlay, kCueIconReset, kCueIconEndMon };

constexpr TTimeValue kMarkerStep = 0.01;
const QString kCueEditorSection = QStringLiteral("CueEditor");

// The factory record of a cue editor class.
class TCueEditorAdapter : public TBaseInstanceFormAdapter, public virtual ICueEditor {
public:
  using TBaseInstanceFormAdapter::TBaseInstanceFormAdapter;

  TBaseCueEditorForm* CreateCueEditor(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override {
    // Only classes of the cue editor family are registered through this record.
    return static_cast<TBaseCueEditorForm*>(FormClass().CreateForm(iOwner, iInstance));
  }
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override {
    return CreateCueEditor(iOwner, iInstance);
  }
};

Ref<IFactoryClass> CreateCueEditorAdapter(const TFormClass& iClass) {
  return MakeRef<TCueEditorAdapter>(iClass);
}

// "JUMP " and a whole number of milliseconds, anywhere in the command.
const QRegularExpression& JumpPattern() {
  static const QRegularExpression pattern(QStringLiteral("JUMP (-?\\d+)"));
  return pattern;
}

QString FormatCueTime(TTimeValue iSeconds) {
  return FormatDuration(QStringLiteral("hh:nn:ss.zzz"), false, std::max<TTimeValue>(iSeconds, 0));
}

}  // namespace

const TFormClass& TBaseCueEditorForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBaseCueEditorForm, TBaseInstanceForm>(
      QStringLiteral("TBaseCueEditorForm"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Cue editor")), PNGUseDisabledImagesAttribute(),
       PNGImageSizeAttribute(22), PNGImageAttribute(QStringLiteral("cueeditor_pause")),
       PNGImageAttribute(QStringLiteral("cueeditor_play")), PNGImageAttribute(QStringLiteral("cueeditor_reset")),
       PNGImageAttribute(QStringLiteral("cueeditor_endmon"))},
      CreateCueEditorAdapter);
  return info;
}

TBaseCueEditorForm::TBaseCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseCueEditorForm(FormClassInfo(), iOwner, iInstance) {}

TBaseCueEditorForm::TBaseCueEditorForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance),
      pnlTop(new QWidget(this)),
      pnlToolbar(new QWidget(pnlTop)),
      btnPause(new TALGraphicButton(pnlToolbar)),
      btnPlay(new TALGraphicButton(pnlToolbar)),
      btnReset(new TALGraphicButton(pnlToolbar)),
      lblElapsed(new QLabel(pnlToolbar)),
      lblRemain(new QLabel(pnlToolbar)),
      btnEndMon(new TALGraphicButton(pnlToolbar)),
      lvMarkers(new QTreeWidget(this)),
      btnMarkerMinus(new QPushButton(QStringLiteral("-"), this)),
      btnMarkerPlus(new QPushButton(QStringLiteral("+"), this)),
      btnMarkerSet(new QPushButton(Translate("SET"), this)),
      btnMarkerClear(new QPushButton(Translate("Clear"), this)),
      btnMarkerTest(new QPushButton(Translate("TEST"), this)),
      timTimer(new QTimer(this)) {
  IConfiguration& config = *Instance()->GetConfig();
  fOptions = TCueEditorOptions::FromConfig(config, QStringLiteral("gui"), kCueEditorSection, {});
  fButtonSkin.LoadSkin(config, QStringLiteral("gui"), {kCueEditorSection}, QStringLiteral("Button"));
  BuildControls();
  SetItem({});
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  timTimer->start();
}

TBaseCueEditorForm::~TBaseCueEditorForm() {
  timTimer->stop();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  if (fSourceControl) MessageQueue().EndObserve(fSourceControl.Get());
}

void TBaseCueEditorForm::BuildControls() {
  setMinimumSize(480, 300);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlTop, 1);
  layout->addWidget(lvMarkers, 1);
  auto* markerButtons = new QHBoxLayout;
  for (QPushButton* button : {btnMarkerMinus, btnMarkerPlus, btnMarkerSet, btnMarkerClear, btnMarkerTest})
    markerButtons->addWidget(button);
  markerButtons->addStretch(1);
  layout->addLayout(markerButtons);

  fTopLayout = new QVBoxLayout(pnlTop);
  fTopLayout->setContentsMargins(0, 0, 0, 0);
  fTopLayout->addWidget(pnlToolbar);
  pnlTop->setMinimumHeight(141);
  pnlToolbar->setFixedHeight(36);
  fToolbarLayout = new QHBoxLayout(pnlToolbar);
  fToolbarLayout->setContentsMargins(2, 3, 2, 3);
  const std::pair<TALGraphicButton*, QString> buttons[] = {{btnPause, Translate("Pause playback")},
                                                           {btnPlay, Translate("Start playback")},
                                                           {btnReset, Translate("Play from beginning")}};
  int image = kCueIconPause;
  for (const auto& [button, hint] : buttons) {
    button->setToolTip(hint);
    button->SetShowCaption(false);
    button->SetImageIndex(image++);
    button->setFixedSize(30, 30);
    fToolbarLayout->addWidget(button);
  }
  for (QLabel* label : {lblElapsed, lblRemain}) {
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 12);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    fToolbarLayout->addWidget(label);
  }
  lblElapsed->setToolTip(Translate("Elapsed Time"));
  lblRemain->setToolTip(Translate("Remaining Time"));
  btnEndMon->setToolTip(Translate("END MON"));
  btnEndMon->SetShowCaption(false);
  btnEndMon->SetImageIndex(kCueIconEndMon);
  btnEndMon->setFixedSize(30, 30);
  fToolbarLayout->addWidget(btnEndMon);
  fToolbarLayout->addStretch(1);

  lvMarkers->setColumnCount(2);
  lvMarkers->setHeaderLabels({Translate("Marker"), Translate("Position")});
  lvMarkers->setRootIsDecorated(false);
  lvMarkers->setSelectionMode(QAbstractItemView::SingleSelection);
  lvMarkers->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  for (int type = 0; type < TEnum<TCuePositionType>::Count(); ++type)
    new QTreeWidgetItem(lvMarkers, QStringList{TEnum<TCuePositionType>::ToCaption(TCuePositionType(type))});
  btnMarkerMinus->setToolTip(Translate("Move the marker back by 0.01 s"));
  btnMarkerPlus->setToolTip(Translate("Move the marker forward by 0.01 s"));
  btnMarkerSet->setToolTip(Translate("Set the marker to the playback position"));
  btnMarkerClear->setToolTip(Translate("Clear the marker"));
  btnMarkerTest->setToolTip(Translate("Play from the marker"));

  timTimer->setInterval(100);
  connect(btnPause, &QAbstractButton::clicked, this, [this] { btnPauseClick(); });
  connect(btnPlay, &QAbstractButton::clicked, this, [this] { btnPlayClick(); });
  connect(btnReset, &QAbstractButton::clicked, this, [this] { btnResetClick(); });
  connect(btnEndMon, &QAbstractButton::clicked, this, [this] { btnEndMonClick(); });
  const std::pair<QPushButton*, TCueMarkerAction> markerActions[] = {
      {btnMarkerMinus, cmaMinus}, {btnMarkerPlus, cmaPlus}, {btnMarkerSet, cmaSet},
      {btnMarkerClear, cmaClear}, {btnMarkerTest, cmaTest}};
  for (const auto& [button, action] : markerActions)
    connect(button, &QPushButton::clicked, this, [this, action] { ExecuteMarkerAction(action); });
  connect(lvMarkers, &QTreeWidget::itemDoubleClicked, this, [this] { ExecuteMarkerAction(cmaTest); });
  connect(timTimer, &QTimer::timeout, this, [this] { TimerTick(); });
}

void TBaseCueEditorForm::SetTopView(QWidget* iView) {
  fTopLayout->insertWidget(0, iView, 1);
}

TALGraphicButton* TBaseCueEditorForm::AddToolbarButton(const QString& iHint, int iImageIndex) {
  auto* button = new TALGraphicButton(pnlToolbar);
  button->setToolTip(iHint);
  button->SetShowCaption(false);
  button->SetImageIndex(iImageIndex);
  button->setFixedSize(30, 30);
  fToolbarLayout->addWidget(button);
  PaintToolbarButton(*button, false);
  return button;
}

void TBaseCueEditorForm::PaintToolbarButton(TALGraphicButton& ioButton, bool iActive) {
  fButtonSkin.HandleGraphicButton(ioButton, iActive, &GetImages(), GetDisabledImages());
}

void TBaseCueEditorForm::SetBaseCaption(const QString& iValue) {
  fBaseCaption = iValue;
  SetItem(fItem);
}

void TBaseCueEditorForm::SetItem(const Ref<IPlaylistItem>& iItem) {
  fItem = iItem;
  for (QWidget* button : std::initializer_list<QWidget*>{btnPause, btnPlay, btnReset, btnEndMon})
    button->setEnabled(bool(fItem));
  SetSourceControl({});
  QString caption = fBaseCaption;
  if (fItem) {
    const QString artist = fItem->GetArtist();
    const QString title = artist.isEmpty() ? fItem->GetTitle() : fItem->GetTitle() + QStringLiteral(" - ") + artist;
    caption = caption.isEmpty() ? title : caption + QStringLiteral(" - ") + title;
  }
  setWindowTitle(caption);
  UpdateMarkerList();
  UpdateTimes();
}

void TBaseCueEditorForm::ReleaseFile() {
  fCurrentPosition = -1;
}

void TBaseCueEditorForm::SetSourceControl(const Ref<ISourceControl>& iValue) {
  if (fSourceControl) MessageQueue().EndObserve(fSourceControl.Get());
  fSourceControl = iValue;
  fSource = fSourceControl ? fSourceControl->GetSource() : Ref<IAudioSource>();
  if (fSourceControl) MessageQueue().BeginObserve(fSourceControl.Get());
  UpdatePlaybackButtons();
}

Ref<ISourceControl> TBaseCueEditorForm::GetPFLSourceControl() {
  if (!fSourceControl) {
    if (!OnGetPFLSourceControl) throw Exception(Translate("Unable to get PFL source control"));
    const Ref<ISourceControl> control = OnGetPFLSourceControl();
    // The host may have handed the player over through SetSourceControl on its way.
    if (control != fSourceControl) SetSourceControl(control);
    if (!fSourceControl) throw Exception(Translate("Unable to get PFL source control"));
  }
  return fSourceControl;
}

void TBaseCueEditorForm::UpdatePlaybackButtons() {
  btnPause->setEnabled(bool(fSourceControl));
  const TSourceControlState state = fSourceControl ? fSourceControl->GetState() : scsStopped;
  PaintToolbarButton(*btnPause, !fSourceControl || state == scsPaused || state == scsEOF);
  PaintToolbarButton(*btnPlay, fSourceControl && IsPlayingOrFading(fSourceControl->GetState()));
  PaintToolbarButton(*btnReset, false);
  PaintToolbarButton(*btnEndMon, false);
}

TTimeValue TBaseCueEditorForm::GetPosition() {
  return fSource ? fSource->GetPosition() : fCurrentPosition;
}

void TBaseCueEditorForm::SetPosition(TTimeValue iPosition) {
  if (fSource)
    fSource->SetPosition(iPosition);
  else
    fCurrentPosition = iPosition;
  UpdateTimes();
}

void TBaseCueEditorForm::PlayFromPosition(TTimeValue iPosition) {
  const Ref<ISourceControl> control = GetPFLSourceControl();
  SetPosition(iPosition);
  if (fSource) fSource->CueModeOff();
  control->Play();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnPauseClick() {
  GetPFLSourceControl()->Pause();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnPlayClick() {
  if (!fItem) return;
  // A position moved while there was no player is where the new player starts.
  const TTimeValue position = fSourceControl ? -1 : fCurrentPosition;
  const Ref<ISourceControl> control = GetPFLSourceControl();
  {
    const TUpdateGuard guard(*control);
    if (fSource) fSource->CueModeOff();
    if (position >= 0) control->SetPosition(position);
    control->Play();
  }
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnResetClick() {
  const Ref<ISourceControl> control = GetPFLSourceControl();
  control->Stop();
  control->Play();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnEndMonClick() {
  const Ref<ISourceControl> control = GetPFLSourceControl();
  if (fSource) fSource->CueModeOff();
  control->EndMon(-1);
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::SelectCueMarker(TCuePositionType iType) {
  if (QTreeWidgetItem* row = lvMarkers->topLevelItem(TEnum<TCuePositionType>::ToOrd(iType)))
    lvMarkers->setCurrentItem(row);
}

bool TBaseCueEditorForm::SelectedCueMarker(TCuePositionType& oType) const {
  QTreeWidgetItem* row = lvMarkers->currentItem();
  if (!row || !row->isSelected()) return false;
  oType = TEnum<TCuePositionType>::FromOrd(lvMarkers->indexOfTopLevelItem(row));
  return true;
}

void TBaseCueEditorForm::ExecuteMarkerAction(TCueMarkerAction iAction) {
  TCuePositionType type;
  if (!fItem || !SelectedCueMarker(type)) return;
  const TTimeValue position = fItem->GetCuePosition(type);
  switch (iAction) {
    case cmaMinus:
    case cmaPlus: {
      const TTimeValue stepped = position + (iAction == cmaPlus ? kMarkerStep : -kMarkerStep);
      // A marker stepped below 0 is cleared.
      fItem->SetCuePosition(type, std::clamp<TTimeValue>(stepped, 0, fItem->GetDuration()));
      if (fOptions.Contains(ceoStutter) && fSource) fSource->CueModeOn(stepped);
      break;
    }
    case cmaSet:
      fItem->SetCuePosition(type, std::max<TTimeValue>(GetPosition(), 0));
      break;
    case cmaClear:
      fItem->SetCuePosition(type, 0);
      break;
    case cmaTest:
      // Cue Out is heard with what leads to it.
      PlayFromPosition(type == ptCueOut ? std::max<TTimeValue>(position - 2, 0) : position);
      break;
  }
  UpdateMarkerList();
}

void TBaseCueEditorForm::UpdateMarkerList() {
  for (int type = 0; type < lvMarkers->topLevelItemCount(); ++type) {
    const TTimeValue position = fItem ? fItem->GetCuePosition(TCuePositionType(type)) : 0;
    lvMarkers->topLevelItem(type)->setText(1, position > 0 ? FormatCueTime(position) : QString());
  }
}

void TBaseCueEditorForm::UpdateTimes() {
  const TTimeValue position = fItem ? GetPosition() : -1;
  lblElapsed->setText(position < 0 ? QString() : FormatCueTime(position));
  lblRemain->setText(position < 0 ? QString() : FormatCueTime(fItem->GetDuration() - position));
}

void TBaseCueEditorForm::TimerTick() {
  UpdateTimes();
  // Markers also move on the waveform and through the item's own dialogs.
  UpdateMarkerList();
}

void TBaseCueEditorForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  if (fSourceControl && iMessage->GetSender() == fSourceControl->GetObjectID()) {
    UpdatePlaybackButtons();
    return;
  }
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE") || iMessage->GetDataCount() == 0) return;
  const QString command = iMessage->GetData(0).toString();
  if (!command.startsWith(QLatin1String("PFL "))) return;
  try {
    ExecutePFLCommand(command.mid(4));
  } catch (const Exception& error) {
    // A command from a remote has nobody to show a box to.
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcWarning, FormatText(Translate("%s: %s"), {command, error.Message()}), false);
  }
}

void TBaseCueEditorForm::ExecutePFLCommand(const QString& iCommand) {
  if (iCommand == QLatin1String("PLAY")) {
    GetPFLSourceControl()->Play();
  } else if (iCommand == QLatin1String("PAUSE")) {
    GetPFLSourceControl()->Pause();
  } else if (iCommand == QLatin1String("PLAY/PAUSE")) {
    const Ref<ISourceControl> control = GetPFLSourceControl();
    if (IsPlayingOrFading(control->GetState()))
      control->Pause();
    else
      control->Play();
  } else if (iCommand == QLatin1String("0")) {
    GetPFLSourceControl();
    if (fSource) fSource->Reset();
  } else if (iCommand == QLatin1String("END MON")) {
    btnEndMonClick();
  } else if (const QRegularExpressionMatch jump = JumpPattern().match(iCommand); jump.hasMatch()) {
    const Ref<ISourceControl> control = GetPFLSourceControl();
    if (!control->IsCueable()) return;
    control->SetPosition(std::max<TTimeValue>(control->GetPosition() + jump.captured(1).toLongLong() / 1000.0, 0));
    control->Play();
  } else {
    const qsizetype blank = iCommand.indexOf(QLatin1Char(' '));
    TCuePositionType type;
    if (blank < 0 || !TEnum<TCuePositionType>::TryFromKey(iCommand.left(blank), type) ||
        iCommand.left(blank) != TEnum<TCuePositionType>::ToKey(type).toUpper())
      return;
    static const std::pair<QLatin1String, TCueMarkerAction> actions[] = {
        {QLatin1String("SET"), cmaSet}, {QLatin1String("PLUS"), cmaPlus}, {QLatin1String("MINUS"), cmaMinus},
        {QLatin1String("TEST"), cmaTest}, {QLatin1String("DELETE"), cmaClear}};
    const QString word = iCommand.mid(blank + 1);
    for (const auto& [name, action] : actions)
      if (word == name) {
        SelectCueMarker(type);
        ExecuteMarkerAction(action);
        return;
      }
    return;
  }
  UpdatePlaybackButtons();
}
