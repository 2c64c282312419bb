/*
 * Runs a cue editor window around one playlist item: a toolbar that drives a pre-listening player,
 * two filtered marker lists, a cue data page and export buttons. SetItem spreads the item over
 * these parts and drops the player used before; GetPFLSourceControl fetches one from the host when
 * an action first needs it. SetSourceControl keeps fSourceControl, its fSource and the message
 * queue's observation in step. While there is no source, the position lives in fCurrentPosition,
 * where a negative value means none, and btnPlayClick hands it to the new player. A timer
 * refreshes the time displays.
 */
#include "GUI/Editors/TBaseCueEditorForm.h"

#include "GUI/Editors/ICueEditor.h"
#include "GUI/Editors/TCueMarkerTreeView.h"
#include "GUI/Editors/TEditCueDataForm.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TALButton.h"
#include "GUI/TBaseInstanceFormAdapter.h"
#include "GUI/TPngImageList.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/ICueData.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/RampCountdown.h"
#include "modules/Playout/ISourceControl.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/PlayingStates.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Tools/FileTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Icon indexes of the base class.
enum : int { kCueIconPause, kCueIconPlay, kCueIconReset, kCueIconEndMon, kCueIconLoop };

const QString kCueEditorSection = QStringLiteral("CueEditor");
const QString kTopPanelHeightKey = QStringLiteral("TopPanelHeight");
// Serves as the default for the stored height and as the least height of the top panel.
constexpr int kTopPanelDesignHeight = 141;

// The factory record of a cue editor class.
class TCueEditorAdapter : public TBaseInstanceFormAdapter, public virtual ICueEditor {
public:
  using TBaseInstanceFormAdapter::TBaseInstanceFormAdapter;

  TBaseCueEditorForm* CreateCueEditor(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override {
    // Only classes of the cue editor family are registered through this record.
    return static_cast<TBaseCueEditorForm*>(FormClass().CreateForm(iOwner, iInstance));
  }
  // Both ways of creating the form lead to the same call, so it makes no difference through which
  // interface the record is used.
  TBaseInstanceForm* CreateForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance) override {
    return CreateCueEditor(iOwner, iInstance);
  }
};

// Passed to TFormClass::Declare below as the maker of the class's factory record.
Ref<IFactoryClass> CreateCueEditorAdapter(const TFormClass& iClass) {
  return MakeRef<TCueEditorAdapter>(iClass);
}

QString FormatCueTime(TTimeValue iSeconds) {
  // A negative time is shown as zero, which happens to the remaining time when the position lies
  // past the item's duration.
  return FormatDuration(QStringLiteral("hh:nn:ss.zzz"), false, std::max<TTimeValue>(iSeconds, 0));
}

QLabel* NewTimeDisplay(QWidget* iParent, const QString& iHint) {
  auto* label = new QLabel(iParent);
  label->setToolTip(iHint);
  // Wide enough for a full time plus 12 pixels, so the toolbar does not shift while the digits
  // change.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 12);
  label->setAlignment(Qt::AlignCenter);
  // A label does not paint its background by default; without this the white of the palette would
  // not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

}  // namespace

const TFormClass& TBaseCueEditorForm::FormClassInfo() {
  // The images must stay in the order of the kCueIcon values, which are used as indexes into them:
  // pause is 0, loop is 4.
  static const auto info = TFormClass::Declare<TBaseCueEditorForm, TBaseInstanceForm>(
      QStringLiteral("TBaseCueEditorForm"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Cue editor")), PNGUseDisabledImagesAttribute(),
       PNGImageSizeAttribute(22), PNGImageAttribute(QStringLiteral("cueeditor_pause")),
       PNGImageAttribute(QStringLiteral("cueeditor_play")), PNGImageAttribute(QStringLiteral("cueeditor_reset")),
       PNGImageAttribute(QStringLiteral("cueeditor_endmon")), PNGImageAttribute(QStringLiteral("cueeditor_loop"))},
      CreateCueEditorAdapter);
  return info;
}

TBaseCueEditorForm::TBaseCueEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseCueEditorForm(FormClassInfo(), iOwner, iInstance) {}

