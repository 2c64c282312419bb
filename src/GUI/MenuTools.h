#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

#include <functional>
#include <vector>

class IFactoryClass;
class IStrings;
class QComboBox;
class QMenu;

// Menu entries carry their number as the action's data ("Tag"); category sub-menus carry -1.
inline constexpr int kCategoryMenuTag = -1;

// Fills the menu with one entry per class (the description, tag = the class's index), under a
// sub-menu per category (exact caption) or at the top for classes without one.
void BuildFactoryClassMenu(QMenu& ioMenu, const std::vector<Ref<IFactoryClass>>& iClasses,
                           const std::function<void(int iTag)>& iOnClick);
// One checkable entry per database search field (tag = its ordinal), checked when in iChecked.
void BuildSearchFieldMenu(QMenu& ioMenu, TDatabaseSearchFields iChecked, bool iClear,
                          const std::function<void(int iTag)>& iOnClick);
// The fields whose entries, starting at iFirstIndex, are checked.
TDatabaseSearchFields ReadSearchFieldMenu(const QMenu& iMenu, int iFirstIndex);
// The six timings and the 32 item types with their captions and icons (index = ordinal).
void FillTimingCombo(QComboBox& ioCombo);
void FillItemTypeCombo(QComboBox& ioCombo);
// The time format patterns offered for time displays.
void GetTimeFormatList(const Ref<IStrings>& ioStrings);
// The browser command's text ("FOCUS", …, "INSERT BOTTOM"); false for a value out of range, which
// leaves oText unchanged.
bool ListCommandToString(TBrowserCommand iCommand, QString& oText);
