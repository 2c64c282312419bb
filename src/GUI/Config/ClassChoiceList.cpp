/*
 * Fills a combo box with factory classes and reads the choice back; the class ID travels as item
 * data, so the shown text never matters.
 */
#include "GUI/Config/ClassChoiceList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>

void FillClassChoices(QComboBox& ioList, const QStringList& iOwnEntries,
                      const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iClassID) {
  ioList.clear();
  ioList.addItems(iOwnEntries);
  for (const Ref<IFactoryClass>& entry : iClasses) ioList.addItem(entry->GetClassDescription(), entry->GetClassID());
  if (iClassID.isEmpty()) {
    ioList.setCurrentIndex(ioList.count() > 0 ? 0 : -1);
    return;
  }
  // Added before the selection below, so that findData finds an entry for an unknown ID too.
  if (ioList.findData(iClassID) < 0) ioList.addItem(FormatText(Translate("%s (not available)"), {iClassID}), iClassID);
  ioList.setCurrentIndex(ioList.findData(iClassID));
}

QString SelectedClass(const QComboBox& iList) {
  return iList.currentData().toString();
}
