/*
 * Edits the sequence of a cartwall page by drag and drop between two lists. FillLists takes a
 * snapshot of the carts into fCartwallItems and spreads them over the lists, where each entry
 * carries its index into that snapshot. The event filter takes over the lists' drag events and
 * passes drops to DropEntry, which moves an entry. Nothing reaches the page until Apply or OK
 * turns the indices of lbSequence back into IDs.
 */
#include "modules/Cartwall/GUI/TEditCartwallPageForm.h"

#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"

#include "GUI/FormAttributes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TReadGuard.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds an entry's index into fCartwallItems, not its row. The index stays the same when the entry
// moves.
constexpr int kCartPositionRole = Qt::UserRole;

QListWidget* NewSequenceEditorList(QWidget* iParent, const char* iName) {
  auto* list = new QListWidget(iParent);
  list->setObjectName(QLatin1String(iName));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setDragEnabled(true);
  list->setAcceptDrops(true);
  list->setDragDropMode(QAbstractItemView::DragDrop);
  list->setDefaultDropAction(Qt::MoveAction);
  return list;
}

// Hands the new list back through oList, so the caller's member is set before the constructor goes
// on to use it.
QWidget* NewSequenceEditorGroup(QWidget* iParent, const QString& iCaption, QListWidget*& oList,
                                const char* iName) {
  auto* group = new QGroupBox(iCaption, iParent);
  auto* layout = new QVBoxLayout(group);
  oList = NewSequenceEditorList(group, iName);
  layout->addWidget(oList);
  return group;
}

}  // namespace

const TFormClass& TEditCartwallPageForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TEditCartwallPageForm, TBaseInstanceForm>(
      QStringLiteral("TEditCartwallPageForm"), {ClassIDAttribute(QStringLiteral("EditCartwallPage"))});
  return info;
}

