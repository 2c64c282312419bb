/*
 * Shows the rows of a playlist merge, lets the user settle conflicts and previews the merged
 * playlist. The resolutions are kept in the merger, which the rows model is built on. Whether one
 * row is changed or the Auto menu resolves many, UpdateMergeResult then asks the merger for a
 * result and switches between the preview and a notice. Save is enabled only while the merge
 * succeeds. The result playlist must exist before the layout, and the layout before the first
 * update.
 */
#include "GUI/Editors/TMergePlaylistsForm.h"

#include "GUI/Editors/TMergeRowsModel.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/FormAttributes.h"
#include "GUI/TComboBoxEditLink.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

const TFormClass& TMergePlaylistsForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TMergePlaylistsForm, TBaseInstanceForm>(
      QStringLiteral("TMergePlaylistsForm"),
      {PNGImageAttribute(QStringLiteral("mergeplaylists_unchanged")),
       PNGImageAttribute(QStringLiteral("mergeplaylists_added")),
       PNGImageAttribute(QStringLiteral("mergeplaylists_removed")),
       PNGImageAttribute(QStringLiteral("mergeplaylists_modified")),
       PNGImageAttribute(QStringLiteral("mergeplaylists_conflict")),
       PNGImageAttribute(QStringLiteral("mergeplaylists_resolved"))});
  return info;
}

