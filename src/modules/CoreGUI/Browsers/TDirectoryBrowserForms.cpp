/*
 * Panes that show a folder, as a flat list or as a tree, through a QFileSystemModel and a
 * TDirectoryFilterModel on top of it. The folder has to be set before FormCreate, by the dialog, a
 * preset or the adapter; FormCreate then asks the subclass for the view and calls ShowRoot, which
 * makes the models and has the subclass set up the columns. Reload repeats ShowRoot with new
 * models. With durations switched on, the list also runs a TFileDurationProbe, whose answers land
 * in fDurationCache while fAwaited tracks the files asked for singly.
 */
#include "modules/CoreGUI/Browsers/TDirectoryBrowserForms.h"

#include "modules/CoreGUI/Browsers/TDirectoryFilterModel.h"
#include "modules/CoreGUI/Browsers/TFileDurationProbe.h"

#include "GUI/HeaderSections.h"
#include "GUI/PlaylistRoutines.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Playlist/IPlaylist.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kDirectoryAttribute = QStringLiteral("Directory");
constexpr int kDurationColumnWidth = 54;

Ref<IFactoryClass> CreateDirectoryAdapter(const TFormClass& iClass) {
  return MakeRef<TDirectoryBrowserAdapter>(iClass);
}

TBaseBrowserForm* CreateOnChosenFolder(const TBrowserFormClass& iClass, QWidget* iOwner,
                                       const Ref<IInstanceData>& iInstance) {
  const QString start = GetDefaultDirectory(*iInstance->GetConfig(), ddAddDirectoryBrowser, QString());
  const QString folder = QFileDialog::getExistingDirectory(iOwner, Translate("Add Folder"), start,
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // A cancelled dialog gives an empty string; no pane has been made by then, so there is nothing
  // to free.
  if (folder.isEmpty()) return nullptr;
  // The cast is unchecked, so this function is for classes derived from TBaseDirectoryBrowserForm
  // only.
  auto* pane = static_cast<TBaseDirectoryBrowserForm*>(iClass.NewPane(iOwner, iInstance));
  // Has to come before Setup, whose FormCreate lists the folder.
  pane->SetDirectory(folder);
  return TBrowserFormClass::Setup(pane);
}

}  // namespace

// --- Base ---

const TBrowserFormClass& TBaseDirectoryBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TBaseDirectoryBrowserForm, TBaseVTBrowserForm>(
      QStringLiteral("TBaseDirectoryBrowserForm"), {}, &CreateDirectoryAdapter);
  return info;
}

TBaseDirectoryBrowserForm::TBaseDirectoryBrowserForm(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseVTBrowserForm(iClass, iOwner, iInstance) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlTree = new QWidget(this);
  pnlTree->setObjectName(QStringLiteral("pnlTree"));
  auto* treeLayout = new QVBoxLayout(pnlTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlTree);
}

TBaseDirectoryBrowserForm::~TBaseDirectoryBrowserForm() {
  // The model (and its listing thread) asks the icon provider until it goes.
  delete fFilter;
  // The filter reads from the model and so goes before it. Left to its QObject parent, the model
  // would be freed only after the member fIconProvider had been destroyed.
  delete fModel;
}

void TBaseDirectoryBrowserForm::FormCreate() {
  TBaseVTBrowserForm::FormCreate();
  CreateTree();
  // CreateTree must have left a view in fTree; the base class gets it as fVirtualTree before
  // DoLoadSkin is called.
  fVirtualTree = fTree;
  DoLoadSkin();
  pnlTree->layout()->addWidget(fTree);
  fTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fTree->setDragEnabled(true);
  fTree->setDragDropMode(QAbstractItemView::DragOnly);
  // Without boDirectoryReadOnly the edit key renames the file in place; ShowRoot sets the model's
  // read-only flag from the same option, so view and model agree.
  fTree->setEditTriggers(fOptions.Contains(boDirectoryReadOnly) ? QAbstractItemView::NoEditTriggers
                                                                 : QAbstractItemView::EditKeyPressed);
  fTree->setSortingEnabled(true);
  fTree->sortByColumn(0, Qt::AscendingOrder);
  fTree->installEventFilter(this);
  connect(fTree, &QAbstractItemView::doubleClicked, this, [this] { DoubleClicked(); });
  if (Instance()->GetFeatures().Contains(mfDirectoryContextMenu)) {
    fTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& iPoint) { ShowContextMenu(iPoint); });
  }
  ShowRoot();
}

