/*
 * Edits a region container: its content by region, its fill method and its filler item. The tab
 * bar chooses which region's list the embedded playlist editor works on, so content changes go
 * straight into that list and DoSaveItem has nothing to write for them. The filler and the fill
 * method wait in the page until DoSaveItem. Both ways of dropping a filler, the event filter for
 * the program's own views and the drop target for outside sources, set fFiller and then call
 * ShowFiller.
 */
#include "GUI/Editors/TRegionContainerEditPlaylistItemPageForm.h"

#include "GUI/Editors/DraggedPlaylistItems.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TPlaylistEditorForm.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// Regions are addressed by a std::uint8_t counted from 1, so 255 is the highest number and tabs 0
// to 254 are usable.
constexpr int kMaxRegion = 255;

}  // namespace

const TFormClass& TRegionContainerEditPlaylistItemPageForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TRegionContainerEditPlaylistItemPageForm, TBaseEditPlaylistItemPageForm>(
          QStringLiteral("TRegionContainerEditPlaylistItemPageForm"),
          {ClassIDAttribute(QStringLiteral("RegionContainer")), ClassDescriptionAttribute(QStringLiteral("Region Content")),
           ClassPriorityAttribute(1)});
  return info;
}

// Members are initialised in their declaration order, so fRegionContentEditor must stay declared
// before fRegionContainerContent, which is fetched from it.
TRegionContainerEditPlaylistItemPageForm::TRegionContainerEditPlaylistItemPageForm(QWidget* iOwner,
                                                                                   const Ref<IInstanceData>& iInstance)
    : TBaseEditPlaylistItemPageForm(FormClassInfo(), iOwner, iInstance),
      tcRegionContainer(new QTabBar(this)),
      fRegionContentEditor(TPlaylistEditorForm::Create(this, iInstance, QStringLiteral("RegionContainerContentPlaylist"))),
      fRegionContainerContent(fRegionContentEditor->PlaylistView()),
      cbAutoFillMethod(new QComboBox(this)),
      edFiller(new QLineEdit(this)),
      btnEditFiller(new QPushButton(Translate("Edit..."), this)),
      btnClearFiller(new QPushButton(Translate("Clear"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->addWidget(tcRegionContainer);
  layout->addWidget(fRegionContentEditor, 1);
  auto* options = new QGroupBox(Translate("Options"), this);
  auto* form = new QFormLayout(options);
  form->addRow(Translate("Auto fill:"), cbAutoFillMethod);
  auto* filler = new QHBoxLayout;
  filler->addWidget(edFiller, 1);
  filler->addWidget(btnEditFiller);
  filler->addWidget(btnClearFiller);
  form->addRow(Translate("Filler item:"), filler);
  layout->addSpacing(6);
  layout->addWidget(options);

  // The tabs are added before currentChanged is connected, because adding the first tab to an
  // empty bar already emits that signal. Without region names the bar stays empty and its index is
  // -1.
  if (const Ref<IStrings> regions = iInstance->GetEffectiveRegionNames(false))
    for (int i = 0; i < regions->GetCount() && i < kMaxRegion; ++i) tcRegionContainer->addTab(regions->GetItem(i));
  QHeaderView& header = *fRegionContainerContent->header();
  header.setSectionHidden(TTextPlaylistTreeView::tcTime, true);
  header.resizeSection(TTextPlaylistTreeView::tcNumber, 30);
  header.setSectionResizeMode(TTextPlaylistTreeView::tcTitle, QHeaderView::Stretch);
  // Rows follow the numeric order of the methods, since loading and saving cast directly between
  // row index and TAutoFillMethod.
  for (int method = 0; method < TEnum<TAutoFillMethod>::Count(); ++method)
    cbAutoFillMethod->addItem(TEnum<TAutoFillMethod>::ToCaption(TAutoFillMethod(method)));
  edFiller->setReadOnly(true);
  edFiller->setAcceptDrops(true);
  // A read-only line edit takes no drops by itself, so this page handles its drag events in
  // eventFilter.
  edFiller->installEventFilter(this);
  connect(tcRegionContainer, &QTabBar::currentChanged, this, [this] { ShowRegion(); });
  connect(btnEditFiller, &QPushButton::clicked, this, [this] { EditFillerClick(); });
  connect(btnClearFiller, &QPushButton::clicked, this, [this] { ClearFillerClick(); });
  ShowFiller();
}

bool TRegionContainerEditPlaylistItemPageForm::SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>&) {
  return bool(Supports<IRegionContainerPlaylistItem>(iItem));
}

void TRegionContainerEditPlaylistItemPageForm::DoLoadItem() {
  TBaseEditPlaylistItemPageForm::DoLoadItem();
  // The result is used unchecked here and in DoSaveItem, so the item must be one that SupportsItem
  // accepts.
  const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(Item());
  cbAutoFillMethod->setCurrentIndex(int(regions->GetAutoFillMethod()));
  const Ref<IPlaylistItem> filler = regions->GetFiller();
  // The clone keeps edits made in the filler's dialog away from the container until DoSaveItem
  // hands the filler over.
  fFiller = filler ? Supports<IPlaylistItem>(filler->Clone()) : Ref<IPlaylistItem>();
  ShowRegion();
  ShowFiller();
}

void TRegionContainerEditPlaylistItemPageForm::DoSaveItem() {
  TBaseEditPlaylistItemPageForm::DoSaveItem();
  const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(Item());
  // A combo box without a selection reports -1, which max turns into method 0.
  regions->SetAutoFillMethod(TAutoFillMethod(std::max(cbAutoFillMethod->currentIndex(), 0)));
  regions->SetFiller(fFiller);
}

void TRegionContainerEditPlaylistItemPageForm::DoReleaseItem() {
  TBaseEditPlaylistItemPageForm::DoReleaseItem();
  fFiller = {};
  // ShowRegion asks Item() again after the base class has released it; once that yields no region
  // container, the editor gets a null list and lets go of the region's content.
  ShowRegion();
  ShowFiller();
}

void TRegionContainerEditPlaylistItemPageForm::ShowRegion() {
  const Ref<IRegionContainerPlaylistItem> regions = Supports<IRegionContainerPlaylistItem>(Item());
  const int tab = tcRegionContainer->currentIndex();
  // Tab 0 shows region 1 and tab 254 shows region 255. With no item, no selected tab or a tab past
  // the limit the editor is given no list.
  if (regions && tab >= 0 && tab < kMaxRegion)
    fRegionContentEditor->SetList(regions->GetContent(std::uint8_t(tab + 1)));
  else
    fRegionContentEditor->SetList(nullptr);
}

void TRegionContainerEditPlaylistItemPageForm::ShowFiller() {
  edFiller->setText(fFiller ? fFiller->GetTitle() : Translate("(Drag and drop an item here)"));
  btnEditFiller->setEnabled(bool(fFiller));
  btnClearFiller->setEnabled(bool(fFiller));
}

void TRegionContainerEditPlaylistItemPageForm::showEvent(QShowEvent* iEvent) {
  TBaseEditPlaylistItemPageForm::showEvent(iEvent);
  // std::exchange returns the old flag while clearing it, so the drop target is created on the
  // first show and not again. Until then FillerDropTarget() returns null.
  if (!std::exchange(fFirstShow, false)) return;
  // Drops from outside the program: exactly one item.
  fFillerDropTarget = new TPlaylistDropTarget(Instance(), *edFiller);
  fFillerDropTarget->OnCanDrop = [](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems, bool& oAccept) {
    oAccept = iItems->GetCount() == 1;
  };
  fFillerDropTarget->OnDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems) {
    if (iItems->GetCount() != 1) return;
    // The page stores a clone, so later edits of the filler do not touch the item in the dropped
    // list.
    fFiller = Supports<IPlaylistItem>(iItems->GetItem(0)->Clone());
    ShowFiller();
  };
}