TMergePlaylistsForm::TMergePlaylistsForm(QWidget* iOwner, TPlaylistMerger& iMerger,
                                         const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fMerger(iMerger) {
  setWindowTitle(Translate("Merge Playlists"));
  fResolutions = MakeRef<TStringsAdapter>();
  // Captions are added in enum order from 0, so a caption's index equals its TConflictResolution
  // value; the list must stay in this order.
  for (int resolution = 0; resolution < TEnum<TConflictResolution>::Count(); ++resolution)
    fResolutions->Add(TEnum<TConflictResolution>::ToCaption(static_cast<TConflictResolution>(resolution)));
  fResultPlaylist = CreatePlaylist(iInstance);
  BuildLayout();
  // Sets the initial state of the preview, the notice and the Save button, which BuildLayout
  // leaves open.
  UpdateMergeResult();
}

// Qt would delete the view only in the QWidget destructor, after this class's members have been
// destroyed.
TMergePlaylistsForm::~TMergePlaylistsForm() {
  // The preview saves its column layout while its playlist is still there.
  delete fTreeView;
}

void TMergePlaylistsForm::BuildLayout() {
  resize(764, 608);
  auto* layout = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  layout->addWidget(splitter, 1);

  tvMerge = new QTreeView(splitter);
  tvMerge->setObjectName(QStringLiteral("tvMerge"));
  fRowsModel = new TMergeRowsModel(fMerger, GetImages(), fResolutions, tvMerge);
  // A resolution picked in a row updates the preview at once.
  fRowsModel->OnResolutionChanged = [this] { UpdateMergeResult(); };
  tvMerge->setModel(fRowsModel);
  tvMerge->setRootIsDecorated(false);
  tvMerge->setUniformRowHeights(true);
  tvMerge->setSelectionBehavior(QAbstractItemView::SelectRows);
  // CurrentChanged opens the editor as soon as a cell becomes current, so an action can be picked
  // without a double click.
  tvMerge->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // The view does not take ownership of a delegate, so tvMerge is also passed as its parent to
  // have it deleted.
  tvMerge->setItemDelegateForColumn(TMergeRowsModel::mcAction, new TComboListBoxEditLink(fResolutions, tvMerge));
  tvMerge->header()->setStretchLastSection(false);
  tvMerge->header()->setSectionsMovable(true);
  // Starting widths only; the first resize of the viewport shares out the side columns anew.
  tvMerge->header()->resizeSection(TMergeRowsModel::mcLocal, 158);
  tvMerge->header()->resizeSection(TMergeRowsModel::mcRemote, 400);
  tvMerge->header()->resizeSection(TMergeRowsModel::mcAction, 200);
  // The filter sits on the viewport because its width is what the columns can use, and it also
  // changes when a vertical scroll bar appears.
  tvMerge->viewport()->installEventFilter(this);

  GroupBox1 = new QGroupBox(Translate("Merge result"), splitter);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  pnlResult = new QWidget(GroupBox1);
  pnlResult->setObjectName(QStringLiteral("pnlResult"));
  groupLayout->addWidget(pnlResult);
  auto* resultLayout = new QVBoxLayout(pnlResult);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  lblCannotMerge = new QLabel(Translate("Cannot merge. Please resolve all conflicts."), pnlResult);
  lblCannotMerge->setObjectName(QStringLiteral("lblCannotMerge"));
  lblCannotMerge->setAlignment(Qt::AlignCenter);
  resultLayout->addWidget(lblCannotMerge);
  fTreeView = TTextPlaylistTreeView::CreateWithPlaylist(pnlResult, fResultPlaylist, QStringLiteral("MergePlaylists"),
                                                        Instance());
  fTreeView->setObjectName(QStringLiteral("fTreeView"));
  fTreeView->SetPlaylistOptions({});
  resultLayout->addWidget(fTreeView);
  splitter->setStretchFactor(0, 1);
  splitter->setSizes({350, 223});

  auto* pnlBottom = new QHBoxLayout;
  layout->addLayout(pnlBottom);
  btnAuto = new QPushButton(Translate("Auto..."), this);
  btnAuto->setObjectName(QStringLiteral("btnAuto"));
  btnSave = new QPushButton(Translate("Save"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setDefault(true);
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  pnlBottom->addWidget(btnAuto);
  pnlBottom->addStretch(1);
  pnlBottom->addWidget(btnSave);
  pnlBottom->addWidget(btnCancel);
  connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  mnuAuto = new QMenu(this);
  mnuAuto->setObjectName(QStringLiteral("mnuAuto"));
  const std::pair<const char*, TConflictResolution> entries[] = {
      {"Automatically resolve, using local", crOurs},
      {"Automatically resolve, using remote", crTheirs},
      {"Automatically resolve, using both", crBoth}};
  for (const auto& [caption, resolution] : entries)
    connect(mnuAuto->addAction(Translate(caption)), &QAction::triggered, this,
            [this, resolution = resolution] { AutoResolveItems(resolution); });
  connect(btnAuto, &QPushButton::clicked, this,
          [this] { mnuAuto->popup(btnAuto->mapToGlobal(QPoint(0, btnAuto->height()))); });
}

// Brings the lower part in line with the merger; to be called after each change of a resolution.
void TMergePlaylistsForm::UpdateMergeResult() {
  Ref<IPlaylist> merged;
  const bool mergedAll = fMerger.TryMerge(merged);
  // Updates the playlist the preview already shows instead of handing it another. After a failed
  // merge it keeps the previous result, which is hidden with the view.
  if (mergedAll) fResultPlaylist->Sync(merged, true);
  fTreeView->setVisible(mergedAll);
  lblCannotMerge->setVisible(!mergedAll);
  btnSave->setEnabled(mergedAll);
}

void TMergePlaylistsForm::AutoResolveItems(TConflictResolution iResolution) {
  fMerger.AutoResolve(icItem, iResolution);
  // The merger was changed behind the model's back, so the rows are refreshed by hand before the
  // preview is updated.
  fRowsModel->Refresh();
  UpdateMergeResult();
}

bool TMergePlaylistsForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == tvMerge->viewport() && iEvent->type() == QEvent::Resize) BalanceSideColumns();
  // The resize is only observed; passing it on lets the viewport handle it as usual.
  return TBaseInstanceForm::eventFilter(iWatched, iEvent);
}

// Gives both side columns half of the width the action column leaves. With a viewport of 741 and
// an action column of 200, 541 remain: the remote column gets 270 and the local one 271, so the
// odd pixel is not lost. Widths the user has dragged last until the next resize.
void TMergePlaylistsForm::BalanceSideColumns() {
  QHeaderView& header = *tvMerge->header();
  if (header.isSectionHidden(TMergeRowsModel::mcRemote)) return;
  // A viewport narrower than the action column would give a negative width, so the remainder stops
  // at 0.
  const int sides = std::max(0, tvMerge->viewport()->width() - header.sectionSize(TMergeRowsModel::mcAction));
  header.resizeSection(TMergeRowsModel::mcRemote, sides / 2);
  header.resizeSection(TMergeRowsModel::mcLocal, sides - sides / 2);
}
