/*
 * Shows the entries of a music block as a numbered list with their source and filter, and takes
 * folders dragged from a separate list box. DoSetList keeps a typed reference to the shown list,
 * which the numbering and the drag check need. SetDragSource must be called before folders can be
 * dropped; AcceptsFolderDrag then checks the source, and DropFolder inserts a new entry. Cell
 * texts are built on demand from the entries, with folder names read once in the constructor and a
 * cache of item titles.
 */
#include "DB/GUI/TDBMusicBlockTreeView.h"

#include "DB/DBFolderTree.h"
#include "DB/DBTools.h"
#include "DB/IDBMusicTemplate.h"
#include "DB/TDBMusicBlockConfigItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IUpdateObject.h"
#include "Classes/Objects/TReadGuard.h"

#include <QHeaderView>
#include <QListWidget>

TDBMusicBlockTreeView::TDBMusicBlockTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                             const Ref<IDBConnection>& iDatabase)
    : TSerializableListTreeView(iOwner, iInstance), fDatabase(iDatabase) {
  setObjectName(QStringLiteral("DBMusicBlockTreeView"));
  fFolders = iInstance->GetFactory()->CreateStrings();
  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  Model().SetColumns({Translate("#"), Translate("Folder/Item"), Translate("Filter")});
  header()->resizeSection(mbcNumber, 30);
  header()->resizeSection(mbcFilter, 150);
  header()->setSectionResizeMode(mbcSource, QHeaderView::Stretch);
  // The source column alone takes up spare width; a stretched last section would override the
  // fixed width of the filter column.
  header()->setStretchLastSection(false);
  header()->setSortIndicatorShown(false);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
}

TDBMusicBlockTreeView::~TDBMusicBlockTreeView() = default;

void TDBMusicBlockTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TSerializableListTreeView::DoSetList(iList);
  // Null if the list is of another kind; numbers then stay blank and folder drags are refused.
  fBlockConfig = Supports<IDBMusicBlockConfig>(iList);
}

Ref<IDBMusicBlockConfigItem> TDBMusicBlockTreeView::GetItemOfNode(const TListTreeNode& iNode) const {
  return Supports<IDBMusicBlockConfigItem>(iNode.Item);
}

void TDBMusicBlockTreeView::SetDragSource(QListWidget* iListBox, const Ref<IStrings>& iFolders) {
  // Row n of the list box must stand for line n of iFolders, because DropFolder uses the current
  // row as the index.
  fDragSourceListBox = iListBox;
  fDragFolders = iFolders;
}

bool TDBMusicBlockTreeView::AcceptsFolderDrag(QObject* iSource) const {
  return fDragSourceListBox && iSource == fDragSourceListBox && fBlockConfig && !ReadOnly();
}

void TDBMusicBlockTreeView::DropFolder(TListTreeNode* iTarget, TDropMode iMode) {
  const int line = fDragSourceListBox ? fDragSourceListBox->currentRow() : -1;
  if (line < 0 || !fDragFolders || line >= fDragFolders->GetCount()) return;
  TListTreeNode* listNode = nullptr;
  int index = -1;
  Ref<IBaseList> list;
  // A drop without a target node is passed as dmNowhere, whatever mode came in. GetInsertionPoint
  // then supplies the list and the index, and a refusal drops nothing.
  if (!GetInsertionPoint(iTarget, iTarget ? iMode : dmNowhere, listNode, index, list) || !list) return;
  const Ref<TDBMusicBlockConfigItem> entry = MakeRef<TDBMusicBlockConfigItem>(Instance());
  entry->SetFolder(fDragFolders->GetName(line));
  list->Insert(index, entry);
}

QString TDBMusicBlockTreeView::FolderText(const QString& iID, bool iRecursive) const {
  // Lines are looked up by folder ID, and an ID that is not in the list shows as "?". A folder
  // named Jazz taken with its subfolders reads "Jazz (+ subfolders)" in an English interface.
  const int line = fFolders->IndexOfName(iID);
  const QString name = line < 0 ? QStringLiteral("?") : fFolders->GetValueFromIndex(line);
  return iRecursive ? FormatText(QStringLiteral("%s (+ %s)"), {name, Translate("subfolders")}) : name;
}

QString TDBMusicBlockTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IDBMusicBlockConfigItem> entry = GetItemOfNode(iNode);
  if (iNode.Kind != TListTreeNode::kItemKind || !entry) return {};
  switch (iColumn) {
    case mbcNumber:
      return fBlockConfig ? QString::number(fBlockConfig->IndexOf(entry) + 1) : QString();
    case mbcSource: {
      if (entry->GetMode() == imFolder) return FolderText(entry->GetFolder(), entry->GetRecursive());
      const QString id = entry->GetItem();
      // The text is built once per item ID and then reused, as views ask for cell texts again on
      // each repaint.
      const auto cached = fIDAndTitleCache.constFind(id);
      if (cached != fIDAndTitleCache.constEnd()) return *cached;
      return *fIDAndTitleCache.insert(id, FormatItemIDAndTitle(fDatabase, id));
    }
    case mbcFilter: {
      // An entry for a specific item can still carry filters, but they are shown only in folder
      // mode. Attribute lines are appended as they are stored, giving a text like "Type=Music,
      // Genre=Rock".
      if (entry->GetMode() != imFolder) return {};
      QStringList parts;
      if (entry->GetItemType() != pitUnknown)
        parts << FormatText(Translate("Type=%s"), {TEnum<TPlaylistItemType>::ToCaption(entry->GetItemType())});
      const Ref<IStrings> attributes = entry->GetAttributes();
      for (int i = 0; i < attributes->GetCount(); ++i) parts << attributes->GetItem(i);
      return parts.join(QStringLiteral(", "));
    }
    default:
      return {};
  }
}

QVariant TDBMusicBlockTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole == Qt::TextAlignmentRole && iColumn == mbcNumber) return int(Qt::AlignRight | Qt::AlignVCenter);
  return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
}
