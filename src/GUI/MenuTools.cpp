/*
 * Fills menus and combo boxes from class lists and enumerations, and turns a menu's check marks
 * back into a set. Menu entries are added in index or ordinal order and carry that number as data,
 * so a click reports just the number to the caller's callback. Reading back goes by position
 * instead, so the order of the entries matters as much as their tags.
 */
#include "GUI/MenuTools.h"

#include "GUI/SharedImageLists.h"
#include "GUI/TPngImageList.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

// Finds the category's sub-menu or appends a new one. The tag test keeps a sub-menu that was not
// made here from matching by caption alone, since an action without data reads as 0, not -1.
QMenu* CategoryMenu(QMenu& ioMenu, const QString& iCategory) {
  for (QAction* action : ioMenu.actions())
    if (action->menu() && action->data().toInt() == kCategoryMenuTag && action->text() == iCategory)
      return action->menu();
  QMenu* category = ioMenu.addMenu(iCategory);
  category->menuAction()->setData(kCategoryMenuTag);
  return category;
}

template <class E>
void FillEnumCombo(QComboBox& ioCombo, const TPngImageList& iImages) {
  // Rows are appended, so row i stands for ordinal i only if the combo was empty before.
  for (int i = 0; i < TEnum<E>::Count(); ++i)
    ioCombo.addItem(iImages.Icon(i), TEnum<E>::ToCaption(TEnum<E>::FromOrd(i)));
}

}  // namespace

void BuildFactoryClassMenu(QMenu& ioMenu, const std::vector<Ref<IFactoryClass>>& iClasses,
                           const std::function<void(int iTag)>& iOnClick) {
  ioMenu.clear();
  // A first pass creates the sub-menus, so they stand above the entries without a category
  // whatever the class order.
  for (const Ref<IFactoryClass>& factoryClass : iClasses)
    if (const QString category = factoryClass->GetClassCategory(); !category.isEmpty())
      CategoryMenu(ioMenu, category);
  for (int i = 0; i < static_cast<int>(iClasses.size()); ++i) {
    const QString category = iClasses[i]->GetClassCategory();
    QMenu& target = category.isEmpty() ? ioMenu : *CategoryMenu(ioMenu, category);
    QAction* action = target.addAction(iClasses[i]->GetClassDescription());
    action->setData(i);
    // The callback is copied into the lambda because a click comes after this function has
    // returned.
    QObject::connect(action, &QAction::triggered, action, [iOnClick, i] { iOnClick(i); });
  }
}

void BuildSearchFieldMenu(QMenu& ioMenu, TDatabaseSearchFields iChecked, bool iClear,
                          const std::function<void(int iTag)>& iOnClick) {
  if (iClear) ioMenu.clear();
  for (int i = 0; i < TEnum<TDatabaseSearchField>::Count(); ++i) {
    const auto field = TEnum<TDatabaseSearchField>::FromOrd(i);
    QAction* action = ioMenu.addAction(TEnum<TDatabaseSearchField>::ToCaption(field));
    action->setCheckable(true);
    action->setChecked(iChecked.Contains(field));
    action->setData(i);
    QObject::connect(action, &QAction::triggered, action, [iOnClick, i] { iOnClick(i); });
  }
}

TDatabaseSearchFields ReadSearchFieldMenu(const QMenu& iMenu, int iFirstIndex) {
  TDatabaseSearchFields result;
  const QList<QAction*> actions = iMenu.actions();
  // Goes by position: with iFirstIndex 2, ordinal 3 is read from action 5. Positions beyond the
  // menu's end count as unchecked.
  for (int i = 0; i < TEnum<TDatabaseSearchField>::Count(); ++i)
    if (iFirstIndex + i < actions.size() && actions[iFirstIndex + i]->isChecked())
      result.Include(TEnum<TDatabaseSearchField>::FromOrd(i));
  return result;
}

void FillTimingCombo(QComboBox& ioCombo) {
  FillEnumCombo<TTiming>(ioCombo, TimingImages16());
}

void FillItemTypeCombo(QComboBox& ioCombo) {
  FillEnumCombo<TPlaylistItemType>(ioCombo, ItemTypeImages16());
}

void GetTimeFormatList(const Ref<IStrings>& ioStrings) {
  ioStrings->Clear();
  for (const char* pattern : {"hh:n!n:ss", "hh:n!n:ss.u", "hh:n!n:ss.zzz", "hh:nn:ss", "nn:s!s", "nn:s!s.u"})
    ioStrings->Add(QString::fromLatin1(pattern));
}

bool ListCommandToString(TBrowserCommand iCommand, QString& oText) {
  // Indexed by the command's ordinal, so the order must match TBrowserCommand: 0 gives "FOCUS", 18
  // "INSERT BOTTOM", and 19 is refused.
  static const char* const kCommands[] = {
      "FOCUS",  "PREVIOUS",      "NEXT",          "CURSOR UP",  "CURSOR DOWN",  "CURSOR LEFT", "CURSOR RIGHT",
      "SELECT", "DESELECT",      "TOGGLE SELECT", "SHOW",       "HIDE",         "SHOW/HIDE",   "RELOAD",
      "INSERT", "INSERT CURSOR", "INSERT NEXT",   "INSERT TOP", "INSERT BOTTOM"};
  const int ordinal = static_cast<int>(iCommand);
  if (ordinal < 0 || ordinal >= static_cast<int>(std::size(kCommands))) return false;
  oText = QString::fromLatin1(kCommands[ordinal]);
  return true;
}
