/*
 * Shows Ember+ commands as rows of four columns. The constructor sets up the columns and their
 * widths, and GetCellText later answers for each cell by asking the row's object for its
 * IEmberPlusCommand interface.
 */
#include "modules/EmberPlus/GUI/TEmberPlusCommandListTreeView.h"

#include "modules/EmberPlus/IEmberPlusCommand.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>

TEmberPlusCommandListTreeView::TEmberPlusCommandListTreeView(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TConfigObjectListTreeView(iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("EmberPlusCommandListTreeView"));
  // The columns must exist before the header is touched, since a section can only be sized once
  // the model has it.
  Model().SetColumns({Translate("Parameter"), Translate("?"), Translate("Value"), Translate("Command")});
  QHeaderView& columnHeader = *header();
  columnHeader.setVisible(true);
  columnHeader.setSortIndicatorShown(false);
  // Off, because the command column gets its stretching explicitly below.
  columnHeader.setStretchLastSection(false);
  columnHeader.resizeSection(0, 128);
  columnHeader.resizeSection(1, 32);
  columnHeader.resizeSection(2, 64);
  columnHeader.setSectionResizeMode(kCommandColumn, QHeaderView::Stretch);
}

QString TEmberPlusCommandListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IEmberPlusCommand> command = Supports<IEmberPlusCommand>(iNode.Item);
  // A row whose item is no Ember+ command is left to the base class.
  if (!command) return TConfigObjectListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case 0:
      return command->GetParameter();
    case 1:
      return TEnum<TDataCondition>::ToCaption(command->GetValueCondition());
    case 2:
      return command->GetValue();
    // Column 3, kCommandColumn, ends here.
    default:
      return command->GetCommand();
  }
}
