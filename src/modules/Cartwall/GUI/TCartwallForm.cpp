/*
 * Shows a cartwall as a toolbar, a row of tabs and the form of the active page, either in a window
 * of its own or embedded. The pages, the active index and the on-air mode live in the
 * ICartwallControl; user actions call it, and its change messages return through DoProcessMessage.
 * From there SynchronizePageForm brings the page form, tabs, waveform and toolbar into line with
 * it. While the tabs are rebuilt, fDontUpdate keeps their signals from going back to the control
 * as user actions. Text commands received as messages can also show or hide the window and load
 * files.
 */
#include "modules/Cartwall/GUI/TCartwallForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"
#include "modules/Cartwall/GUI/TCartwallItemInfo.h"
#include "modules/Cartwall/GUI/TCartwallPageForm.h"
#include "modules/Cartwall/GUI/TCartwallSkin.h"

#include "modules/Playout/ISourceControl.h"
#include "Playlist/IAudioCartwallItem.h"
#include "Playlist/ICartPlayerControl.h"
#include "Playlist/ICartwallControl.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/ICartwallPageControlList.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"

#include "GUI/DrawingTools.h"
#include "GUI/FormAttributes.h"
#include "GUI/ISerializableListDragSource.h"
#include "GUI/SkinCategory.h"
#include "GUI/TPlaylistDropTarget.h"
#include "GUI/TWaveformDisplay.h"

#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Base/StandardColors.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDir>
#include <QHideEvent>
#include <QShowEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCartwallExecuteMessage = QStringLiteral("EXECUTE");

// The tab dots: index 0 green (no cart plays), 1 red.
QIcon CartwallTabDot(const QColor& iColor) {
  QPixmap dot(16, 16);
  // A new QPixmap has undefined contents, so it must be cleared or the area around the circle
  // would show garbage.
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(iColor.darker(140));
  painter.setBrush(iColor);
  painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  return QIcon(dot);
}

// A tab's text: the caption, else the file's base name, else "(Untitled)"; a changed page that has
// a caption or a file is starred.
QString CartwallTabText(ICartwallPageControl& iPage) {
  QString text = iPage.GetCaption();
  // completeBaseName cuts only the last suffix: "news.morning.cwp" becomes "news.morning", or
  // "*news.morning" once modified.
  if (text.isEmpty() && !iPage.GetFilename().isEmpty())
    text = QFileInfo(iPage.GetFilename()).completeBaseName();
  if (text.isEmpty()) return Translate("(Untitled)");
  return iPage.GetModified() ? QLatin1Char('*') + text : text;
}

// Only page files (or presets) are taken from a command: any command source may send a path.
bool HasCartwallFileSuffix(const QString& iFilename, std::initializer_list<const char*> iSuffixes) {
  // The suffix is lowered before comparing, so "A.CWP" passes for "cwp"; iSuffixes must therefore
  // be given in lower case. A name without a suffix matches none of them.
  const QString suffix = QFileInfo(iFilename).suffix().toLower();
  for (const char* allowed : iSuffixes)
    if (suffix == QLatin1String(allowed)) return true;
  return false;
}

}  // namespace

// Declares the class with its own factory, TCartwallFormAdapter, because the form can't be built
// from an owner and an instance alone: it also needs a cartwall control.
const TFormClass& TCartwallForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TCartwallForm, TBaseInstanceForm>(
      QStringLiteral("TCartwallForm"),
      {ClassIDAttribute(QStringLiteral("CartwallForm")),
       ClassDescriptionAttribute(QStringLiteral("Cartwall"))},
      [](const TFormClass& iClass) -> Ref<IFactoryClass> { return MakeRef<TCartwallFormAdapter>(iClass); });
  return info;
}

// The general creation call has no parameter for the cartwall control, so it refuses and points to
// CreateCartwallForm.
TBaseInstanceForm* TCartwallFormAdapter::CreateForm(QWidget*, const Ref<IInstanceData>&) {
  throw EInstanceObjectError(Translate("Use CreateCartwallForm."));
}

