#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QAction>
#include <QMenu>

#include <functional>

// Option submenus built from an enumeration: one check item per member of a set, captioned from
// the enumeration, its ordinal as the item's data.

// A submenu inserted before iBefore (appended for none); a click hands the value and the new check
// state to iToggle.
template <class E>
QMenu* InsertOptionMenu(QMenu& ioPopup, QAction* iBefore, const QString& iCaption, TEnumSet<E> iValues,
                        std::function<void(E, bool)> iToggle) {
  auto* menu = new QMenu(iCaption, &ioPopup);
  for (int ordinal = 0; ordinal < TEnum<E>::Count(); ++ordinal) {
    if (!iValues.Contains(E(ordinal))) continue;
    QAction* item = menu->addAction(TEnum<E>::ToCaption(E(ordinal)));
    item->setCheckable(true);
    item->setData(ordinal);
    QObject::connect(item, &QAction::triggered, menu, [iToggle, ordinal](bool iChecked) { iToggle(E(ordinal), iChecked); });
  }
  ioPopup.insertMenu(iBefore, menu);
  return menu;
}

// Checks the items of the members of iSet.
template <class E>
void CheckOptionMenu(QMenu& ioMenu, TEnumSet<E> iSet) {
  for (QAction* item : ioMenu.actions()) item->setChecked(iSet.Contains(E(item->data().toInt())));
}

// The item of a value.
template <class E>
QAction* OptionMenuItem(QMenu& iMenu, E iValue) {
  for (QAction* item : iMenu.actions())
    if (item->data().toInt() == int(iValue)) return item;
  return nullptr;
}