// Derived editors pass their own form class through this constructor. Parents are created before
// their children, pnlTop before pnlToolbar and that before its buttons; as members are initialised
// in the order of their declaration, that order has to be kept in the class.
TBaseCueEditorForm::TBaseCueEditorForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iClass, iOwner, iInstance),
      pnlTop(new QWidget(this)),
      pnlToolbar(new QWidget(pnlTop)),
      btnPause(new TALGraphicButton(pnlToolbar)),
      btnPlay(new TALGraphicButton(pnlToolbar)),
      btnReset(new TALGraphicButton(pnlToolbar)),
      lblElapsed(NewTimeDisplay(pnlToolbar, Translate("Elapsed Time"))),
      lblRemain(NewTimeDisplay(pnlToolbar, Translate("Remaining Time"))),
      btnEndMon(new TALGraphicButton(pnlToolbar)),
      btnLoopMode(new TALGraphicButton(pnlToolbar)),
      lblRamp(NewTimeDisplay(pnlToolbar, Translate("Ramp"))),
      splMain(new QSplitter(Qt::Vertical, this)),
      pcMain(new QTabWidget(splMain)),
      tsFavoriteMarkers(new QWidget(pcMain)),
      tsAllMarkers(new QWidget(pcMain)),
      tsOther(new QWidget(pcMain)),
      pnlExport(new QWidget(this)),
      btnExportTag(new QPushButton(Translate("File Tag"), pnlExport)),
      btnExportTMD(new QPushButton(Translate("TMD"), pnlExport)),
      btnExportDatabase(new QPushButton(Translate("Database"), pnlExport)),
      timTimer(new QTimer(this)) {
  IConfiguration& config = *Instance()->GetConfig();
  fOptions = TCueEditorOptions::FromConfig(config, QStringLiteral("gui"), kCueEditorSection, {});
  // Needed before BuildControls, which filters the favourites list by this set and hides its tab
  // when the set is empty.
  fFavoriteMarkers = TCuePositionTypes::FromString(
      config.ReadString(QStringLiteral("gui"), kCueEditorSection, QStringLiteral("FavoriteMarkers"), {}), {});
  // Loaded before the SetItem call below, which ends up painting the toolbar buttons with this
  // skin.
  fButtonSkin.LoadSkin(config, QStringLiteral("gui"), {kCueEditorSection}, QStringLiteral("Button"));
  BuildControls();
  const int topHeight = config.ReadInteger(QStringLiteral("preferences"), kCueEditorSection, kTopPanelHeightKey,
                                           kTopPanelDesignHeight);
  // A stored height of 100 is raised to 141, one of 200 is used as it is. The splitter fits both
  // numbers to the room it has.
  splMain->setSizes({std::max(topHeight, kTopPanelDesignHeight), height()});
  // Brings the controls into their state without an item: playback buttons disabled, time displays
  // blank.
  SetItem({});
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->AddObserver(MessageQueue().GetHandle());
  timTimer->start();
}

TBaseCueEditorForm::~TBaseCueEditorForm() {
  timTimer->stop();
  // A form never laid out has no height of its own to keep; one the user did not resize keeps what
  // it read.
  if (fTopPanelResized)
    Instance()->GetConfig()->WriteInteger(QStringLiteral("preferences"), kCueEditorSection, kTopPanelHeightKey,
                                          pnlTop->height());
  // The queue's handle was given to the controller and the source control, so both have to forget
  // it before the queue goes away with the form.
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->RemoveObserver(MessageQueue().GetHandle());
  if (fSourceControl) MessageQueue().EndObserve(fSourceControl.Get());
  // The lists observe the item through queues of their own: they let go before the form does.
  fFavoritesCueMarkerTreeView->SetItem({});
  fAllCueMarkerTreeView->SetItem({});
}