void TBaseDirectoryBrowserForm::ShowRoot() {
  fLoaded = false;
  // The old model and filter stay alive until the view has been given the new ones, and are then
  // deleted filter first.
  QFileSystemModel* oldModel = std::exchange(fModel, new QFileSystemModel(this));
  TDirectoryFilterModel* oldFilter = fFilter;
  fModel->setIconProvider(&fIconProvider);
  fModel->setReadOnly(fOptions.Contains(boDirectoryReadOnly));
  // Without boDirectoryAutoUpdate, changes on the disk show up after a Reload rather than by
  // themselves.
  fModel->setOption(QFileSystemModel::DontWatchForChanges, !fOptions.Contains(boDirectoryAutoUpdate));
  fModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  connect(fModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& iPath) {
    // The signal comes for each folder listed, including those opened in the tree; only the first
    // one for the pane's own folder counts. Comparing as QDir lets "/music/" match "/music", which
    // differ as strings.
    if (fLoaded || QDir(iPath) != QDir(fDirectory)) return;
    fLoaded = true;
  });
  fFilter = new TDirectoryFilterModel(this, *fModel, Instance()->GetFactory(), FilesOnly());
  fFilter->SetRootPath(fDirectory);
  fTree->setModel(fFilter);
  delete oldFilter;
  delete oldModel;
  // Repeated for each new filter, because the columns exist only once the view has a model and the
  // list hangs its DurationText and rowsInserted handlers on the filter.
  SetupColumns();
  const bool exists = !fDirectory.isEmpty() && QFileInfo(fDirectory).isDir();
  // setRootPath starts the listing and returns an index of the file system model; the view works
  // on the filter, so the index has to be mapped first.
  const QModelIndex root = exists ? fModel->setRootPath(fDirectory) : QModelIndex();
  fTree->setRootIndex(exists ? fFilter->mapFromSource(root) : QModelIndex());
  // No directoryLoaded will come for an empty or missing folder, so the pane counts as loaded at
  // once instead of waiting for it.
  if (!exists) fLoaded = true;
}

QString TBaseDirectoryBrowserForm::GetCaption() {
  return CustomCaption().isEmpty() ? fDirectory : CustomCaption();
}

QModelIndex TBaseDirectoryBrowserForm::IndexOfPath(const QString& iPath) const {
  return fFilter->mapFromSource(fModel->index(iPath));
}

QStringList TBaseDirectoryBrowserForm::ShownPaths() const {
  QStringList paths;
  const QModelIndex root = fTree->rootIndex();
  if (!root.isValid()) return paths;
  // Takes the rows directly under the root, in the order the view sorts them; the contents of
  // folders opened in the tree are not included.
  for (int row = 0; row < fFilter->rowCount(root); ++row)
    paths.append(fModel->filePath(fFilter->mapToSource(fFilter->index(row, 0, root))));
  return paths;
}

Ref<IPlaylist> TBaseDirectoryBrowserForm::GetSelection() {
  const Ref<IStrings> files = MakeRef<TStringsAdapter>();
  // selectedRows gives one index per row, so a file is not added once for each visible column.
  for (const QModelIndex& index : fTree->selectionModel()->selectedRows(0))
    files->Add(fModel->filePath(fFilter->mapToSource(index)));
  return CreatePlaylistFromFiles(Instance(), files, TFileImportTasks::AllValues());
}

