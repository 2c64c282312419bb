/*
 * Builds one player's panel, wires its widgets to their handlers and arranges them. The
 * constructor only makes the plain widgets; FormCreate, run once by the subclass, then reads the
 * configuration, lays default colours and fonts under the skin, adds waveform, level meter and
 * buttons, and finally starts observing and ticking. Option setters store their value and go
 * through RestackBottomParts, which rebuilds the standard layout from the current members. With an
 * XML layout active that rebuild does nothing, and ArrangeStandard is the way back from it.
 */
#include "modules/Playout/GUI/TBasePlayerForm.h"

#include "modules/Playout/GUI/TPlayerPaintBox.h"

#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Playout/IPlayerControl.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/DrawingTools.h"
#include "GUI/FormAttributes.h"
#include "GUI/SliderThumbLength.h"
#include "GUI/TALButton.h"
#include "GUI/TDockLayout.h"
#include "GUI/TPlayerDragPanel.h"
#include "GUI/TPngImageList.h"
#include "GUI/TWaveformDisplay.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kGUICategory = QStringLiteral("gui");

// The enabled and disabled glyphs of the player buttons at one size, shared by every panel of the
// process and kept until it ends.
struct TPlayerButtonImageLists {
  std::unique_ptr<TPngImageList> EnabledImages;
  std::unique_ptr<TPngImageList> DisabledImages;
};

// Fills the cache entry for a size on first use. References into a std::map survive later
// insertions, so the returned lists, and the raw pointers ButtonImages hands out, stay valid when
// another size is added. The map is filled without a lock, so calls belong on the main thread.
const TPlayerButtonImageLists& PlayerButtonImageLists(int iSize) {
  static std::map<int, TPlayerButtonImageLists> cache;
  TPlayerButtonImageLists& lists = cache[iSize];
  if (!lists.EnabledImages) {
    QStringList names;
    // Names are added in the order of the enum, so a button's ordinal is also its image index;
    // CreateButtons relies on this in SetImageIndex.
    for (int button = 0; button < kPlayerButtonCount; ++button)
      names.append(QStringLiteral("button_") + TEnum<TPlayerButton>::ToKey(TPlayerButton(button)).toLower());
    lists.EnabledImages = CreatePngImageList(iSize, names, false, false);
    lists.DisabledImages = CreatePngImageList(iSize, names, true, true);
  }
  return lists;
}

// Left of the buttons panel in this order; the others at the right so that Start ends at the edge.
constexpr std::array kLeftButtons{btnPFL, btnLoop};
constexpr std::array kRightButtons{btnClose, btnReset, btnStop, btnFadeOut, btnPause, btnStart};

// Fits the label to one line of its current font and leaves the width alone. It has to run again
// after a font change and before the label joins a dock layout.
void SetLabelHeight(QLabel& ioLabel) {
  ioLabel.resize(ioLabel.width(), ioLabel.fontMetrics().height());
}

}  // namespace

const TFormClass& TBasePlayerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TBasePlayerForm, TBaseInstanceForm>(
      "TBasePlayerForm", {ClassIDAttribute("BasePlayerForm")});
  return info;
}

// FormCreate is not called here: it needs the configuration section the subclass sets, and it
// calls ApplySkin, which is pure virtual and has no implementation to reach while the base is
// still being constructed.
TBasePlayerForm::TBasePlayerForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IPlayerControl>& iPlayerControl,
                                 const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance), fPlayerControl(iPlayerControl) {
  // A panel lives inside its window's layout, never as a window of its own.
  setWindowFlags(Qt::Widget);
  CreateControls();
}

// Undoes the last steps of FormCreate first, so that no timer tick or message arrives while the
// members are being destroyed.
TBasePlayerForm::~TBasePlayerForm() {
  timUpdate.stop();
  MessageQueue().EndObserve(fPlayerControl.Get());
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
}

