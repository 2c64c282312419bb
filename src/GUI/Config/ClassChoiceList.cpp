#include "GUI/Config/ClassChoiceList.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>

#include <algorithm>

QString SelectClassChoice(QComboBox& ioList, int iFixedEntries, const std::vector<Ref<IFactoryClass>>& iClasses,
                          const QString& iClassID) {
  ioList.setCurrentIndex(ioList.count() > 0 ? 0 : -1);
  if (iClassID.isEmpty()) return {};
  const auto found = std::find_if(iClasses.begin(), iClasses.end(),
                                  [&](const Ref<IFactoryClass>& iClass) { return iClass->GetClassID() == iClassID; });
  if (found != iClasses.end()) {
    ioList.setCurrentIndex(iFixedEntries + int(found - iClasses.begin()));
    return {};
  }
  ioList.addItem(FormatText(Translate("%s (not available)"), {iClassID}));
  ioList.setCurrentIndex(ioList.count() - 1);
  return iClassID;
}

QString SelectedClassChoice(const QComboBox& iList, int iFixedEntries,
                            const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iUnavailableID) {
  const int index = iList.currentIndex() - iFixedEntries;
  const int classes = int(iClasses.size());
  if (index >= 0 && index < classes) return iClasses[std::size_t(index)]->GetClassID();
  return index >= classes ? iUnavailableID : QString();
}