// Checks the interface before creating anything, so an object that is no cartwall control ends in
// an exception and not in a half-built window. A standalone form gives up iOwner as its parent in
// the constructor, so iOwner won't delete it.
TBaseInstanceForm* TCartwallFormAdapter::CreateCartwallForm(QWidget* iOwner, bool iStandalone,
                                                            const Ref<IUpdateObject>& iCartwallControl,
                                                            const Ref<IInstanceData>& iInstance) {
  const Ref<ICartwallControl> engine = Supports<ICartwallControl>(iCartwallControl);
  if (!engine) throw EInterfaceCastError(Translate("The cartwall window needs a cartwall"));
  return new TCartwallForm(iOwner, iStandalone, engine, iInstance);
}

TCartwallForm::TCartwallForm(QWidget* iOwner, bool iStandalone, const Ref<ICartwallControl>& iCartwallControl,
                             const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      fStandalone(iStandalone),
      fCartwallControl(iCartwallControl) {
  setObjectName(QStringLiteral("CartwallForm"));
  setWindowTitle(Translate("Cartwall"));
  // A window of its own gets its own task-bar button; embedded it is a widget of the main window.
  if (fStandalone) {
    // Must come before setWindowFlags, because setParent resets the window flags.
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
  } else {
    setWindowFlags(Qt::Widget);
  }
  resize(690, 408);
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlToolbar = new QWidget(this);
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  pnlToolbar->setFixedHeight(40);
  auto* toolbarFrame = new QVBoxLayout;
  toolbarFrame->setContentsMargins(3, 3, 3, 3);
  toolbarFrame->addWidget(pnlToolbar);
  layout->addLayout(toolbarFrame);
  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(0, 0, 0, 0);
  stPages = new QTabBar(this);
  stPages->setObjectName(QStringLiteral("stPages"));
  stPages->setMovable(true);
  stPages->setTabsClosable(true);
  stPages->setExpanding(false);
  stPages->setDrawBase(false);
  stPages->setFixedHeight(30);
  // Unlike NoContextMenu, this setting does not pass the request on to the parent widget.
  stPages->setContextMenuPolicy(Qt::PreventContextMenu);
  btnAddPage = new QToolButton(this);
  btnAddPage->setObjectName(QStringLiteral("btnAddPage"));
  btnAddPage->setText(QStringLiteral("+"));
  btnAddPage->setToolTip(Translate("New Page"));
  btnAddPage->setAutoRaise(true);
  tabRow->addWidget(stPages);
  tabRow->addWidget(btnAddPage);
  tabRow->addStretch();
  layout->addLayout(tabRow);
  pnlPage = new QWidget(this);
  pnlPage->setObjectName(QStringLiteral("pnlPage"));
  auto* pageLayout = new QVBoxLayout(pnlPage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlPage, 1);
  connect(btnAddPage, &QToolButton::clicked, this, [this] { NewPageClick(); });
  // The index is -1 when the last tab has gone, which is no page to activate. fDontUpdate is set
  // while RebuildTabs changes the tabs itself.
  connect(stPages, &QTabBar::currentChanged, this, [this](int iIndex) {
    if (!fDontUpdate && iIndex >= 0) fCartwallControl->SetActivePageIndex(iIndex);
  });
  connect(stPages, &QTabBar::tabMoved, this, [this](int iFrom, int iTo) {
    // The tabs follow the engine's page list, which the move rebuilds.
    if (!fDontUpdate) fCartwallControl->MovePage(iFrom, iTo);
  });
  // QTabBar only reports the request and keeps the tab. ClosePage deletes the page in the control,
  // and the tab goes when RebuildTabs next compares the counts.
  connect(stPages, &QTabBar::tabCloseRequested, this, [this](int iIndex) { ClosePage(iIndex); });
  // Comes last because FormCreate uses the toolbar panel, tab bar and page panel created above.
  FormCreate();
}

// Observation ends first so that no message reaches a form that is being taken apart. The page
// form goes before the toolbar because its selection callback runs UpdateToolbar, which uses
// fToolbar; it also holds a reference to the skin, which is still alive here.
TCartwallForm::~TCartwallForm() {
  MessageQueue().EndObserve(fCartwallControl.Get());
  if (const Ref<IObservable> controller = Supports<IObservable>(Instance()->GetRemoteController()))
    MessageQueue().EndObserve(controller.Get());
  fDropTarget.reset();
  fPageForm.reset();
  fToolbar.reset();
}

// The order matters: the skin is needed by the page form and the background colour, and
// CreateToolbar attaches the popup menus, so CreateMenus has to precede it. Messages are observed
// only once the toolbar, skin and waveform display exist, since handling one uses all three.
void TCartwallForm::FormCreate() {
  IConfiguration& config = *Instance()->GetConfig();
  fSkin = std::make_unique<TCartwallSkin>(Instance());
  fSkin->LoadSkin(Instance());
  CreateMenus();
  CreateToolbar();
  const TCartwallOptions options = fCartwallControl->GetOptions();
  fToolbar->SetVisible(ctbOnAir, options.Contains(coOnAirButton));
  fToolbar->SetVisible(ctbPFL, options.Contains(coPFLButton));
  pnlToolbar->setVisible(
      config.ReadOnOff(SkinCategory(), QStringLiteral("Cartwall"), QStringLiteral("ToolbarVisible"), true));
  fToolbar->LoadSkin(config, {QStringLiteral("CartwallToolbar")});
  // Starts from the tab bar's present font, so ReadFont is handed usable values for the family and
  // size.
  TFontSettings tabFont{stPages->font().family(), stPages->font().pointSize(), 0, clBlack};
  config.ReadFont(SkinCategory(), QStringLiteral("Cartwall"), QStringLiteral("Tab"), tabFont);
  stPages->setFont(ToQFont(tabFont));
  fWaveformOptions = TWaveformOptions::FromConfig(config, kCartwallGUICategory, kCartwallGUISection,
                                                  DefaultCartwallWaveformOptions(), kCartwallWaveformPrefix);
  fWaveformDisplay = new TWaveformDisplay(&fToolbar->ButtonPanel(ctbWaveform), Instance());
  fWaveformDisplay->setObjectName(QStringLiteral("WaveformDisplay"));
  fToolbar->ButtonPanel(ctbWaveform).layout()->addWidget(fWaveformDisplay);
  fWaveformDisplay->SetOptions(fWaveformOptions);
  // Asked for the play position of the cart that FindCurrentItem chose. It answers 0 when there is
  // no such cart, no player, no source or a source that can't be cued.
  fWaveformDisplay->OnGetPosition = [this]() -> TTimeValue {
    if (!fCurrentItem || !fCurrentPlayerControl) return 0;
    const Ref<ISourceControl> source = fCurrentPlayerControl->GetCurrentSourceControl();
    return source && source->IsCueable() ? source->GetPosition() : 0;
  };
  fToolbar->SetVisible(ctbWaveform, fWaveformOptions.Contains(woVisible));
  QPalette colors = palette();
  colors.setColor(QPalette::Window, ToQColor(fSkin->Colors[ccWindowBackground]));
  setPalette(colors);
  setAutoFillBackground(true);
  LoadFavorites();
  fToolbar->SetVisible(ctbFavorites, !fFavorites.isEmpty());
  MessageQueue().BeginObserve(fCartwallControl.Get());
  if (const Ref<IObservable> controller = Supports<IObservable>(Instance()->GetRemoteController()))
    MessageQueue().BeginObserve(controller.Get());
  // Brings the window up to date with pages that existed before observation began, for which no
  // change message would arrive.
  SynchronizePageForm();
  UpdateToolbar();
}

// Sets the built-in colours of the buttons and attaches their menus. FormCreate calls the
// toolbar's LoadSkin afterwards; in the reverse order, these assignments would overwrite colours
// loaded there.
void TCartwallForm::CreateToolbar() {
  fToolbar = std::make_unique<TALButtonToolbarController<TCartwallToolbarButtons>>(*pnlToolbar);
  fToolbar->OnButtonClick = [this](auto&, TCartwallToolbarButtons iButton, Qt::KeyboardModifiers) {
    ToolbarButtonClick(iButton);
  };
  TALButtonSkin& onAir = fToolbar->GetSkin(ctbOnAir);
  const TColor red = RGBToColor(231, 76, 60);
  onAir.SetColor(bsActive, red);
  onAir.SetColor(bsActiveHover, red);
  // Gives hovering the same colour as resting, so an inactive ON button doesn't look switched on
  // under the mouse.
  onAir.SetColor(bsInactiveHover, onAir.GetColor(bsInactive));
  // Needed for VT mode, in which UpdateToolbar makes this button active and disabled at once; it
  // stays red there.
  onAir.SetColor(bsDisabledActive, red);
  onAir.GetFont(bsActive).Color = clWhite;
  onAir.GetFont(bsActiveHover).Color = clWhite;
  TALButtonSkin& pfl = fToolbar->GetSkin(ctbPFL);
  const TColor yellow = RGBToColor(241, 196, 15);
  pfl.SetColor(bsActive, yellow);
  pfl.SetColor(bsActiveHover, yellow);
  pfl.SetColor(bsInactiveHover, pfl.GetColor(bsInactive));
  fToolbar->SetPopupMenu(ctbMenu, poPopup);
  fToolbar->SetPopupMenu(ctbOpenPage, mnuOpen);
  fToolbar->SetPopupMenu(ctbSavePage, mnuSave);
  fToolbar->SetPopupMenu(ctbFavorites, poFavorites);
}

void TCartwallForm::showEvent(QShowEvent* iEvent) {
  TBaseInstanceForm::showEvent(iEvent);
  // A window restored from the task bar was shown all along.
  if (!iEvent->spontaneous()) AnnounceVisibility(true);
  // showEvent runs at each showing, but the drop target is wanted once, so it is created the first
  // time and kept until the destructor.
  if (!fFirstShow) return;
  fFirstShow = false;
  fDropTarget = std::make_unique<TPlaylistDropTarget>(Instance(), *this);
  fDropTarget->OnCanDrop = [](TPlaylistDropTarget&, const Ref<IPlaylist>&, bool& oAccept) { oAccept = true; };
  fDropTarget->OnDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems) { DropItems(iItems); };
}