void TBaseDirectoryBrowserForm::Reload() {
  ShowRoot();
}

Ref<ISXMLNode> TBaseDirectoryBrowserForm::SaveAsXML(ISXMLDocument& ioDocument) {
  const Ref<ISXMLNode> element = TBaseVTBrowserForm::SaveAsXML(ioDocument);
  element->SetAttribute(kDirectoryAttribute, fDirectory);
  return element;
}

void TBaseDirectoryBrowserForm::ReadXML(ISXMLNode& iElement) {
  // The counterpart of SaveAsXML, which writes the same attribute; ShowRoot uses the value later,
  // when FormCreate runs.
  fDirectory = iElement.GetAttribute(kDirectoryAttribute);
  TBaseVTBrowserForm::ReadXML(iElement);
}

void TBaseDirectoryBrowserForm::DoubleClicked() {
  const QModelIndexList selected = fTree->selectionModel()->selectedRows(0);
  // The first selected row decides: a folder there, or no selection, inserts nothing, while a file
  // there inserts through DoInsert. Enter takes this path too.
  if (selected.isEmpty() || fModel->isDir(fFilter->mapToSource(selected.first()))) return;
  DoInsert(ipAuto);
}

bool TBaseDirectoryBrowserForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  if (iWatched == fTree && iEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(iEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      DoubleClicked();
      // Swallows the key so that the view does not act on Enter as well.
      return true;
    }
  }
  return TBaseVTBrowserForm::eventFilter(iWatched, iEvent);
}

void TBaseDirectoryBrowserForm::ShowContextMenu(const QPoint& iPoint) {
  const QModelIndex index = fTree->indexAt(iPoint);
  if (!index.isValid()) return;
  // Copied into both actions below, so they keep their target even if ShowRoot replaces the model
  // while the menu is open.
  const QString path = fModel->filePath(fFilter->mapToSource(index));
  QMenu menu(this);
  connect(menu.addAction(Translate("Open")), &QAction::triggered, this,
          [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
  // absolutePath is the folder that contains the entry, so for a folder this opens its parent.
  connect(menu.addAction(Translate("Open Folder")), &QAction::triggered, this,
          [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); });
  menu.exec(fTree->viewport()->mapToGlobal(iPoint));
}

// --- List ---

const TBrowserFormClass& TDirectoryBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TDirectoryBrowserForm, TBaseDirectoryBrowserForm>(
      QStringLiteral("TDirectoryBrowserForm"),
      {ClassIDAttribute(QStringLiteral("DirectoryBrowser")), ClassDescriptionAttribute(QStringLiteral("Folder"))});
  return info;
}

TBaseBrowserForm* TDirectoryBrowserForm::CreateInstanceInteractive(const TBrowserFormClass& iClass, QWidget* iOwner,
                                                                   const Ref<IInstanceData>& iInstance) {
  return CreateOnChosenFolder(iClass, iOwner, iInstance);
}

TDirectoryBrowserForm::TDirectoryBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseDirectoryBrowserForm(FormClassInfo(), iOwner, iInstance) {}

TDirectoryBrowserForm::~TDirectoryBrowserForm() {
  // The reader stops before the view it reports to goes.
  fProbe.reset();
}