void TBaseCueEditorForm::BuildControls() {
  setMinimumSize(750, 481);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splMain, 1);
  layout->addWidget(pnlExport);
  // The tab widget was created as a child of the splitter and is therefore already in it; index 0
  // puts the top panel above it.
  splMain->insertWidget(0, pnlTop);
  splMain->setChildrenCollapsible(false);
  // When the window grows, the extra height goes to the marker tabs and the top panel keeps its
  // size.
  splMain->setStretchFactor(0, 0);
  splMain->setStretchFactor(1, 1);

  fTopLayout = new QVBoxLayout(pnlTop);
  fTopLayout->setContentsMargins(0, 0, 0, 0);
  // This stretch must stay the first entry of the layout, because SetTopView removes whatever is
  // at index 0.
  fTopLayout->addStretch(1);
  fTopLayout->addWidget(pnlToolbar);
  pnlTop->setMinimumHeight(kTopPanelDesignHeight);
  BuildToolbar();

  pcMain->addTab(tsFavoriteMarkers, Translate("Favorites"));
  pcMain->addTab(tsAllMarkers, Translate("All"));
  pcMain->addTab(tsOther, Translate("Other"));
  // Both lists show the same item and differ in their filter: the configured favourites here, all
  // marker types in the next one.
  fFavoritesCueMarkerTreeView = AddMarkerList(tsFavoriteMarkers, fFavoriteMarkers);
  fAllCueMarkerTreeView = AddMarkerList(tsAllMarkers, TCuePositionTypes::AllValues());
  fEditCueDataForm =
      static_cast<TEditCueDataForm*>(TEditCueDataForm::FormClassInfo().CreatePage(tsOther, true, Instance()));
  auto* otherLayout = new QVBoxLayout(tsOther);
  otherLayout->setContentsMargins(0, 0, 0, 0);
  otherLayout->addWidget(fEditCueDataForm);
  fEditCueDataForm->setWindowFlags(Qt::Widget);
  // Changing the window flags hides a widget in Qt, so it has to be shown again explicitly.
  fEditCueDataForm->show();
  // Without favourites the first tab is hidden, not removed, so fFavoritesCueMarkerTreeView exists
  // in any case and the other methods need no null check. "All" would make no sense by itself,
  // hence the new caption.
  if (fFavoriteMarkers.IsEmpty()) {
    pcMain->setTabVisible(pcMain->indexOf(tsFavoriteMarkers), false);
    pcMain->setTabText(pcMain->indexOf(tsAllMarkers), Translate("Markers"));
    pcMain->setCurrentWidget(tsAllMarkers);
  }

  auto* exportLayout = new QHBoxLayout(pnlExport);
  exportLayout->setContentsMargins(0, 0, 0, 0);
  exportLayout->addWidget(new QLabel(Translate("Export:"), pnlExport));
  const TTrevalonFeatures features = Instance()->GetFeatures();
  const std::pair<QPushButton*, TTrevalonFeature> exports[] = {
      {btnExportTag, mfSaveToTag}, {btnExportTMD, mfSaveToTMD}, {btnExportDatabase, mfSaveToDatabase}};
  for (const auto& [button, feature] : exports) {
    exportLayout->addWidget(button);
    // A button hidden here stays hidden when the panel is shown later, since Qt keeps an explicit
    // hide of a child.
    button->setVisible(features.Contains(feature));
  }
  exportLayout->addStretch(1);
  // Hidden until SetExportButtons(true) asks for it.
  pnlExport->hide();

  timTimer->setInterval(100);
  connect(btnExportTag, &QPushButton::clicked, this, ShowingErrors([this] { btnExportTagClick(); }));
  connect(btnExportTMD, &QPushButton::clicked, this, ShowingErrors([this] { btnExportTMDClick(); }));
  connect(btnExportDatabase, &QPushButton::clicked, this, ShowingErrors([this] { btnExportDatabaseClick(); }));
  connect(timTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  // The signal comes when a handle is dragged and not from setSizes, so restoring the stored
  // height does not count as the user's choice.
  connect(splMain, &QSplitter::splitterMoved, this, [this] { fTopPanelResized = true; });
}

