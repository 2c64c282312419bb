/*
 * Turns each trigger of a cart into a row of text. The constructor fixes three columns, and
 * GetCellText asks the trigger for its values each time a cell's text is needed. Only the target
 * column also needs the configuration data, since a trigger stores just the ID of the cart it acts
 * on.
 */
#include "modules/Cartwall/GUI/TCartwallTriggerListTreeView.h"

#include "Playlist/IActionList.h"
#include "Playlist/ICartwallItemList.h"
#include "Playlist/ICartwallPageControl.h"
#include "Playlist/ICartwallTrigger.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"

#include <QHeaderView>

TCartwallTriggerListTreeView::TCartwallTriggerListTreeView(QWidget* iOwner,
                                                           const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance) {
  setObjectName(QStringLiteral("CartwallTriggerListTreeView"));
  // The order here must match the case numbers in GetCellText.
  Model().SetColumns({Translate("Condition"), Translate("Action"), Translate("Other Item")});
  header()->setVisible(true);
  header()->setStretchLastSection(true);
  header()->setSortIndicatorShown(false);
  header()->resizeSection(0, 150);
  header()->resizeSection(1, 150);
  header()->resizeSection(2, 120);
}

QString TCartwallTriggerListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<ICartwallTrigger> trigger = Supports<ICartwallTrigger>(iNode.Item);
  if (!trigger) return TSerializableListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case 0:
      return TEnum<TCartwallTriggerCondition>::ToCaption(trigger->GetCondition());
    case 1: {
      const QString caption = TEnum<TCartwallTriggerAction>::ToCaption(trigger->GetAction());
      return trigger->GetAdditionalActions()->GetCount() > 0 ? QStringLiteral("* ") + caption : caption;
    }
    case 2: {
      // Tested before the configuration data, so actions without a target show an empty cell, not
      // "?", when there is no data.
      if (trigger->GetAction() >= taStopAllOnThisPage) return {};
      if (!fConfigData || !fConfigData->PageControl) return QStringLiteral("?");
      const Ref<ICartwallItem> target =
          fConfigData->PageControl->GetItems()->FindByUniqueID(trigger->GetOtherItem());
      // An ID that matches no cart on the page gives an empty cell; "?" is kept for a missing
      // page.
      return target ? target->GetCaption() : QString();
    }
    default:
      return {};
  }
}