void TDirectoryBrowserForm::CreateTree() {
  fTree = new QTreeView(pnlTree);
  fTree->setObjectName(QStringLiteral("fTree"));
  // Together with the next two settings this makes the tree view a flat list: no expanders, no
  // opening of folders in place, no indentation.
  fTree->setRootIsDecorated(false);
  fTree->setItemsExpandable(false);
  fTree->setIndentation(0);
  fTree->setUniformRowHeights(true);
  // Without the option fProbe stays null; SetupColumns and Reload test it before any duration
  // work, so DurationText is never hooked up.
  if (!fOptions.Contains(boFileDuration)) return;
  fProbe = std::make_unique<TFileDurationProbe>(Instance());
  // Reading starts before the view is built: the reader's listing and reading are the longest part.
  ReadFolderAhead();
  fProbe->OnDurations = [this](const TFileDurationProbe::TDurations& iRead) {
    bool shown = false;
    for (const auto& [path, seconds] : iRead) {
      fDurationCache.insert(path, seconds);
      // fAwaited holds true for a file whose row was shown and false for one read ahead. Files the
      // reader found through its own folder listing have no entry and are just cached. If a batch
      // answers three files marked false, false and true, all three are cached and the column is
      // repainted once.
      if (const auto awaited = fAwaited.constFind(path); awaited != fAwaited.constEnd()) {
        shown = shown || *awaited;
        fAwaited.erase(awaited);
      }
    }
    // Files read ahead change no cell the view has painted. Otherwise one change of the whole
    // column: the view repaints the rows it shows, where finding each file's row would ask the
    // file system model to resolve its path.
    const QModelIndex root = fTree->rootIndex();
    // The row count is tested because an empty list would make the last row -1.
    if (const int rows = fFilter->rowCount(root); shown && rows > 0)
      emit fFilter->dataChanged(fFilter->index(0, 1, root), fFilter->index(rows - 1, 1, root));
  };
}

void TDirectoryBrowserForm::SetupColumns() {
  fTree->setColumnHidden(2, true);
  fTree->setColumnHidden(3, true);
  // Column 1 is the file system model's size column; here it carries the duration, so it is shown
  // only with boFileDuration. Columns 2 and 3 stay hidden.
  fTree->setColumnHidden(1, !fOptions.Contains(boFileDuration));
  // With the last section no longer stretching, the name column takes the spare width and the
  // duration column keeps its own.
  fTree->header()->setStretchLastSection(false);
  fTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  fTree->header()->resizeSection(1, kDurationColumnWidth);
  FitSectionsToTitles(*fTree->header());
  if (!fProbe) return;
  fFilter->DurationText = [this](const QString& iPath) { return DurationText(iPath); };
  // The reader lists the folder itself; files that come later are read ahead as they appear.
  connect(fFilter, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& iParent, int iFirst, int iLast) {
    // Rows that arrive before the folder is loaded belong to its first listing, which the reader
    // does for itself; asking for them here would request each file twice.
    if (!Loaded() || !iParent.isValid() || iParent != fTree->rootIndex()) return;
    for (int row = iFirst; row <= iLast; ++row) {
      const QString path = fModel->filePath(fFilter->mapToSource(fFilter->index(row, 0, iParent)));
      // A path in the cache has been asked for or answered already, even when its value is 0.
      if (!fDurationCache.contains(path)) RequestDuration(path, false);
    }
  });
}

// Called while the view paints, so it does not wait for a file to be read. A path not in the cache
// is requested and shown blank; a 0 means awaited or unreadable and is blank too; a positive
// number of seconds is formatted.
QString TDirectoryBrowserForm::DurationText(const QString& iPath) {
  const auto cached = fDurationCache.constFind(iPath);
  if (cached == fDurationCache.constEnd()) {
    // The view asks for the rows it shows; the reader answers later.
    RequestDuration(iPath, true);
    return {};
  }
  // Setting the entry to true makes the urgent request happen once, however often the row is
  // painted before the answer comes.
  if (const auto awaited = fAwaited.find(iPath); awaited != fAwaited.end() && !*awaited) {
    // Asked for by the listing and shown before it was read: read it before the rows not shown.
    *awaited = true;
    fProbe->Request(iPath, true);
  }
  return *cached > 0 ? FormatDuration(QStringLiteral("hh:n!n:ss"), true, *cached) : QString();
}