void TBaseCueEditorForm::BuildToolbar() {
  pnlToolbar->setFixedHeight(36);
  fToolbarLayout = new QHBoxLayout(pnlToolbar);
  fToolbarLayout->setContentsMargins(2, 3, 2, 3);
  const auto addButton = [this](TALGraphicButton* iButton, const QString& iHint, int iImage) {
    iButton->setToolTip(iHint);
    iButton->SetShowCaption(false);
    iButton->SetImageIndex(iImage);
    iButton->setFixedSize(30, 30);
    fToolbarLayout->addWidget(iButton);
  };
  addButton(btnPause, Translate("Pause playback"), kCueIconPause);
  addButton(btnPlay, Translate("Start playback"), kCueIconPlay);
  addButton(btnReset, Translate("Play from beginning"), kCueIconReset);
  fToolbarLayout->addWidget(lblElapsed);
  fToolbarLayout->addWidget(lblRemain);
  addButton(btnEndMon, Translate("END MON"), kCueIconEndMon);
  addButton(btnLoopMode, Translate("Loop"), kCueIconLoop);
  fToolbarLayout->addWidget(lblRamp);
  // Buttons added later through AddToolbarButton land behind this stretch and so at the right
  // edge.
  fToolbarLayout->addStretch(1);
  connect(btnPause, &QAbstractButton::clicked, this, [this] { btnPauseClick(); });
  connect(btnPlay, &QAbstractButton::clicked, this, [this] { btnPlayClick(); });
  connect(btnReset, &QAbstractButton::clicked, this, [this] { btnResetClick(); });
  connect(btnEndMon, &QAbstractButton::clicked, this, [this] { btnEndMonClick(); });
  connect(btnLoopMode, &QAbstractButton::clicked, this, ShowingErrors([this] { btnLoopModeClick(); }));
}

