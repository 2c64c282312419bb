/*
 * Edits a template item in the tree through a combo box: a folder for random items, a sub-playlist
 * for sub-playlist items. createEditor makes an empty box, setEditorData fills it and notes the
 * starting row, and setModelData writes a different choice straight into the node's item,
 * bypassing the model passed to it.
 */
#include "DB/GUI/TDBTemplateItemEditLink.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/IDBTemplateItemKinds.h"

#include "Classes/Formats/IStrings.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// The entry the editor opened with; the item changes only when another one is chosen.
const char* const kInitialIndex = "initialIndex";

}  // namespace

TDBTemplateItemEditLink::TDBTemplateItemEditLink(TDBTemplateTreeView& iTree)
    : QStyledItemDelegate(&iTree), fTree(iTree) {}

QWidget* TDBTemplateItemEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&,
                                               const QModelIndex&) const {
  auto* combo = new QComboBox(iParent);
  combo->setObjectName(QStringLiteral("cbSourceEdit"));
  combo->setMaxVisibleItems(24);
  combo->view()->setMinimumWidth(300);
  return combo;
}

void TDBTemplateItemEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  auto* combo = static_cast<QComboBox*>(iEditor);
  const TListTreeNode* node = fTree.Model().NodeOf(iIndex);
  // A view can call this again while the editor is open; refilling the box then would discard the
  // user's choice.
  if (!node || combo->count() > 0) return;
  if (const Ref<IBaseRandomDBTemplateItem> random = Supports<IBaseRandomDBTemplateItem>(node->Item))
    FillFolderComboBox(fTree.Folders(), *combo, random->GetFolder());
  else if (const Ref<ISubPlaylistDBTemplateItem> subPlaylist = Supports<ISubPlaylistDBTemplateItem>(node->Item))
    FillSubPlaylistComboBox(fTree.Categories(), *combo, subPlaylist->GetSubPlaylist());
  combo->setProperty(kInitialIndex, combo->currentIndex());
}

void TDBTemplateItemEditLink::setModelData(QWidget* iEditor, QAbstractItemModel*, const QModelIndex& iIndex) const {
  auto* combo = static_cast<QComboBox*>(iEditor);
  const TListTreeNode* node = fTree.Model().NodeOf(iIndex);
  const int index = combo->currentIndex();
  // An index of -1 means that nothing is chosen, as in a box left unfilled.
  if (!node || index < 0 || index == combo->property(kInitialIndex).toInt()) return;
  // The row of the box serves as index into Folders(), or as the sub-playlist number itself, so
  // the fill functions must keep that order.
  if (const Ref<IBaseRandomDBTemplateItem> random = Supports<IBaseRandomDBTemplateItem>(node->Item))
    random->SetFolder(fTree.Folders()->GetName(index));
  else if (const Ref<ISubPlaylistDBTemplateItem> subPlaylist = Supports<ISubPlaylistDBTemplateItem>(node->Item))
    subPlaylist->SetSubPlaylist(index);
}