void TCartwallForm::hideEvent(QHideEvent* iEvent) {
  TBaseInstanceForm::hideEvent(iEvent);
  if (!iEvent->spontaneous()) AnnounceVisibility(false);
}

// Broadcasts only real changes: a second show in a row finds the same value and sends nothing. The
// flag is set before broadcasting, so a receiver that causes another show event doesn't trigger a
// repeat.
void TCartwallForm::AnnounceVisibility(bool iVisible) {
  if (fAnnouncedVisible == iVisible) return;
  fAnnouncedVisible = iVisible;
  Instance()->GetMessageDispatcher()->BroadcastMessage(MakeRef<TBaseMessage>(
      iVisible ? QStringLiteral("CARTWALL_SHOW") : QStringLiteral("CARTWALL_HIDE"), QVariantList{}, 0));
}

// A missing default preset is normal and leaves the pages as they are. Errors while loading an
// existing file are not caught here and go to the caller.
void TCartwallForm::LoadDefaultPreset() {
  const QString filename = DefaultPresetFilename();
  if (QFileInfo::exists(filename)) fCartwallControl->LoadPageListFromFile(filename);
}

QString TCartwallForm::DefaultPresetFilename() const {
  return QDir(Instance()->GetConfigFolder()).filePath(QStringLiteral("default.cwpx"));
}

