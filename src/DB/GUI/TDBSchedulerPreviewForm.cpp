/*
 * Presents scheduled playlists as a tree of days and slots beside a read-only view of the selected
 * playlist. The constructor groups the slots by day, marks each with an icon for its state and
 * selects the first. Each slot node carries its index in fPlaylists, which vstSlotsFocusChanged
 * uses to load the playlist into the view. The entries must arrive in time order, because a day
 * node is started whenever the day differs from the previous entry.
 */
#include "DB/GUI/TDBSchedulerPreviewForm.h"

#include "DB/GUI/TreeViews/TDBTextPlaylistTreeView.h"

#include "GUI/FormPosition.h"
#include "Classes/Instance/IDBConnection.h"

#include "Playlist/IPlaylist.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString kPreviewFormSection = QStringLiteral("DBSchedulerPreview");
// The slot's index in the list; day nodes have none.
constexpr int kPreviewSlotRole = Qt::UserRole;

}  // namespace

TDBSchedulerPreviewForm::TDBSchedulerPreviewForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                 const Ref<IDBConnection>& iDatabase, const TDBSlotPlaylists& iPlaylists)
    : TBaseModalDBForm(iOwner, iInstance, iDatabase), vstSlots(new QTreeWidget(pnlMain)), fPlaylists(iPlaylists) {
  setObjectName(QStringLiteral("DBSchedulerPreviewForm"));
  setWindowTitle(Translate("Mini Scheduler - Preview"));
  setSizeGripEnabled(true);
  resize(1000, 600);
  btnOk->setText(Translate("Save"));
  vstSlots->setObjectName(QStringLiteral("vstSlots"));
  vstSlots->setHeaderHidden(true);
  vstSlots->setIconSize(QSize(16, 16));
  auto* splitter = new QSplitter(pnlMain);
  splitter->addWidget(vstSlots);
  fTreeView = new TDBTextPlaylistTreeView(splitter, iInstance, kPreviewFormSection, iDatabase);
  fTreeView->SetReadOnly(true);
  splitter->addWidget(fTreeView);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 780});
  auto* layout = new QHBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  // Indexed by the result of SlotIconOf, so the order must match TSlotIcon.
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                         style()->standardIcon(QStyle::SP_MessageBoxWarning),
                         style()->standardIcon(QStyle::SP_DialogCancelButton)};
  QTreeWidgetItem* day = nullptr;
  int dayCount = 0;
  for (std::size_t i = 0; i < fPlaylists.size(); ++i) {
    const auto& [slot, playlist] = fPlaylists[i];
    // The whole part of a slot's time is its day: 45000.5, 45000.75 and 45001.25 give two day
    // nodes with two slots and one. At i = 0 the test for a null day ends the condition, so index
    // i - 1 is never read there.
    if (!day || std::floor(slot) != std::floor(fPlaylists[i - 1].first)) {
      day = new QTreeWidgetItem(vstSlots, {FormatDateTimePlain(QStringLiteral("dddddd"), std::floor(slot))});
      ++dayCount;
    }
    auto* node = new QTreeWidgetItem(day, {FormatDateTimePlain(QStringLiteral("t"), slot)});
    node->setData(0, kPreviewSlotRole, int(i));
    node->setIcon(0, icons[SlotIconOf(playlist)]);
  }
  // With a single day there is nothing to choose between, so its slots are shown at once.
  if (dayCount == 1) vstSlots->topLevelItem(0)->setExpanded(true);
  connect(vstSlots, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* iCurrent) { vstSlotsFocusChanged(iCurrent); });
  if (dayCount > 0) {
    // A day node is created along with its first slot, so child(0) exists whenever there is a day.
    QTreeWidgetItem* first = vstSlots->topLevelItem(0)->child(0);
    vstSlots->setCurrentItem(first);
    vstSlotsFocusChanged(first);
  }
}

TDBSchedulerPreviewForm::~TDBSchedulerPreviewForm() {
  SaveFormPosition(Instance(), kPreviewFormSection, *this);
}

// Restores the position on the first show only; later show events leave the window where the user
// put it.
void TDBSchedulerPreviewForm::showEvent(QShowEvent* iEvent) {
  TBaseModalDBForm::showEvent(iEvent);
  if (!fFirstShow) return;
  fFirstShow = false;
  RestoreFormPosition(Instance(), kPreviewFormSection, *this, false);
}

// Errors outrank underruns, so a playlist with both gets the error icon. A null playlist counts as
// having neither.
TDBSchedulerPreviewForm::TSlotIcon TDBSchedulerPreviewForm::SlotIconOf(const Ref<IPlaylist>& iPlaylist) {
  if (!iPlaylist) return siOk;
  if (iPlaylist->GetErrorCount() > 0) return siErrors;
  if (iPlaylist->GetUnderrunCount() > 0) return siUnderruns;
  return siOk;
}

void TDBSchedulerPreviewForm::vstSlotsFocusChanged(QTreeWidgetItem* iNode) {
  const QVariant slot = iNode ? iNode->data(0, kPreviewSlotRole) : QVariant();
  // Tests for stored data rather than the number, because a day node's empty value would convert
  // to 0 and show the first slot. A day or no node empties the view instead.
  if (!slot.isValid()) {
    fTreeView->SetList({});
    return;
  }
  fTreeView->SetList(fPlaylists.at(std::size_t(slot.toInt())).second);
}