TCueMarkerTreeView* TBaseCueEditorForm::AddMarkerList(QWidget* iTab, TCuePositionTypes iFilter) {
  // The list knows nothing of the player. It asks for and sets positions through the callbacks
  // below, which work with a running player as well as with the position kept by the form.
  auto* list = new TCueMarkerTreeView(iTab, Instance(), iFilter);
  auto* layout = new QVBoxLayout(iTab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  list->OnGetPosition = [this] { return GetPosition(); };
  list->OnSetPosition = [this](TTimeValue iPosition) { SetPosition(iPosition); };
  list->OnCueModeOn = [this](TTimeValue iPosition) { CueModeOn(iPosition); };
  list->OnSetLoopMode = [this] { SetLoopMode(true); };
  list->OnPlayFromPosition = [this](TTimeValue iPosition) { PlayFromPosition(iPosition); };
  return list;
}

void TBaseCueEditorForm::SetTopView(QWidget* iView) {
  // In place of the stretch that keeps the toolbar at the bottom while there is no view.
  delete fTopLayout->takeAt(0);
  fTopLayout->insertWidget(0, iView, 1);
}

TALGraphicButton* TBaseCueEditorForm::AddToolbarButton(const QString& iHint, int iImageIndex) {
  auto* button = new TALGraphicButton(pnlToolbar);
  button->setToolTip(iHint);
  button->SetShowCaption(false);
  button->SetImageIndex(iImageIndex);
  button->setFixedSize(30, 30);
  fToolbarLayout->addWidget(button);
  // UpdatePlaybackButtons knows just the built-in buttons, so an added one is painted here as
  // inactive, and whoever added it repaints it when its state changes.
  PaintToolbarButton(*button, false);
  return button;
}

void TBaseCueEditorForm::PaintToolbarButton(TALGraphicButton& ioButton, bool iActive) {
  fButtonSkin.HandleGraphicButton(ioButton, iActive, &GetImages(), GetDisabledImages());
}

void TBaseCueEditorForm::SetBaseCaption(const QString& iValue) {
  fBaseCaption = iValue;
  // Setting the same item again rebuilds the window title. It also lets go of the current source
  // control, as with any call of SetItem.
  SetItem(fItem);
}

bool TBaseCueEditorForm::ExportButtons() const {
  // isHidden tells the panel's own setting; isVisible would be false as long as the form itself is
  // not shown.
  return !pnlExport->isHidden();
}

void TBaseCueEditorForm::SetExportButtons(bool iValue) {
  pnlExport->setVisible(iValue);
}

void TBaseCueEditorForm::SetItem(const Ref<IPlaylistItem>& iItem) {
  fItem = iItem;
  fFavoritesCueMarkerTreeView->SetItem(fItem);
  fAllCueMarkerTreeView->SetItem(fItem);
  // Without an item the page gets an empty reference and so lets go of the previous cue data.
  fEditCueDataForm->SetList(fItem ? fItem->GetCueData() : Ref<ICueData>());
  for (QWidget* button : std::initializer_list<QWidget*>{btnPause, btnPlay, btnReset, btnEndMon})
    button->setEnabled(bool(fItem));
  // The player belongs to the previous item. With none set, the next action asks the host for one
  // that plays the new item.
  SetSourceControl({});
  QString caption = fBaseCaption;
  if (fItem) {
    const QString artist = fItem->GetArtist();
    // Base caption "Cue", title "Song" and artist "Band" give "Cue - Song - Band"; without an
    // artist it is "Cue - Song", and without a base caption the title part stands alone.
    const QString title = artist.isEmpty() ? fItem->GetTitle() : fItem->GetTitle() + QStringLiteral(" - ") + artist;
    caption = caption.isEmpty() ? title : caption + QStringLiteral(" - ") + title;
  }
  setWindowTitle(caption);
  UpdateExportButtons();
  UpdateTimes();
}

void TBaseCueEditorForm::UpdateExportButtons() {
  // Cleared first, so that an item without a known database cannot be exported to the database of
  // the item before. The result is kept for btnExportDatabaseClick.
  fDatabase = {};
  if (fItem)
    if (const Ref<IDatabaseList> databases = Instance()->GetDatabases())
      fDatabase = databases->FindByUniqueID(fItem->GetDatabase());
  // Only a plain file can carry a tag or a side file; not a stream, nor audio held in memory.
  const bool plainFile = fItem && fItem->IsFile() && GetFilenameType(fItem->AsFile()->GetFilename()) == ftLocal;
  btnExportTag->setEnabled(plainFile);
  btnExportTMD->setEnabled(plainFile);
  btnExportDatabase->setEnabled(fDatabase && fDatabase->GetCapabilities().Contains(dcUpdateItem));
}

void TBaseCueEditorForm::ReleaseFile() {
  // Back to "no position": UpdateTimes blanks the displays, and the next player is started without
  // a seek.
  fCurrentPosition = -1;
}

void TBaseCueEditorForm::SetSourceControl(const Ref<ISourceControl>& iValue) {
  // The old control has to be released from observation while fSourceControl still refers to it;
  // the new one is observed after it has been stored.
  if (fSourceControl) MessageQueue().EndObserve(fSourceControl.Get());
  fSourceControl = iValue;
  // Kept beside the control so that position and cue mode calls need one null check; it may be
  // empty even with a control.
  fSource = fSourceControl ? fSourceControl->GetSource() : Ref<IAudioSource>();
  if (fSourceControl) MessageQueue().BeginObserve(fSourceControl.Get());
  UpdatePlaybackButtons();
}

// Returns a player or raises, so callers use the result without a check. The host is asked when
// none is set, and an existing player is reused.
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
  // Pause is lit without a player, when paused and at the end of the file; a player that is merely
  // stopped does not light it.
  PaintToolbarButton(*btnPause, !fSourceControl || state == scsPaused || state == scsEOF);
  PaintToolbarButton(*btnPlay, fSourceControl && IsPlayingOrFading(fSourceControl->GetState()));
  PaintToolbarButton(*btnReset, false);
  PaintToolbarButton(*btnEndMon, false);
  PaintToolbarButton(*btnLoopMode, fLoopMode);
}