// Fits the height to the grid and leaves the width. Four rows with a 10 point tab font give 4 * 96
// + 73 + 10 - 10 = 457.
void TCartwallForm::ResizeVertically() {
  const int rows = fCartwallControl->GetGridHeight();
  const int height = rows * 96 + 73 + stPages->font().pointSize() - 10;
  // Embedded, the main window's layout keeps the height.
  if (isWindow())
    resize(width(), height);
  else
    setFixedHeight(height);
}

// Receives the messages of both the cartwall control and the remote controller and tells them
// apart by type alone. An EXECUTE message without data is ignored, as there would be no command
// text to read.
void TCartwallForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseInstanceForm::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kCartwallControlPageChange) {
    SynchronizePageForm();
  } else if (type == kCartwallControlPageListChange) {
    SynchronizePageForm();
  } else if (type == kCartwallControlChange) {
    SynchronizePageForm();
    FindCurrentItem();
  } else if (type == kCartwallExecuteMessage && iMessage->GetDataCount() > 0) {
    ExecuteCommand(iMessage->GetData(0).toString());
  }
}

// The show and hide commands must match exactly, including case. Text that fits none of the
// patterns returns silently, without a log entry.
void TCartwallForm::ExecuteCommand(const QString& iCommand) {
  if (iCommand == QLatin1String("CARTWALL SHOW")) {
    show();
    return;
  }
  if (iCommand == QLatin1String("CARTWALL HIDE")) {
    hide();
    return;
  }
  if (iCommand == QLatin1String("CARTWALL SHOW/HIDE")) {
    setVisible(!isVisible());
    return;
  }
  // The group takes the rest of the line, so paths may contain spaces: "CARTWALL LOAD PAGE D:/My
  // Carts/a.cwp" yields "D:/My Carts/a.cwp".
  static const QRegularExpression loadPage(QStringLiteral("^CARTWALL LOAD PAGE (.+)"));
  static const QRegularExpression loadPreset(QStringLiteral("^CARTWALL LOAD PRESET (.+)"));
  const Ref<ILogger> logger = Instance()->GetLogger();
  const QRegularExpressionMatch page = loadPage.match(iCommand);
  // The preset pattern is tried only when the page pattern failed. A default-constructed match
  // reports no match, so at most one of the two is set and page.hasMatch() can decide the kind
  // from here on.
  const QRegularExpressionMatch preset =
      page.hasMatch() ? QRegularExpressionMatch() : loadPreset.match(iCommand);
  if (!page.hasMatch() && !preset.hasMatch()) return;
  const QString filename = page.hasMatch() ? page.captured(1) : preset.captured(1);
  if (!HasCartwallFileSuffix(filename, page.hasMatch() ? std::initializer_list<const char*>{"cwp", "trc"}
                                                       : std::initializer_list<const char*>{"cwpx"})) {
    // The first three words of the command, such as "CARTWALL LOAD PAGE", name it in the log
    // without repeating the path.
    logger->SystemLog(lcWarning,
                      FormatText(Translate("%s ignored: %s is no cartwall file of that kind"),
                                 {iCommand.section(QLatin1Char(' '), 0, 2), filename}),
                      false);
    return;
  }
  // A file a command names may be missing or broken: that is the sender's fault, logged, and the
  // window goes on.
  try {
    if (page.hasMatch())
      OpenPage(filename);
    else
      fCartwallControl->LoadPageListFromFile(filename);
  } catch (const std::exception& error) {
    logger->SystemLog(
        lcError, FormatText(Translate("Error loading %s: %s"), {filename, QString::fromUtf8(error.what())}),
        false);
  }
}

