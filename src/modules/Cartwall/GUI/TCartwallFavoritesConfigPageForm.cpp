/*
 * Edits an ordered list of file and folder paths that is stored as numbered configuration entries.
 * FormCreate reads the entries up to the first gap and remembers the ones beyond it; the buttons
 * and drag and drop then change only the list widget. SavePermanently erases the section, writes
 * the list again with fresh numbers and logs the remembered entries as dropped. The widget's row
 * order is thus the stored order, and nothing reaches the configuration before saving.
 */
#include "modules/Cartwall/GUI/TCartwallFavoritesConfigPageForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/FileDialogFilters.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Logging/ILogger.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Loading and saving build their keys from this prefix. The pattern in FormCreate spells it out
// again, so the two must be changed together.
const QString kFavoriteKeyPrefix = QStringLiteral("Item");

// A list whose entries are exchanged by dragging one onto another; drags from anywhere else are
// refused.
class TFavoritesListWidget : public QListWidget {
public:
  // The widget does not change its entries itself: it passes the dragged row and the target row to
  // iExchange. Extended selection lets several entries be removed at once.
  TFavoritesListWidget(QWidget* iParent, std::function<void(int, int)> iExchange)
      : QListWidget(iParent), fExchange(std::move(iExchange)) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
  }

protected:
  void dragMoveEvent(QDragMoveEvent* iEvent) override {
    // itemAt gives null over the empty area below the entries, so a drag is refused there as well.
    if (iEvent->source() == this && itemAt(iEvent->position().toPoint()))
      iEvent->acceptProposedAction();
    else
      iEvent->ignore();
  }
  void dropEvent(QDropEvent* iEvent) override {
    QListWidgetItem* target = itemAt(iEvent->position().toPoint());
    if (iEvent->source() != this || !target || !currentItem()) {
      iEvent->ignore();
      return;
    }
    // The list is changed here, not by the view's own move.
    iEvent->setDropAction(Qt::IgnoreAction);
    // Reporting IgnoreAction to the drag's source matters: after a drop that ends as a move, the
    // view deletes the selected rows, which would lose the entries just exchanged.
    iEvent->accept();
    // With several rows selected, only the current item takes part in the exchange.
    fExchange(row(currentItem()), row(target));
  }

private:
  std::function<void(int, int)> fExchange;
};

}  // namespace

const TConfigPageFormClass& TCartwallFavoritesConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TCartwallFavoritesConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TCartwallFavoritesConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("CartwallFavoritesConfigPage"))});
  return info;
}

QString TCartwallFavoritesConfigPageForm::GetPath() {
  return Translate("Cartwall") + QLatin1Char('\\') + Translate("Favorites");
}