TTimeValue TBaseCueEditorForm::GetPosition() {
  // Once there is a source its own position counts and fCurrentPosition is ignored.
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
  // Fetched before SetPosition, because this call sets fSource. The other way round, a first play
  // would store the position in fCurrentPosition and the new player would not get it.
  const Ref<ISourceControl> control = GetPFLSourceControl();
  SetPosition(iPosition);
  // Cue mode may still be on from CueModeOn and has to end before normal playback starts.
  if (fSource) fSource->CueModeOff();
  control->Play();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::CueModeOn(TTimeValue iPosition) {
  // Does not ask the host for a player: without the stutter option or without a source, moving a
  // marker stays silent.
  if (fOptions.Contains(ceoStutter) && fSource) fSource->CueModeOn(iPosition);
}

void TBaseCueEditorForm::SetLoopMode(bool iValue) {
  fLoopMode = iValue;
  const Ref<ISourceControl> control = GetPFLSourceControl();
  // The present options are read and one of them changed, so the player's other options survive.
  TSourceControlOptions options = control->GetOptions();
  if (iValue)
    options.Include(scoLoop);
  else
    options.Exclude(scoLoop);
  control->SetOptions(options);
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnPauseClick() {
  GetPFLSourceControl()->Pause();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnPlayClick() {
  // With no player and fCurrentPosition at 12.5, the new player is moved to 12.5 and then started.
  // With a player the value is -1 and it goes on from where it is. The position has to be read
  // before GetPFLSourceControl, after which fSourceControl is set in both cases.
  if (!fItem) return;
  // A position moved while there was no player is where the new player starts.
  const TTimeValue position = fSourceControl ? -1 : fCurrentPosition;
  const Ref<ISourceControl> control = GetPFLSourceControl();
  {
    // Joins the seek and the start into one update of the control, so observers are not told of a
    // state in between.
    const TUpdateGuard guard(*control);
    if (fSource) fSource->CueModeOff();
    if (position >= 0) control->SetPosition(position);
    control->Play();
  }
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnResetClick() {
  const Ref<ISourceControl> control = GetPFLSourceControl();
  // Starts over by stopping and playing again instead of seeking, and fetches a player first if
  // there is none.
  control->Stop();
  control->Play();
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnEndMonClick() {
  const Ref<ISourceControl> control = GetPFLSourceControl();
  // Leaves cue mode first, as the other ways into playback do.
  if (fSource) fSource->CueModeOff();
  control->EndMon(-1);
  UpdatePlaybackButtons();
}

void TBaseCueEditorForm::btnExportTagClick() {
  // IsFile is tested before AsFile is used; for other items the click does nothing.
  if (fItem && fItem->IsFile()) CreateMetadataHandler(Instance(), fItem->AsFile())->WriteCustomTag();
}

void TBaseCueEditorForm::btnExportTMDClick() {
  if (fItem && fItem->IsFile()) fItem->AsFile()->SaveTMD();
}

void TBaseCueEditorForm::btnExportDatabaseClick() {
  // Uses the database found when the item was set, not one looked up at the time of the click.
  if (fItem && fDatabase) fDatabase->SavePlaylistItem(fItem);
}

void TBaseCueEditorForm::SelectCueMarker(TCuePositionType iType) {
  // The favourites list is asked only for a type its filter lets through; the full list contains
  // every type.
  if (fFavoriteMarkers.Contains(iType)) fFavoritesCueMarkerTreeView->SelectPositionType(iType);
  fAllCueMarkerTreeView->SelectPositionType(iType);
}

void TBaseCueEditorForm::UpdateTimes() {
  // Without an item the position counts as unknown, even if fCurrentPosition still holds a value,
  // so GetDuration below is not reached with an empty item.
  const TTimeValue position = fItem ? GetPosition() : -1;
  if (position < 0) {
    for (QLabel* display : {lblElapsed, lblRemain, lblRamp}) display->clear();
    return;
  }
  lblElapsed->setText(FormatCueTime(position));
  // With a duration of 180 seconds, position 170.5 leaves 9.5; position 181 would give -1 and is
  // shown as zero.
  lblRemain->setText(FormatCueTime(fItem->GetDuration() - position));
  // Required by the call as an output; just the returned text is used here.
  TTimeValue seconds = 0;
  lblRamp->setText(FormatRampCountdownAt(fItem, position, true, QStringLiteral("ss"), seconds, QString()));
}

void TBaseCueEditorForm::TimerTick() {
  UpdateTimes();
}