// Replaces the page form only when the control's active page is a different object, so its state,
// such as the selection, survives other changes. The tabs and toolbar are refreshed every time,
// because captions, play states or the mode may have changed on the same page.
void TCartwallForm::SynchronizePageForm() {
  const Ref<ICartwallPageControl> active = fCartwallControl->GetActivePage();
  const Ref<ICartwallPageControl> shown = fPageForm ? fPageForm->PageControl() : Ref<ICartwallPageControl>();
  if (shown != active) {
    fPageForm.reset();
    if (active) {
      fPageForm = std::make_unique<TCartwallPageForm>(pnlPage, *fSkin, active, fCartwallControl, Instance());
      pnlPage->layout()->addWidget(fPageForm.get());
      // The design mode belongs to the window, so a new page form has to be given it. Its toggle
      // callback goes through SetDesignMode, which keeps the toolbar button and the page in
      // agreement.
      fPageForm->SetDesignMode(fDesignMode);
      fPageForm->fOnToggleDesignMode = [this](TCartwallPageForm&) { SetDesignMode(!fDesignMode); };
      fPageForm->fOnSelectionChange = [this](TCartwallPageForm&) { UpdateToolbar(); };
      fPageForm->fOnCartwallPageItemDropped = [this](TCartwallPageForm&, const Ref<IPlaylistItem>& iItem) {
        if (const Ref<ICartwallPagePlaylistItem> pageItem = Supports<ICartwallPagePlaylistItem>(iItem))
          OpenPage(pageItem->GetFilename());
      };
      fPageForm->show();
    }
  }
  RebuildTabs();
  UpdateToolbar();
}