void TBasePlayerForm::CreateControls() {
  resize(319, 168);
  setAutoFillBackground(true);
  auto* formLayout = new QVBoxLayout(this);
  // The one-pixel margin leaves the form's own background visible as a thin frame around pnlMain.
  formLayout->setContentsMargins(1, 1, 1, 1);
  pnlMain = new QFrame(this);
  pnlMain->setAutoFillBackground(true);
  formLayout->addWidget(pnlMain);
  pnlInner = new QFrame(pnlMain);
  const auto makeLabel = [this](QWidget* iParent) {
    auto* label = new QLabel(iParent);
    // Titles and artists come from outside; as plain text, characters such as "<b>" appear
    // literally, where QLabel's automatic detection could take them for markup.
    label->setTextFormat(Qt::PlainText);
    // Presses on a label go to the widget beneath it, so the text does not cut holes into the
    // clickable area of the panel.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
  };
  lblTitle = makeLabel(pnlInner);
  lblArtist = makeLabel(pnlInner);
  lblName = makeLabel(pnlMain);
  lblState = makeLabel(pnlMain);
  lblTime = makeLabel(pnlMain);
  // The standard panel draws name, state and time in pbStatus; these three labels stay hidden
  // unless an XML layout places them.
  for (QLabel* label : {lblName, lblState, lblTime}) label->hide();
  // The time label takes its presses (eventFilter).
  lblTime->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  lblTime->installEventFilter(this);
  // The status line and the progress bar paint every pixel themselves, so that their ten repaints a
  // second do not repaint the panels beneath them.
  pbStatus = new TPlayerPaintBox(pnlInner);
  pbStatus->setAttribute(Qt::WA_OpaquePaintEvent);
  pbStatus->OnPaint = [this](QPainter& ioPainter) { pbStatusPaint(ioPainter); };
  pbStatus->OnMouseDown = [this](QMouseEvent* iEvent) { pbStatusMouseDown(iEvent); };
  pbStatus->OnClick = [this](QMouseEvent*) { pbStatusClick(); };
  pbStatus->OnDblClick = [this](QMouseEvent*) { pbStatusDblClick(); };
  pnlWaveform = new QFrame(pnlInner);
  pbProgressBar = new TPlayerPaintBox(pnlInner);
  pbProgressBar->setAttribute(Qt::WA_OpaquePaintEvent);
  pbProgressBar->OnPaint = [this](QPainter& ioPainter) { pbProgressBarPaint(ioPainter); };
  pbProgressBar->OnMouseDown = [this](QMouseEvent* iEvent) { pnlMainMouseDown(iEvent); };
  pnlButtons = new QFrame(pnlInner);
  tbVolume = new QSlider(Qt::Vertical, pnlMain);
  tbVolume->setRange(0, 100);
  tbVolume->setTickPosition(QSlider::TicksLeft);
  tbVolume->setTickInterval(6);
  // valueChanged fires for values set by code as well as for the user's drags, so tbVolumeChange
  // cannot take a call as proof that the user moved the slider.
  connect(tbVolume, &QSlider::valueChanged, this, [this](int iValue) { tbVolumeChange(iValue); });
  pnlPeakmeter = new QFrame(pnlMain);
  mnuPopup = new QMenu(this);
  QAction* pfl = mnuPopup->addAction(QStringLiteral("PFL"));
  pfl->setObjectName(QStringLiteral("miPFL"));
  // QMenu by default draws neighbouring separators as one, so the pair shows as a single line
  // until an action is inserted between them.
  mnuPopup->addSeparator();
  mnuPopup->addSeparator();
  QAction* properties = mnuPopup->addAction(QStringLiteral("Properties"));
  properties->setObjectName(QStringLiteral("miProperties"));
  connect(pfl, &QAction::triggered, this, [this] { miPFLClick(); });
  connect(properties, &QAction::triggered, this, [this] { miPropertiesClick(); });
  connect(mnuPopup, &QMenu::aboutToShow, this, [this] { mnuPopupPopup(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal reports the position in the panel's own coordinates while popup expects screen
  // coordinates. popup also returns at once, without waiting for the menu to close.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& iPosition) { mnuPopup->popup(mapToGlobal(iPosition)); });
  // The timer is only prepared here; FormCreate starts it as its last step, when the displays and
  // buttons exist.
  timUpdate.setInterval(100);
  connect(&timUpdate, &QTimer::timeout, this, [this] { timUpdateTimer(); });
  CreateDropTarget();
}

// The order matters: defaults come before the skin that overrides them, the glyph size before the
// buttons that use it, and all widgets before the arrangement that docks them.
void TBasePlayerForm::FormCreate() {
  ReadGUIConfiguration();
  SetDefaultLook();
  fWaveformDisplay = new TWaveformDisplay(pnlWaveform, Instance());
  auto* waveformLayout = new QVBoxLayout(pnlWaveform);
  waveformLayout->setContentsMargins(0, 0, 0, 0);
  waveformLayout->addWidget(fWaveformDisplay);
  fWaveformDisplay->SetOptions(fWaveformOptions);
  fWaveformDisplay->OnDragOver = [this](QDragMoveEvent* iEvent) { dragMoveEvent(iEvent); };
  fWaveformDisplay->OnDragDrop = [this](QDropEvent* iEvent) { dropEvent(iEvent); };
  fWaveformDisplay->OnGetPosition = [this] { return WaveformGetPosition(); };
  fWaveformDisplay->OnSetPosition = [this](TTimeValue iPosition) { WaveformSetPosition(iPosition); };
  fWaveformDisplay->OnMouseDown = [this](QMouseEvent* iEvent) { WaveformMouseDown(iEvent); };
  fPeakmeter = new TPeakmeter(pnlPeakmeter, Instance());
  fPeakmeter->SetOrientation(poVertical);
  fPeakmeter->SetLevelInfo(Supports<ILevelInfo>(fPlayerControl));
  auto* peakmeterLayout = new QVBoxLayout(pnlPeakmeter);
  peakmeterLayout->setContentsMargins(0, 0, 0, 0);
  peakmeterLayout->addWidget(fPeakmeter);
  // The meter keeps its options itself, so they can be read only now that it exists, not in
  // ReadGUIConfiguration. Its present options serve as the defaults.
  fPeakmeter->SetOptions(TPeakmeterOptions::FromConfig(*Instance()->GetConfig(), kGUICategory, fConfigSection,
                                                       fPeakmeter->Options(), QStringLiteral("Peakmeter")));
  ApplySkin();
  // Glyphs take 80 percent of the button: the default size 38 gives 30.4, rounded to 30. Computed
  // after ApplySkin so that a size set there counts, and before CreateButtons, which picks the
  // image lists by it.
  fGlyphSize = int(std::lround(fButtonSize * 0.8));
  CreateButtons();
  // The callback holds its own reference to the player and not the panel. It takes the read lock
  // just for fetching the item, and the returned reference outlives the lock.
  fDragPanel = new TPlayerDragPanel(
      this, Instance(),
      [control = fPlayerControl] {
        TReadGuard guard(*control);
        return control->GetItem();
      },
      false);
  fDragPanel->hide();
  // The standard arrangement is made even when an XML file is set, so that LoadCustomLayout starts
  // from a complete panel.
  ArrangeStandard();
  if (!fCustomLayoutFile.isEmpty()) LoadCustomLayout();
  // Observing starts before UpdateDisplay reads the player. The other way round, a change between
  // the reading and the registration would go unnoticed.
  MessageQueue().BeginObserve(fPlayerControl.Get());
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  // Passing the panel's own options back looks redundant, but it applies the transparency setting
  // to the buttons just created.
  SetOptions(fOptions);
  UpdateDisplay();
  timUpdate.start();
}

// Most reads pass the member's current value as default, so what the subclass set before
// FormCreate holds for keys the section lacks.
void TBasePlayerForm::ReadGUIConfiguration() {
  IConfiguration& config = *Instance()->GetConfig();
  const Ref<IConfigValues> values = config.ReadSectionValues(kGUICategory, fConfigSection);
  fOptions = TPlayerOptions::FromConfigValues(*values, fOptions);
  fProgressBarOptions =
      TProgressBarOptions::FromConfigValues(*values, fProgressBarOptions, TProgressBarOptions::AllValues(),
                                            QStringLiteral("ProgressBar"));
  fWaveformOptions = TWaveformOptions::FromConfigValues(*values, fWaveformOptions, TWaveformOptions::AllValues(),
                                                        QStringLiteral("Waveform"));
  fUsedButtons = TPlayerButtons::FromConfigValues(*values, fUsedButtons, TPlayerButtons::AllValues(),
                                                  QStringLiteral("Show"), QStringLiteral("Button"));
  // Unlike the options above, a key that names no mode falls back to dmRemain, not to the member's
  // earlier value; ClickCommand below does the same with pcNone.
  fDisplayMode = TEnum<TPlayerDisplayMode>::FromKey(values->ReadString(QStringLiteral("DisplayMode")), dmRemain);
  fRampPrefix = values->ReadString(QStringLiteral("RampPrefix"), fRampPrefix);
  fTimeFormatRemain = values->ReadString(QStringLiteral("TimeFormatRemain"), fTimeFormatRemain);
  fTimeFormatElapsed = values->ReadString(QStringLiteral("TimeFormatElapsed"), fTimeFormatElapsed);
  fTimeFormatRamp = values->ReadString(QStringLiteral("TimeFormatRamp"), fTimeFormatRamp);
  fClickCommand = TEnum<TPlayerCommand>::FromKey(values->ReadString(QStringLiteral("ClickCommand")), pcNone);
  // The separator comes from the "General" section, so it is common to all panels, whatever their
  // own section.
  fRampSeparator = config.ReadString(kGUICategory, QStringLiteral("General"), QStringLiteral("RampSeparator"),
                                     fRampSeparator);
}

// Fills every state's slot, so that a skin needs to name only what it changes. Fonts start out
// equal for all states; only the colours differ by state.
void TBasePlayerForm::SetDefaultLook() {
  fProgressBarColors = DefaultProgressBarColors();
  fStatusHeightAdjustment = 2;
  const TColor playerColor = fPlayerControl->GetColor();
  for (int state = 0; state < kPlayerStateCount; ++state) {
    // Idle states get the neutral button face and sounding ones the player's own colour. psEOF and
    // psFlashEOF fall on different sides, so a panel switched between them blinks. A state not
    // listed here turns black.
    switch (TPlayerState(state)) {
      case psEmpty:
      case psLoading:
      case psLoaded:
      case psError:
      case psPaused:
      case psStopped:
      case psFlashEOF:
      case psNext:
        fColors[std::size_t(state)] = clBtnFace;
        break;
      case psPlaying:
      case psFading:
      case psEOF:
      case psPFL:
        fColors[std::size_t(state)] = playerColor;
        break;
      default:
        fColors[std::size_t(state)] = clBlack;
    }
    const auto font = [](const char* iName, int iSize, int iStyle) {
      TFontSettings settings;
      settings.Name = QString::fromLatin1(iName);
      settings.Size = iSize;
      settings.Style = iStyle;
      return settings;
    };
    fFonts[pfcName][std::size_t(state)] = font("Arial", 48, 0);
    fFonts[pfcTime][std::size_t(state)] = font("Arial", 32, 0);
    fFonts[pfcTitle][std::size_t(state)] = font("Arial", 12, 1);
    fFonts[pfcArtist][std::size_t(state)] = font("Arial", 12, 1);
    fFonts[pfcState][std::size_t(state)] = font("Arial Narrow", 20, 0);
  }
}

// One index serves as enum value, image index and slot in fButtons. Slots of unused buttons stay
// null, which is why the loops over fButtons test each pointer.
void TBasePlayerForm::CreateButtons() {
  for (int index = 0; index < kPlayerButtonCount; ++index) {
    const auto button = TPlayerButton(index);
    if (!fUsedButtons.Contains(button)) continue;
    auto* control = new TALGraphicButton(pnlButtons);
    control->setObjectName(TEnum<TPlayerButton>::ToKey(button) + QStringLiteral("Button"));
    control->SetShowCaption(false);
    control->SetImageIndex(index);
    control->setToolTip(TEnum<TPlayerButton>::ToKey(button));
    fButtons[std::size_t(index)] = control;
    // Connected to pressed, not clicked, so the command runs as the mouse button goes down and
    // does not wait for the release.
    connect(control, &QAbstractButton::pressed, this, [this, button] { ButtonClick(button); });
    PaintButton(button);
  }
}

const TPngImageList* TBasePlayerForm::ButtonImages(bool iEnabled) const {
  const TPlayerButtonImageLists& lists = PlayerButtonImageLists(fGlyphSize);
  return iEnabled ? lists.EnabledImages.get() : lists.DisabledImages.get();
}

void TBasePlayerForm::PaintButton(TPlayerButton iButton) {
  if (TALGraphicButton* button = fButtons[iButton])
    fButtonSkin[iButton].HandleGraphicButton(*button, fActiveButtons.Contains(iButton), ButtonImages(true),
                                             ButtonImages(false));
}

// Brings the parts home from any XML layout. Deleting a layout leaves its widgets alive, but
// deleting a container destroys its children, so every part gets its standard parent back before
// the XML containers go.
void TBasePlayerForm::ArrangeStandard() {
  delete pnlMain->layout();
  delete pnlInner->layout();
  delete pnlButtons->layout();
  for (QWidget* part : std::initializer_list<QWidget*>{lblTitle, lblArtist, pbStatus, pnlWaveform, pbProgressBar, pnlButtons})
    part->setParent(pnlInner);
  for (QWidget* part : std::initializer_list<QWidget*>{pnlInner, tbVolume, pnlPeakmeter, lblName, lblState, lblTime})
    part->setParent(pnlMain);
  for (QWidget* part : {lblName, lblState, lblTime}) part->hide();
  for (TALGraphicButton* button : fButtons)
    if (button) button->setParent(pnlButtons);
  // The list is emptied before the containers are deleted, so fLayoutPanels never holds dangling
  // pointers.
  qDeleteAll(std::exchange(fLayoutPanels, {}));
  // Has to be cleared before RestackBottomParts runs, which returns at once while it is set.
  fCustomLayout = false;

  auto* buttons = new TDockLayout(pnlButtons);
  for (TALGraphicButton* button : fButtons)
    if (button) button->resize(fButtonSize, fButtonSize);
  for (const TPlayerButton button : kLeftButtons)
    if (TALGraphicButton* control = fButtons[button]) buttons->AddWidget(control, dsLeft);
  for (const TPlayerButton button : kRightButtons)
    if (TALGraphicButton* control = fButtons[button]) buttons->AddWidget(control, dsRight);
  // Qt hides a widget when its parent changes, so buttons that came back from an XML container
  // must be shown again.
  for (TALGraphicButton* button : fButtons)
    if (button) button->show();
  RestackBottomParts();
}

// Rebuilds both layouts from nothing, because the options decide which parts take part at all: a
// switched-off part is hidden and also left out, so it keeps no space.
void TBasePlayerForm::RestackBottomParts() {
  if (fCustomLayout) return;
  // A widget accepts no second layout while it has one, so the old ones go first. On the first
  // call there is none, and deleting null does nothing.
  delete pnlMain->layout();
  delete pnlInner->layout();
  auto* inner = new TDockLayout(pnlInner);
  SetLabelHeight(*lblTitle);
  SetLabelHeight(*lblArtist);
  const bool swap = fOptions.Contains(poSwapArtistTitle);
  inner->AddWidget(swap ? lblArtist : lblTitle, dsTop);
  inner->AddWidget(swap ? lblTitle : lblArtist, dsTop);
  const bool waveform = fWaveformOptions.Contains(woVisible);
  const bool progressBar = fProgressBarOptions.Contains(pboEnabled);
  const bool buttons = !fUsedButtons.IsEmpty();
  pnlWaveform->setVisible(waveform);
  pbProgressBar->setVisible(progressBar);
  pnlButtons->setVisible(buttons);
  // The dock layout keeps the sizes the parts have when they are added.
  pnlWaveform->resize(pnlWaveform->width(), fWaveformHeight);
  pbProgressBar->resize(pbProgressBar->width(), fProgressBarHeight);
  pnlButtons->resize(pnlButtons->width(), fButtonSize);
  pnlPeakmeter->resize(26, pnlPeakmeter->height());
  tbVolume->resize(fVolumeSliderWidth, tbVolume->height());
  // With the default -1 and a slider 35 wide the thumb is 35 - 15 = 20 long; a slider 12 wide
  // would give -3 and is held at 1. A skin value of 0 or more is used as it stands.
  SetSliderThumbLength(*tbVolume, fVolumeSliderThumbWidth >= 0 ? fVolumeSliderThumbWidth
                                                                : std::max(1, fVolumeSliderWidth - 15));
  if (waveform) inner->AddWidget(pnlWaveform, dsBottom, QMargins(1, fWaveformMargin, 1, 1));
  if (progressBar) inner->AddWidget(pbProgressBar, dsBottom, QMargins(1, fProgressBarMargin, 1, 1));
  if (buttons) inner->AddWidget(pnlButtons, dsBottom);
  inner->AddWidget(pbStatus, dsClient, QMargins(1, 0, 1, 1));
  for (QWidget* part : std::initializer_list<QWidget*>{lblTitle, lblArtist, pbStatus}) part->show();
  pnlInner->show();

  auto* main = new TDockLayout(pnlMain);
  main->AddWidget(pnlInner, dsClient);
  const bool peakmeter = fPeakmeter && fPeakmeter->Options().Contains(pmoVisible);
  pnlPeakmeter->setVisible(peakmeter);
  if (peakmeter) main->AddWidget(pnlPeakmeter, dsRight, QMargins(3, 3, 3, 3));
  const bool volume = fOptions.Contains(poVolumeSlider);
  tbVolume->setVisible(volume);
  if (volume) main->AddWidget(tbVolume, dsRight);
}

// Has no early return for equal options, since FormCreate passes fOptions itself. It neither
// refreshes the display nor fires OnAppearanceChanged, as the setters below do.
void TBasePlayerForm::SetOptions(TPlayerOptions iOptions) {
  fOptions = iOptions;
  const bool transparent = fOptions.Contains(poTransparentButtons);
  for (TALGraphicButton* button : fButtons)
    if (button) {
      // With neither system background nor own fill, the panel's colour shows through around the
      // glyph.
      button->setAttribute(Qt::WA_NoSystemBackground, transparent);
      button->setAutoFillBackground(!transparent);
    }
  // An XML layout places title, artist and slider itself.
  RestackBottomParts();
}

void TBasePlayerForm::SetProgressBarOptions(TProgressBarOptions iOptions) {
  if (fProgressBarOptions == iOptions) return;
  fProgressBarOptions = iOptions;
  ShowAppearanceChange();
}

// The display keeps its own copy of the options, so both are set together. Needs the display
// FormCreate makes.
void TBasePlayerForm::SetWaveformOptions(TWaveformOptions iOptions) {
  if (fWaveformOptions == iOptions) return;
  fWaveformOptions = iOptions;
  fWaveformDisplay->SetOptions(iOptions);
  ShowAppearanceChange();
}

TPeakmeterOptions TBasePlayerForm::PeakmeterOptions() const {
  return fPeakmeter ? fPeakmeter->Options() : TPeakmeterOptions{};
}

// The meter is the only store of these options, so the comparison asks it through
// PeakmeterOptions. Call it only after FormCreate has made the meter.
void TBasePlayerForm::SetPeakmeterOptions(TPeakmeterOptions iOptions) {
  if (PeakmeterOptions() == iOptions) return;
  fPeakmeter->SetOptions(iOptions);
  ShowAppearanceChange();
}

// The notification comes last, so that a window asking for the panel's height in response finds
// the new arrangement.
void TBasePlayerForm::ShowAppearanceChange() {
  RestackBottomParts();
  UpdateDisplay();
  NotifyAppearanceChanged();
}

void TBasePlayerForm::NotifyAppearanceChanged() {
  // Calling an empty std::function throws, and a panel may have no listener.
  if (OnAppearanceChanged) OnAppearanceChanged();
}

QWidget* TBasePlayerForm::StatusLine() const {
  return pbStatus;
}

QString TBasePlayerForm::TitleText() const {
  return lblTitle->text();
}

QString TBasePlayerForm::ArtistText() const {
  return lblArtist->text();
}

void TBasePlayerForm::showEvent(QShowEvent* iEvent) {
  TBaseInstanceForm::showEvent(iEvent);
  fFirstShow = false;
}

Ref<ISerializable> TBasePlayerForm::ItemMetadata() {
  return nullptr;
}

// Only psPlaying counts as playing; a player that is fading or paused opens the window as an idle
// one does.
void TBasePlayerForm::ShowItemPFL(bool iToggle) {
  const Ref<IPlaylistItem> item = fPlayerControl->GetItem();
  if (!item) return;
  // On air, the window starts with the end monitor, ahead of where the player will end.
  const bool playing = fPlayerControl->GetState() == psPlaying;
  if (iToggle)
    ToggleEditPlaylistItemDialog(this, Instance(), item, playing, ItemMetadata());
  else
    ShowPlaylistItemProperties(this, Instance(), item, playing, ItemMetadata());
}

void TBasePlayerForm::miPFLClick() {
  // The menu command passes false, so choosing it again never closes the dialog.
  ShowItemPFL(false);
}

void TBasePlayerForm::miPropertiesClick() {
  const Ref<IPlaylistItem> item = fPlayerControl->GetItem();
  if (!item) return;
  auto* dialog = new TEditPlaylistItemForm(this, false, false, false, omDefault, ItemMetadata(), item, Instance());
  // No pointer to the dialog is kept, so it frees itself on closing; one still open goes with the
  // panel, its parent.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}