// For a new file in a shown row this stores 0 in the cache and true in fAwaited. An answer of 180
// seconds then overwrites the 0, removes the entry and triggers a repaint, in which DurationText
// finds 180.
void TDirectoryBrowserForm::RequestDuration(const QString& iPath, bool iShown) {
  // Asked once: 0 stands until the answer comes (and stays for a file that cannot be read).
  fDurationCache.insert(iPath, 0);
  fAwaited.insert(iPath, iShown);
  fProbe->Request(iPath, iShown);
}

void TDirectoryBrowserForm::ReadFolderAhead() {
  // The rows shown ask first, the reader lists the folder itself and reads the rest ahead, beside
  // the view's listing.
  if (!Directory().isEmpty() && QFileInfo(Directory()).isDir())
    fProbe->RequestFolder(Directory(), [types = TBrowsedFileTypes(Instance()->GetFactory())](const QString& iPath) mutable {
      // The lambda carries its own TBrowsedFileTypes and captures nothing of the pane, so the
      // reader can call it without touching the pane's members. It is mutable because Contains is
      // called on that captured copy.
      return types.Contains(iPath);
    });
}

void TDirectoryBrowserForm::Reload() {
  // Requests for the old listing are cancelled before the caches are emptied. The caches are in
  // turn empty before the base class shows the folder again, so that shown rows ask anew instead
  // of keeping old durations, or a 0 that nobody would answer any more.
  if (fProbe) fProbe->Cancel();
  fDurationCache.clear();
  fAwaited.clear();
  TBaseDirectoryBrowserForm::Reload();
  // Comes after the new listing has been started, and needs the probe that CreateTree made if
  // durations are on.
  if (fProbe) ReadFolderAhead();
}

// --- Tree ---

const TBrowserFormClass& TDirectoryTreeBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TDirectoryTreeBrowserForm, TBaseDirectoryBrowserForm>(
      QStringLiteral("TDirectoryTreeBrowserForm"), {ClassIDAttribute(QStringLiteral("DirectoryTreeBrowser")),
                                                    ClassDescriptionAttribute(QStringLiteral("Folder Tree"))});
  return info;
}

TBaseBrowserForm* TDirectoryTreeBrowserForm::CreateInstanceInteractive(const TBrowserFormClass& iClass,
                                                                       QWidget* iOwner,
                                                                       const Ref<IInstanceData>& iInstance) {
  return CreateOnChosenFolder(iClass, iOwner, iInstance);
}

TDirectoryTreeBrowserForm::TDirectoryTreeBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseDirectoryBrowserForm(FormClassInfo(), iOwner, iInstance) {}

QString TDirectoryTreeBrowserForm::GetHintCaption() {
  // Tells the tree from a list of the same folder: the caption "/music" becomes "/music (Tree)"
  // when untranslated.
  return FormatText(Translate("%s (Tree)"), {GetCaption()});
}

void TDirectoryTreeBrowserForm::CreateTree() {
  // Left with QTreeView's defaults, so folders keep their expanders; durations are not read here,
  // whatever boFileDuration says.
  fTree = new QTreeView(pnlTree);
  fTree->setObjectName(QStringLiteral("fTree"));
}

void TDirectoryTreeBrowserForm::SetupColumns() {
  // Hides columns 1 to 3 of the file system model, which leaves the name.
  for (int column = 1; column < 4; ++column) fTree->setColumnHidden(column, true);
}

// --- Factory record ---

TBaseBrowserForm* TDirectoryBrowserAdapter::CreateInstanceDirectory(const Ref<IInstanceData>& iInstance,
                                                                    const QString& iFolder) {
  // The adapter serves whichever class PaneClass names, so the cast is checked; a pane that shows
  // no folder gives null.
  auto* pane = dynamic_cast<TBaseDirectoryBrowserForm*>(PaneClass().NewPane(nullptr, iInstance));
  if (!pane) return nullptr;
  pane->SetDirectory(iFolder);
  // Lists the folder set above. The pane was made without an owner, so the caller has to place it
  // or free it.
  return TBrowserFormClass::Setup(pane);
}