// Reuses existing tabs and adjusts only the difference: five tabs for three pages lose the last
// two, two tabs for three pages gain one. Texts and dots are then set again for each page.
void TCartwallForm::RebuildTabs() {
  static const QIcon dots[] = {CartwallTabDot(QColor(46, 204, 113)), CartwallTabDot(QColor(231, 76, 60))};
  const Ref<ICartwallPageControlList> pages = fCartwallControl->GetPages();
  {
    // Held while counting and reading, so the page list can't change between the count and the
    // item access.
    TReadGuard guard(*fCartwallControl);
    // Adding, removing and selecting tabs emits currentChanged. Without the flag, the handler
    // would send these intermediate indexes to the control and change the active page.
    fDontUpdate = true;
    while (stPages->count() > pages->GetCount()) stPages->removeTab(stPages->count() - 1);
    for (int i = 0; i < pages->GetCount(); ++i) {
      const QString text = CartwallTabText(*pages->GetItem(i));
      if (i >= stPages->count()) stPages->addTab(text);
      stPages->setTabText(i, text);
      stPages->setTabIcon(i, dots[TabImageIndex(i)]);
    }
    stPages->setCurrentIndex(fCartwallControl->GetActivePageIndex());
    fDontUpdate = false;
  }
  FindCurrentItem();
}

// Takes its own guard although RebuildTabs already holds one on the same control, so read guards
// must be able to nest. An index outside the list gives 0, the dot for a page where nothing plays.
int TCartwallForm::TabImageIndex(int iTab) const {
  TReadGuard guard(*fCartwallControl);
  const Ref<ICartwallPageControlList> pages = fCartwallControl->GetPages();
  if (iTab < 0 || iTab >= pages->GetCount()) return 0;
  return pages->GetItem(iTab)->GetActiveItemCount() > 0 ? 1 : 0;
}

// Picks the cart started last among the current items of the pages, for the waveform display. With
// start values 500, 900 and 700 on three pages it takes the first, replaces it with the second and
// skips the third.
void TCartwallForm::FindCurrentItem() {
  fCurrentItem = {};
  fCurrentPlayerControl = {};
  const Ref<ICartwallPageControlList> pages = fCartwallControl->GetPages();
  {
    TReadGuard guard(*pages);
    std::int64_t latest = 0;
    for (int i = 0; i < pages->GetCount(); ++i) {
      const Ref<ICartwallPageControl> page = pages->GetItem(i);
      Ref<ICartwallItem> item;
      std::int64_t started = 0;
      page->GetCurrentItemEx(item, started);
      // A page whose current item is absent or not audio is passed over, so the first audio cart
      // found is taken whatever its start value.
      const Ref<IAudioCartwallItem> audio = Supports<IAudioCartwallItem>(item);
      // A later page wins a tie.
      if (!audio || (fCurrentItem && started < latest)) continue;
      latest = started;
      fCurrentItem = audio;
      fCurrentPlayerControl = page->GetPlayerControlOfItem(page->GetCurrentItem());
    }
  }
  // When no cart was found, an empty item is passed, so the display doesn't keep showing the
  // previous cart.
  fWaveformDisplay->SetItem(fCurrentItem ? fCurrentItem->GetPlaylistItem() : Ref<IPlaylistItem>());
  fWaveformDisplay->update();
}