TCartwallFavoritesConfigPageForm::TCartwallFavoritesConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                                   const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* group = new QGroupBox(Translate("Favorite Cartwall Pages"), pnlMain);
  lbFavorites = new TFavoritesListWidget(group, [this](int iSource, int iTarget) { ExchangeEntries(iSource, iTarget); });
  lbFavorites->setObjectName(QStringLiteral("lbFavorites"));
  btnAddPage = new QPushButton(Translate("Add Page..."), group);
  btnAddPage->setObjectName(QStringLiteral("btnAddPage"));
  btnAddFolder = new QPushButton(Translate("Add Folder..."), group);
  btnAddFolder->setObjectName(QStringLiteral("btnAddFolder"));
  btnRemove = new QPushButton(Translate("Remove"), group);
  btnRemove->setObjectName(QStringLiteral("btnRemove"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnAddPage);
  buttons->addWidget(btnAddFolder);
  buttons->addWidget(btnRemove);
  buttons->addStretch(1);
  auto* content = new QHBoxLayout(group);
  content->addWidget(lbFavorites, 1);
  content->addLayout(buttons);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(group);
  connect(btnAddPage, &QPushButton::clicked, this, [this] { btnAddPageClick(); });
  connect(btnAddFolder, &QPushButton::clicked, this, [this] { btnAddFolderClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
}

// A missing key reads as empty, so both end the list. With Item0, Item1 and Item3 stored, the loop
// stops with count at 2, the list gets two entries, and Item3 is remembered as dropped because 3
// is greater than 2.
void TCartwallFavoritesConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  int count = 0;
  for (QString entry; !(entry = config.ReadString(kCartwallGUICategory, kCartwallFavoritesSection,
                                                  kFavoriteKeyPrefix + QString::number(count), {}))
                           .isEmpty();
       ++count)
    lbFavorites->addItem(entry);
  // What lies beyond the gap, in the order of the numbers.
  static const QRegularExpression itemKey(QStringLiteral("^Item(\\d+)$"));
  // Reads the whole section because the entries beyond the gap have unknown numbers and can't be
  // found by counting.
  const Ref<IConfigValues> stored = config.ReadSectionValues(kCartwallGUICategory, kCartwallFavoritesSection);
  QList<std::pair<qint64, QString>> dropped;
  for (int i = 0; i < stored->GetCount(); ++i) {
    const QRegularExpressionMatch match = itemKey.match(stored->GetName(i));
    const QString value = stored->GetValueFromIndex(i);
    if (match.hasMatch() && match.captured(1).toLongLong() > count && !value.isEmpty())
      dropped.append({match.captured(1).toLongLong(), value});
  }
  // Pairs compare by number first, so Item10 comes after Item9, which sorting the key texts would
  // not give.
  std::sort(dropped.begin(), dropped.end());
  for (const auto& entry : dropped) fDroppedEntries.append(entry.second);
}

// Adds the chosen path as it stands, without opening the file or looking for the same path in the
// list. Cancelling leaves the list alone.
void TCartwallFavoritesConfigPageForm::btnAddPageClick() {
  QFileDialog dialog(this, Translate("Load cart set"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogFilterToNameFilters(Translate("Cartwall Page|*.cwp|Cart Set|*.trc|All Files|*.*")));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    lbFavorites->addItem(dialog.selectedFiles().first());
}

void TCartwallFavoritesConfigPageForm::btnAddFolderClick() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, Translate("Add folder"), {}, QFileDialog::DontUseNativeDialog);
  // A cancelled dialog returns an empty string. An empty entry must not get into the list, since
  // the next load would stop at it.
  if (!folder.isEmpty()) lbFavorites->addItem(folder);
}

void TCartwallFavoritesConfigPageForm::btnRemoveClick() {
  // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
  // list of pointers, so the deletions don't disturb the iteration.
  qDeleteAll(lbFavorites->selectedItems());
}

// Swaps the texts and leaves the items in place, so the rows between keep their numbers: dragging
// row 0 of A, B, C onto row 2 gives C, B, A, not B, C, A. Equal or out-of-range rows change
// nothing.
void TCartwallFavoritesConfigPageForm::ExchangeEntries(int iSource, int iTarget) {
  if (iSource == iTarget || iSource < 0 || iTarget < 0 || iSource >= lbFavorites->count() ||
      iTarget >= lbFavorites->count())
    return;
  const QString source = lbFavorites->item(iSource)->text();
  lbFavorites->item(iSource)->setText(lbFavorites->item(iTarget)->text());
  lbFavorites->item(iTarget)->setText(source);
  // Drops a multiple selection first, so that a following Remove affects only the entry just
  // moved.
  lbFavorites->clearSelection();
  lbFavorites->setCurrentRow(iTarget);
}

void TCartwallFavoritesConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Erasing comes first because the loop overwrites only as many numbers as the list has rows. If
  // three entries shrank to two, the old Item2 would otherwise return at the next load.
  config.EraseSection(kCartwallGUICategory, kCartwallFavoritesSection);
  for (int i = 0; i < lbFavorites->count(); ++i)
    config.WriteString(kCartwallGUICategory, kCartwallFavoritesSection, kFavoriteKeyPrefix + QString::number(i),
                       lbFavorites->item(i)->text());
  if (fDroppedEntries.isEmpty()) return;
  Instance()->GetLogger()->SystemLog(
      lcWarning,
      FormatText(Translate("Cartwall favorites stored after an empty entry were dropped: %s"),
                 {fDroppedEntries.join(QStringLiteral(", "))}),
      false);
  // Cleared so that saving again from the same page doesn't repeat the warning.
  fDroppedEntries.clear();
}
