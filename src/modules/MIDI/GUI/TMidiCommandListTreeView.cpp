/*
 * Shows each command as one row of five columns. The constructor names and sizes the columns, and
 * GetCellText supplies the text of a cell from the command behind the node, so both must agree on
 * the column numbers.
 */
#include "modules/MIDI/GUI/TMidiCommandListTreeView.h"

#include "modules/MIDI/GUI/MidiHexText.h"
#include "modules/MIDI/IMidiCommand.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>

TMidiCommandListTreeView::TMidiCommandListTreeView(QWidget* iOwner, bool iRuntime,
                                                   const Ref<IInstanceData>& iInstance)
    : TConfigObjectListTreeView(iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("MidiCommandListTreeView"));
  Model().SetColumns(
      {Translate("St/Ch"), Translate("D1"), Translate("?"), Translate("D2"), Translate("Command")});
  QHeaderView& columnHeader = *header();
  columnHeader.setVisible(true);
  columnHeader.setSortIndicatorShown(false);
  columnHeader.setStretchLastSection(false);
  // Columns 0 to 3 get a starting width; the loop ends before kCommandColumn, which stretches
  // instead.
  for (int column = 0; column < kCommandColumn; ++column) columnHeader.resizeSection(column, 50);
  columnHeader.setSectionResizeMode(kCommandColumn, QHeaderView::Stretch);
}

QString TMidiCommandListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IMidiCommand> command = Supports<IMidiCommand>(iNode.Item);
  // A node whose item is no MIDI command keeps the text of the base class.
  if (!command) return TConfigObjectListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case 0:
      return MidiHexByte(command->GetStatus());
    case 1:
      return MidiHexByte(command->GetData1());
    case 2:
      return TEnum<TDataCondition>::ToCaption(command->GetData2Condition());
    case 3:
      // With dcAny the stored value plays no part in matching, so the cell stays empty.
      return command->GetData2Condition() == dcAny ? QString() : MidiHexByte(command->GetData2());
    default:
      return command->GetCommand();
  }
}
