/*
 * Lets a filter cell be edited in a combo box whose suggestions are fetched when the editor opens.
 * The row's first column supplies the attribute name, the first callback turns it into
 * suggestions, and the second receives the text on commit. The free function at the end gets such
 * suggestions from the library through a database request.
 */
#include "DB/GUI/TAttributeFilterEditLink.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"

#include <QAbstractItemView>
#include <QComboBox>

TAttributeFilterEditLink::TAttributeFilterEditLink(QObject* iOwner,
                                                   std::function<Ref<IStrings>(const QString& iName)> iValuesOf,
                                                   std::function<void(int iRow, const QString& iValue)> iSetFilter)
    : QStyledItemDelegate(iOwner), fValuesOf(std::move(iValuesOf)), fSetFilter(std::move(iSetFilter)) {}

// Qt calls this each time a cell goes into editing, so the callback runs again for every editor. A
// null list leaves the combo box without suggestions, but text can still be typed.
QWidget* TAttributeFilterEditLink::createEditor(QWidget* iParent, const QStyleOptionViewItem&,
                                                const QModelIndex& iIndex) const {
  auto* combo = new QComboBox(iParent);
  combo->setEditable(true);
  combo->setMaxVisibleItems(24);
  combo->view()->setMinimumWidth(300);
  const Ref<IStrings> values = fValuesOf(iIndex.sibling(iIndex.row(), 0).data().toString());
  for (int i = 0; values && i < values->GetCount(); ++i) combo->addItem(values->GetItem(i));
  return combo;
}

// Sets the text rather than an index, so a filter that is not among the suggestions is shown as
// well.
void TAttributeFilterEditLink::setEditorData(QWidget* iEditor, const QModelIndex& iIndex) const {
  static_cast<QComboBox*>(iEditor)->setEditText(iIndex.data().toString());
}

// The model argument is left alone: whoever supplied the callback has to store the text and
// refresh the cell.
void TAttributeFilterEditLink::setModelData(QWidget* iEditor, QAbstractItemModel*, const QModelIndex& iIndex) const {
  fSetFilter(iIndex.row(), static_cast<QComboBox*>(iEditor)->currentText());
}

Ref<IStrings> GetLibraryAttributeValues(const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                                        const QString& iName) {
  const Ref<IStrings> result = iInstance->GetFactory()->CreateStrings();
  // Without a connection the caller gets an empty list, not null.
  if (!iDatabase) return result;
  const Ref<IStrings> parameters = iInstance->GetFactory()->CreateStrings();
  parameters->Add(QStringLiteral("attributevalues"));
  parameters->AddValue(QStringLiteral("name"), iName);
  const Ref<IPersistentArray> values =
      iDatabase->ProcessRequest(QStringLiteral("GET"), QStringLiteral("/items"), parameters, {}, {})->AsArray();
  for (int i = 0; i < values->GetCount(); ++i) result->Add(values->GetItem(i)->AsString()->GetValue());
  return result;
}