void TCartwallForm::UpdateToolbar() {
  const TCartwallOnAirMode mode = fCartwallControl->GetOnAirMode();
  // VT counts as on air, but with its own label. Further down, both mode buttons are disabled in
  // it, so the user can't leave VT from this toolbar.
  fToolbar->SetActive(ctbOnAir, mode == oamOnAir || mode == oamVT);
  fToolbar->GetButton(ctbOnAir).setText(mode == oamVT ? Translate("VT") : Translate("ON"));
  fToolbar->SetActive(ctbPFL, mode == oamPFL);
  const Ref<ICartwallPageControl> page = fCartwallControl->GetActivePage();
  // Follows the same rule as ClosePage, which refuses a page with active carts.
  fToolbar->SetEnabled(ctbClosePage, page && page->GetActiveItemCount() == 0);
  TCartwallItemInfo* selected = fPageForm ? fPageForm->SelectedItemInfo() : nullptr;
  fToolbar->SetVisible(ctbColor, fDesignMode);
  fToolbar->SetEnabled(ctbColor, selected != nullptr);
  fToolbar->SetEnabled(ctbNext, page && (mode == oamOnAir || mode == oamPFL) &&
                                    (page->GetCurrentInSequence() || page->GetNextInSequence()));
  fToolbar->SetEnabled(ctbOnAir, mode != oamVT);
  fToolbar->SetEnabled(ctbPFL, mode != oamVT);
  if (selected) {
    if (const Ref<IAudioCartwallItem> cart = Supports<IAudioCartwallItem>(selected->Item())) {
      TColor color = cart->GetPlaylistItem()->GetColor();
      if (color == clNone) color = fSkin->ColorMode == cmDynamic ? fSkin->DynamicColors[oamOnAir] : clBtnFace;
      TALButtonSkin& skin = fToolbar->GetSkin(ctbColor);
      for (TButtonState state : {bsInactive, bsActive, bsInactiveHover, bsActiveHover})
        skin.SetColor(state, color);
      fToolbar->Repaint(ctbColor);
    }
  }
}

// Keeps the mode in fDesignMode even when no page is open; SynchronizePageForm applies it to the
// next page form.
void TCartwallForm::SetDesignMode(bool iDesignMode) {
  fDesignMode = iDesignMode;
  fToolbar->SetActive(ctbDesignMode, fDesignMode);
  if (fPageForm) fPageForm->SetDesignMode(fDesignMode);
  UpdateToolbar();
}

void TCartwallForm::NewPageClick() {
  fCartwallControl->AddPage(true);
}

// ON and PFL work as switches that exclude each other: pressing the active one goes off air,
// pressing the other changes over directly, so PFL followed by ON gives on air. In VT neither
// branch applies and the mode stays. Buttons without a case here do nothing on this path.
void TCartwallForm::ToolbarButtonClick(TCartwallToolbarButtons iButton) {
  const TCartwallOnAirMode mode = fCartwallControl->GetOnAirMode();
  switch (iButton) {
    case ctbNewPage:
      NewPageClick();
      break;
    case ctbClosePage:
      if (stPages->currentIndex() >= 0) ClosePage(stPages->currentIndex());
      break;
    case ctbDesignMode:
      SetDesignMode(!fDesignMode);
      break;
    case ctbColor:
      ChooseCartColor();
      break;
    case ctbOnAir:
      if (mode == oamOnAir)
        fCartwallControl->SetOnAirMode(oamOffAir);
      else if (mode == oamOffAir || mode == oamPFL)
        fCartwallControl->SetOnAirMode(oamOnAir);
      break;
    case ctbPFL:
      if (mode == oamPFL)
        fCartwallControl->SetOnAirMode(oamOffAir);
      else if (mode == oamOnAir || mode == oamOffAir)
        fCartwallControl->SetOnAirMode(oamPFL);
      break;
    case ctbNext:
      if (const Ref<ICartwallPageControl> page = fCartwallControl->GetActivePage()) page->StartNext();
      break;
    default:
      break;
  }
}

