/*
 * Builds a station window whose objects lie freely on one client area instead of being arranged by
 * a Qt layout. Most of the Place overrides only move an object onto that area; PlaceObject then
 * reads its bounds, detaching and stacking number, for the progress panel at once and for the
 * others at the first show. PlaceObject also records each object in fControls, where it is looked
 * up by name, and in fZOrders, from which ApplyStacking works while no designer is visible.
 */
#include "modules/LayoutSkin/TLayoutMainForm.h"

#include "modules/LayoutSkin/LayoutCommands.h"
#include "modules/LayoutSkin/LayoutNames.h"
#include "modules/LayoutSkin/TDetachedScreenObjectContainerForm.h"
#include "modules/LayoutSkin/TLayoutDesignerForm.h"

#include "modules/Playout/GUI/TProgressPanel.h"

#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/SkinCategory.h"
#include "GUI/TBaseInstanceForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"

#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QToolBar>

namespace {

// FormCreate declares the commands under this name and the destructor passes an empty list under
// it, so both must use the same text.
const QString kLayoutCommandOwner = QStringLiteral("Designed layout");

}  // namespace

std::unique_ptr<TLayoutMainForm> TLayoutMainForm::Create(const Ref<IPlayoutInstance>& iInstance,
                                                         bool iShowLayoutDesigner) {
  // FormCreate is called only once the constructor is done, because a virtual call from a base
  // constructor would not reach this class's overrides. The plain new is needed as make_unique
  // cannot use a protected constructor.
  std::unique_ptr<TLayoutMainForm> form(new TLayoutMainForm(iInstance, iShowLayoutDesigner));
  form->FormCreate();
  return form;
}

TLayoutMainForm::TLayoutMainForm(const Ref<IPlayoutInstance>& iInstance, bool iShowLayoutDesigner)
    : TMainForm(iInstance), fShowLayoutDesigner(iShowLayoutDesigner), fClientArea(new QWidget(this)) {
  fClientArea->setObjectName(QStringLiteral("pnlLayout"));
  setCentralWidget(fClientArea);
}

TLayoutMainForm::~TLayoutMainForm() {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->DeclareCommands(kLayoutCommandOwner, {});
  // The designer's entries hold the handles it put on the client area: they go while it is there.
  fLayoutDesigner.reset();
}

void TLayoutMainForm::FormCreate() {
  if (fShowLayoutDesigner) {
    // Shown before the base class builds the objects: PlaceObject registers an object only with a
    // visible designer, so one placed earlier would be absent from its list.
    fLayoutDesigner = std::make_unique<TLayoutDesignerForm>(this, Ref<IInstanceData>(Instance()), *fClientArea);
    fLayoutDesigner->show();
  }
  TMainForm::FormCreate();
  LoadBackground();
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController())
    controller->DeclareCommands(kLayoutCommandOwner, LayoutCommands());
}

void TLayoutMainForm::LoadBackground() {
  const QString filename = Instance()->GetConfig()->ReadString(SkinCategory(), QStringLiteral("MainWindow"),
                                                                QStringLiteral("Background"), {});
  // Without a configured picture, and likewise after a failed read, fBackground stays null, so its
  // users test it first.
  if (filename.isEmpty()) return;
  QImageReader reader(filename);
  const QImage image = reader.read();
  if (image.isNull()) {
    // Logged, not asked: a picture is no reason to hold up the station's start. The start-up
    // errors show it once the window is up.
    Instance()->GetLogger()->SystemLog(
        lcError,
        FormatText(Translate("Error loading skin: %s"), {filename + QStringLiteral(": ") + reader.errorString()}),
        false);
    return;
  }
  fBackground = new QLabel(fClientArea);
  fBackground->setObjectName(QStringLiteral("imgBackground"));
  fBackground->setScaledContents(true);
  fBackground->setPixmap(QPixmap::fromImage(image));
  // The layout holds only the picture, so it fills the area; the objects lie free above it.
  auto* fill = new QGridLayout(fClientArea);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(fBackground, 0, 0);
  // A new child widget starts on top of its siblings, so without this the picture would cover
  // objects already on the area.
  fBackground->lower();
}

void TLayoutMainForm::PlaceToolbar() {
  // An object of the layout like any other, not a bar along the window's top.
  tbMain->setParent(fClientArea);
}

void TLayoutMainForm::PlacePlaylist(int iPlaylist) {
  // Qt hides a widget when its parent changes, which is why the first show calls show on the
  // playlist windows before placing them.
  fPlaybackForm[iPlaylist]->setParent(fClientArea);
}

void TLayoutMainForm::PlacePlayer(int iPlaylist, int iPlayer) {
  fPlayer[iPlaylist][iPlayer]->setParent(fClientArea);
}

void TLayoutMainForm::PlaceCartwall() {
  CartwallForm()->setParent(fClientArea);
}

void TLayoutMainForm::PlaceProgressPanel() {
  fProgressPanel->setParent(fClientArea);
  // Its height is the layout's, not the one it keeps in a row of the automatic layout.
  fProgressPanel->setMinimumHeight(0);
  // Lifts the height limit, since setGeometry keeps a widget within its minimum and maximum size
  // and would otherwise cut the configured height.
  fProgressPanel->setMaximumHeight(QWIDGETSIZE_MAX);
  fProgressPanel->show();
  PlaceObject(kLayoutProgressBar, fProgressPanel, true);
}