TEditCartwallPageForm::TEditCartwallPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                             const Ref<ICartwallPageControl>& iPageControl)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance), fPageControl(iPageControl) {
  setObjectName(QStringLiteral("EditCartwallPageForm"));
  setWindowTitle(Translate("Cartwall Page Properties"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* sequenceTab = new QWidget(pages);
  auto* sequenceLayout = new QVBoxLayout(sequenceTab);
  sequenceLayout->addWidget(NewSequenceEditorGroup(sequenceTab, Translate("Item sequence for NEXT function"),
                                                   lbSequence, "lbSequence"));
  sequenceLayout->addWidget(NewSequenceEditorGroup(sequenceTab, Translate("Available items"),
                                                   lbAvailableItems, "lbAvailableItems"));
  pages->addTab(sequenceTab, Translate("Sequence"));
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOk = new QPushButton(Translate("OK"), this);
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnApply = new QPushButton(Translate("Apply"), this);
  btnOk->setDefault(true);
  for (QPushButton* button : {btnOk, btnCancel, btnApply}) buttons->addWidget(button);
  layout->addLayout(buttons);
  // Ties the dialog to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  // Qt sends the drag events of an item view to its viewport, so a filter on the list itself would
  // miss them. Both lists must exist by now, because eventFilter calls them without a test.
  for (QListWidget* list : {lbSequence, lbAvailableItems}) list->viewport()->installEventFilter(this);
  FillLists();
}

void TEditCartwallPageForm::FillLists() {
  // The guard lives until the method returns, so carts and sequence are read under the same guard
  // and fit together.
  TReadGuard guard(*fPageControl);
  const Ref<ICartwallItemList> items = fPageControl->GetItems();
  for (int i = 0; i < items->GetCount(); ++i) {
    const Ref<ICartwallItem> item = items->GetItem(i);
    const QString id = item->GetID();
    const auto known = std::find_if(fCartwallItems.begin(), fCartwallItems.end(),
                                    [&](const auto& iEntry) { return iEntry.first == id; });
    // A repeated ID keeps its first place and takes the latest caption: carts with the IDs A, B, A
    // give two entries, A with the third cart's caption and then B.
    if (known != fCartwallItems.end())
      known->second = item->GetCaption();
    else
      fCartwallItems.emplace_back(id, item->GetCaption());
  }
  const Ref<IStrings> sequence = fPageControl->GetSequence();
  QStringList sequenced;
  for (int i = 0; i < sequence->GetCount(); ++i) sequenced.append(sequence->GetItem(i));
  // Goes through the sequence, not the carts, to keep its order and repeats. With carts A, B, C
  // and the sequence B, A, B, lbSequence gets the positions 1, 0, 1 and C is left for the
  // available list. An ID that matches no cart gets no row.
  for (const QString& id : sequenced)
    for (int position = 0; position < int(fCartwallItems.size()); ++position)
      if (fCartwallItems[std::size_t(position)].first == id)
        AddEntry(lbSequence, lbSequence->count(), position);
  for (int position = 0; position < int(fCartwallItems.size()); ++position)
    if (!sequenced.contains(fCartwallItems[std::size_t(position)].first))
      AddEntry(lbAvailableItems, lbAvailableItems->count(), position);
}

// iRow is the place in the list, iPosition the index into fCartwallItems; that vector must not be
// reordered while entries exist. The list owns the entry once it is inserted.
void TEditCartwallPageForm::AddEntry(QListWidget* iList, int iRow, int iPosition) {
  auto* entry = new QListWidgetItem(fCartwallItems[std::size_t(iPosition)].second);
  entry->setData(kCartPositionRole, iPosition);
  iList->insertItem(iRow, entry);
}

// Replaces the page's whole sequence with a newly built one, so an empty list stores an empty
// sequence. The dialog stays open, and the lists need no refresh.
void TEditCartwallPageForm::btnApplyClick() {
  const Ref<IStrings> sequence = MakeRef<TStringsAdapter>();
  for (int row = 0; row < lbSequence->count(); ++row)
    sequence->Add(fCartwallItems[std::size_t(lbSequence->item(row)->data(kCartPositionRole).toInt())].first);
  fPageControl->SetSequence(sequence);
}

void TEditCartwallPageForm::btnOkClick() {
  btnApplyClick();
  accept();
}

// Moves within the available list are refused, as are drags from any other widget or, with a null
// source, from outside the program.
bool TEditCartwallPageForm::AcceptsDrop(const QListWidget* iTarget, const QObject* iSource) const {
  if (iTarget == lbSequence) return iSource == lbSequence || iSource == lbAvailableItems;
  return iTarget == lbAvailableItems && iSource == lbSequence;
}

void TEditCartwallPageForm::DropEntry(QListWidget* iTarget, QListWidget* iSource, QPoint iPosition) {
  if (!AcceptsDrop(iTarget, iSource)) return;
  const int sourceRow = iSource->currentRow();
  if (sourceRow < 0) return;
  // Read before takeItem, since the entry is deleted below and a new one is made from this index.
  const int position = iSource->item(sourceRow)->data(kCartPositionRole).toInt();
  if (iTarget == lbAvailableItems) {
    // takeItem gives up ownership, so the entry has to be deleted here. The new one goes to the
    // end of the available list, wherever it was dropped.
    delete iSource->takeItem(sourceRow);
    AddEntry(lbAvailableItems, lbAvailableItems->count(), position);
    return;
  }
  // Onto an entry: the dragged one takes that entry's place (a move within the sequence, an
  // insert before it from the available list); elsewhere it goes to the end.
  const QListWidgetItem* under = iTarget->itemAt(iPosition);
  // Worked out before the dragged entry is removed, because removal shifts the rows and the entry
  // under the pointer may be the dragged one itself.
  const int targetRow = under ? iTarget->row(under) : -1;
  delete iSource->takeItem(sourceRow);
  // Uses the row from before the removal. In A, B, C, D, dragging A onto C gives row 2 and B, C,
  // A, D, while dragging D onto B gives row 1 and A, D, B, C. Without an entry under the pointer,
  // the count after the removal puts it last.
  const int row = targetRow < 0 ? iTarget->count() : std::min(targetRow, iTarget->count());
  AddEntry(iTarget, row, position);
  iTarget->setCurrentRow(row);
}

// Returning true keeps the event from the list, whose own drop handling would otherwise add a
// second entry. Events other than the three drag types, and those of other objects, go on to the
// base form.
bool TEditCartwallPageForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  QListWidget* target = iWatched == lbSequence->viewport()         ? lbSequence
                        : iWatched == lbAvailableItems->viewport() ? lbAvailableItems
                                                                   : nullptr;
  if (!target) return TBaseInstanceForm::eventFilter(iWatched, iEvent);
  switch (iEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // One cast serves both types, as QDragEnterEvent derives from QDragMoveEvent.
      auto* drag = static_cast<QDragMoveEvent*>(iEvent);
      if (AcceptsDrop(target, drag->source())) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(iEvent);
      // Null when the drag comes from another program or from a widget that is no QListWidget;
      // such a drop is ignored.
      auto* source = qobject_cast<QListWidget*>(drop->source());
      if (source && AcceptsDrop(target, source)) {
        DropEntry(target, source, drop->position().toPoint());
        // The entry has moved already; the source must not remove it again.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default:
      return TBaseInstanceForm::eventFilter(iWatched, iEvent);
  }
}