bool TRegionContainerEditPlaylistItemPageForm::CanDropFillerFrom(QObject* iSource) const {
  return OffersPlaylistItems(iSource);
}

void TRegionContainerEditPlaylistItemPageForm::DropFillerFrom(QObject* iSource) {
  if (!CanDropFillerFrom(iSource)) return;
  fFiller = CopyOfFirstDraggedItem(iSource);
  ShowFiller();
}

bool TRegionContainerEditPlaylistItemPageForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched != edFiller) return TBaseEditPlaylistItemPageForm::eventFilter(iWatched, iEvent);
  switch (iEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto& event = static_cast<QDragMoveEvent&>(*iEvent);
      // Returning false lets the event go on to the line edit; returning true below ends it here,
      // so the edit cannot overrule the acceptance.
      if (!CanDropFillerFrom(event.source())) return false;
      event.setDropAction(Qt::CopyAction);
      event.accept();
      return true;
    }
    case QEvent::Drop: {
      auto& event = static_cast<QDropEvent&>(*iEvent);
      if (!CanDropFillerFrom(event.source())) return false;
      DropFillerFrom(event.source());
      event.setDropAction(Qt::CopyAction);
      event.accept();
      return true;
    }
    default:
      return false;
  }
}

void TRegionContainerEditPlaylistItemPageForm::EditFillerClick() {
  if (!fFiller) return;
  const auto dialog = std::make_unique<TEditPlaylistItemForm>(this, false, false, false, omDefault, nullptr, fFiller,
                                                               Instance());
  // The dialog works on fFiller, and the text is refreshed whatever the dialog returns because the
  // title may have changed.
  dialog->exec();
  ShowFiller();
}

void TRegionContainerEditPlaylistItemPageForm::ClearFillerClick() {
  // This empties the page's own filler; the container keeps its old one until DoSaveItem passes
  // the empty reference on.
  fFiller = {};
  ShowFiller();
}