void TLayoutMainForm::PlaceBrowser() {
  // A browser in its own window keeps its parent, and PlaceObjectsOfFirstShow skips it by the same
  // test.
  if (!fBrowserOptions.Contains(boSeparateWindow)) BrowserForm()->setParent(fClientArea);
  fBrowserShowHideControl = BrowserForm();
}

void TLayoutMainForm::PlaceToolWindow(TBaseToolWindowForm* iWindow) {
  iWindow->setParent(fClientArea);
  iWindow->show();
}

void TLayoutMainForm::PlaceObject(const QString& iName, QWidget* iControl, bool iRegister) {
  IConfiguration& config = *Instance()->GetConfig();
  // The parent decides first: an object that lies in some other window gets no container, whatever
  // its entry says.
  const bool detached = iControl->parentWidget() == fClientArea &&
                        config.ReadOnOff(kLayoutCategory, iName, kLayoutDetached, false);
  QWidget* object = iControl;
  if (detached) {
    auto* container = new TDetachedScreenObjectContainerForm(this, Ref<IInstanceData>(Instance()));
    container->SetObject(iControl);
    container->show();
    fDetachedContainers.push_back(container);
    // From here on the container stands in for the control: bounds, stacking, lookup by name and
    // the designer's entry all refer to it.
    object = container;
  }
  // Objects without a stored position are staggered: the first lies at 0,0 and the third at twice
  // the step, both left and down.
  const int cascade = kLayoutCascadeStep * fControlCount;
  object->setGeometry(config.ReadInteger(kLayoutCategory, iName, kLayoutLeft, cascade),
                      config.ReadInteger(kLayoutCategory, iName, kLayoutTop, cascade),
                      config.ReadInteger(kLayoutCategory, iName, kLayoutWidth, kLayoutDefaultWidth),
                      config.ReadInteger(kLayoutCategory, iName, kLayoutHeight, kLayoutDefaultHeight));
  // The default is the number of objects placed before this one, 0 for the first and 3 for the
  // fourth, so it must be read before the push_back below.
  const int zOrder = config.ReadInteger(kLayoutCategory, iName, kLayoutZOrder, int(fZOrders.size()));
  ++fControlCount;
  fControls.insert(iName, object);
  if (iRegister && fLayoutDesigner && fLayoutDesigner->isVisible())
    fLayoutDesigner->AddControl(iName, object, detached, zOrder);
  fZOrders.push_back({object, zOrder});
}

// The order counts for objects without entries, as their default position and stacking number
// follow from how many were placed before.
void TLayoutMainForm::PlaceObjectsOfFirstShow() {
  if (BrowserForm() && !fBrowserOptions.Contains(boSeparateWindow)) PlaceObject(kLayoutBrowser, BrowserForm(), true);
  PlaceObject(kLayoutToolbar, tbMain, true);
  for (int i = 0; i < ToolWindowCount(); ++i)
    if (ToolWindowEnabled(i)) PlaceObject(LayoutScreenObjectName(i), ToolWindow(i), true);
  for (int i = 0; i < PlaylistWindowCount(); ++i) {
    PlaylistWindow(i)->show();
    PlaceObject(LayoutPlaylistName(i), PlaylistWindow(i), true);
    // There is no player count here; the first null panel ends the loop.
    for (int j = 0; PlayerPanel(i, j); ++j) {
      PlayerPanel(i, j)->show();
      PlaceObject(LayoutPlayerName(i, j), PlayerPanel(i, j), true);
    }
  }
  if (CartwallForm() && !CartwallHasOwnWindow()) {
    CartwallForm()->show();
    PlaceObject(kLayoutCartwall, CartwallForm(), true);
  }
}

void TLayoutMainForm::showEvent(QShowEvent* iEvent) {
  const bool first = !fObjectsPlaced;
  if (first) {
    // Set before placing, so that a further show event during the placing cannot place everything
    // twice.
    fObjectsPlaced = true;
    PlaceObjectsOfFirstShow();
  }
  // The common first show sets the cartwall's visibility by its options and fits its height to its
  // rows; the layout's bounds stay.
  const QWidget* cartwall = fControls.value(kLayoutCartwall);
  const QRect cartwallBounds = cartwall ? cartwall->geometry() : QRect();
  TMainForm::showEvent(iEvent);
  // For a detached cartwall fControls holds the container, made for this window and not for the
  // client area, so the parent test leaves it alone.
  if (first && cartwall && cartwall->parentWidget() == fClientArea)
    fControls.value(kLayoutCartwall)->setGeometry(cartwallBounds);
  ApplyStacking();
}

// fZOrders keeps the numbers read at placing, while a visible designer may hold edited ones, so
// the designer then does the stacking.
void TLayoutMainForm::ApplyStacking() {
  if (fLayoutDesigner && fLayoutDesigner->isVisible())
    fLayoutDesigner->ZOrderChanged();
  else
    ApplyZOrder(fZOrders);
  if (fBackground) fBackground->lower();
}

QWidget* TLayoutMainForm::PlacedObject(const QString& iName) const {
  return fControls.value(iName);
}

// Every refusal returns before the AllowClose calls, so after a cancelled close the designer and
// the detached windows still refuse to be closed.
bool TLayoutMainForm::CloseQuery() {
  if (!TMainForm::CloseQuery()) return false;
  if (fLayoutDesigner && fLayoutDesigner->isVisible() && !fLayoutDesigner->SaveConfirmation()) return false;
  // The application's end closes every window: the windows that refuse the user's close let it.
  if (fLayoutDesigner) fLayoutDesigner->AllowClose();
  for (TDetachedScreenObjectContainerForm* container : fDetachedContainers) container->AllowClose();
  return true;
}
