#include "modules/Nexus/GUI/TFieldEditLink.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>

namespace {

constexpr char kFieldEditChosen[] = "fieldChosen";

}  // namespace

TFieldEditLink::TFieldEditLink(std::function<TNexusServerFieldList()> iFields, QObject* iParent)
    : QStyledItemDelegate(iParent), fFields(std::move(iFields)) {}

QString TFieldEditLink::FieldText(int iID, const QString& iName) {
  return FormatText(QStringLiteral("%d - %s"), {iID, iName});
}

QWidget* TFieldEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* combo = new QComboBox(iParent);
  combo->setObjectName(QStringLiteral("cbFieldEdit"));
  combo->setMaxVisibleItems(24);
  combo->addItem(Translate("(not set)"), 0);
  for (const TNexusServerField& field : fFields()) combo->addItem(FieldText(field.ID, field.Name), field.ID);
  // A choice is the edit's end: the cell takes it without waiting for the editor to lose focus. An
  // editor closed without a choice writes nothing, so a field missing from the list stays mapped.
  auto* self = const_cast<TFieldEditLink*>(this);
  connect(combo, &QComboBox::activated, self, [self, combo] {
    combo->setProperty(kFieldEditChosen, true);
    emit self->commitData(combo);
  });
  return combo;
}

void TFieldEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  auto* combo = static_cast<QComboBox*>(iEditor);
  const int entry = combo->findData(iIndex.data(Qt::UserRole).toInt());
  combo->setCurrentIndex(entry < 0 ? 0 : entry);
}

void TFieldEditLink::setModelData(QWidget* iEditor, QAbstractItemModel* iModel, const QModelIndex& iIndex) const {
  if (!iEditor->property(kFieldEditChosen).toBool()) return;
  iModel->setData(iIndex, static_cast<QComboBox*>(iEditor)->currentData().toInt(), Qt::UserRole);
}