// Activates a page that already has this file, so that opening it twice doesn't load it twice. The
// names are compared as plain text, so another spelling of the same path counts as a different
// file. Loading errors pass to the caller.
void TCartwallForm::OpenPage(const QString& iFilename) {
  const Ref<ICartwallPageControlList> pages = fCartwallControl->GetPages();
  for (int i = 0; i < pages->GetCount(); ++i)
    if (pages->GetItem(i)->GetFilename() == iFilename) {
      fCartwallControl->SetActivePageIndex(i);
      return;
    }
  fCartwallControl->AddPage(true)->LoadFromFile(iFilename);
}

// Returns true only if the page was deleted. Playing carts are checked before the confirmation, so
// the user isn't asked about a page that can't be closed anyway.
bool TCartwallForm::ClosePage(int iIndex) {
  const Ref<ICartwallPageControlList> pages = fCartwallControl->GetPages();
  if (iIndex < 0 || iIndex >= pages->GetCount()) return false;
  if (pages->GetItem(iIndex)->GetActiveItemCount() > 0) return false;
  if (!PageConfirmation(iIndex, true)) return false;
  fCartwallControl->DeletePage(iIndex);
  return true;
}

// Asks page by page and stops at the first refusal, leaving the later pages unasked. With no pages
// it returns true.
bool TCartwallForm::SaveConfirmation() {
  const int count = fCartwallControl->GetPages()->GetCount();
  for (int i = 0; i < count; ++i)
    if (!PageConfirmation(i, false)) return false;
  return true;
}

// Page items are opened at once, while other items are gathered for one new page: a page file and
// three carts give the opened page plus a page with the three carts. If only page files were
// dropped, no empty page is added.
void TCartwallForm::DropItems(const Ref<IPlaylist>& iItems) {
  const Ref<IPlaylist> carts = CreatePlaylist(Instance());
  for (int i = 0; i < iItems->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = Supports<IPlaylistItem>(iItems->GetListItem(i));
    if (!item) continue;
    if (const Ref<ICartwallPagePlaylistItem> pageItem = Supports<ICartwallPagePlaylistItem>(item))
      OpenPage(pageItem->GetFilename());
    else
      carts->Add(item);
  }
  if (carts->GetCount() == 0) return;
  fCartwallControl->AddPage(true);
  // Called directly because fPageForm must already belong to the new page when the carts are
  // handed over, and the control's own message may not have been handled yet.
  SynchronizePageForm();
  if (fPageForm) fPageForm->AudioItemsDropped(carts);
}

// Takes playlist drags only while there are no pages. A drag from another program has no source
// widget, so the cast gives null and the drag is refused.
void TCartwallForm::dragEnterEvent(QDragEnterEvent* iEvent) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iEvent->source());
  if (source && source->HasDragData(IPlaylist::IID) && fCartwallControl->GetPages()->GetCount() == 0)
    iEvent->acceptProposedAction();
  else
    iEvent->ignore();
}

void TCartwallForm::dropEvent(QDropEvent* iEvent) {
  auto* source = dynamic_cast<ISerializableListDragSource*>(iEvent->source());
  // Repeats the test of dragEnterEvent, because a page may have been added, for instance by a
  // command, while the drag was under way.
  if (!source || !source->HasDragData(IPlaylist::IID) || fCartwallControl->GetPages()->GetCount() > 0) return;
  iEvent->acceptProposedAction();
  if (const Ref<IPlaylist> items = Supports<IPlaylist>(source->GetDragData(IPlaylist::IID))) DropItems(items);
}
