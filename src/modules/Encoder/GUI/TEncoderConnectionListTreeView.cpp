/*
 * Lists the encoder's connections by caption and, at run time, adds their state and listener
 * count. The constructor fixes which columns exist, GetCellText supplies the text of the two live
 * columns, and NodeData sets the alignment of the counts. Everything else is left to the base
 * class.
 */
#include "modules/Encoder/GUI/TEncoderConnectionListTreeView.h"

#include "modules/Encoder/IEncoderConnection.h"

#include "Classes/Base/Translate.h"

#include <QHeaderView>

namespace {

// There is no default branch; a value outside the four states ends up as an empty text.
QString StateText(TEncoderConnectionState iState) {
  switch (iState) {
    case ecsConnected:
      return Translate("Connected");
    case ecsConnecting:
      return Translate("Connecting...");
    case ecsDisconnected:
      return Translate("Disconnected");
    case ecsError:
      return Translate("Error");
  }
  return {};
}

}  // namespace

TEncoderConnectionListTreeView::TEncoderConnectionListTreeView(QWidget* iOwner, bool iRuntime,
                                                               const Ref<IInstanceData>& iInstance)
    : TConfigObjectListTreeView(iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("EncoderConnectionListTreeView"));
  // The order of the captions must match kServerColumn, kStatusColumn and kListenersColumn, which
  // are used as column indexes below.
  QStringList columns{Translate("Server")};
  if (iRuntime) columns << Translate("Status") << Translate("Listeners");
  Model().SetColumns(columns);
  QHeaderView& columnHeader = *header();
  columnHeader.setVisible(true);
  columnHeader.setSortIndicatorShown(false);
  // Section -1 means that no column is marked as sorted.
  columnHeader.setSortIndicator(-1, Qt::AscendingOrder);
  // The server takes what the other columns leave.
  columnHeader.setStretchLastSection(false);
  columnHeader.setMinimumSectionSize(40);
  columnHeader.resizeSection(kServerColumn, 120);
  columnHeader.setSectionResizeMode(kServerColumn, QHeaderView::Stretch);
  // Without run time there is only the server column, so there are no further sections to size.
  if (!iRuntime) return;
  columnHeader.resizeSection(kStatusColumn, 100);
  columnHeader.resizeSection(kListenersColumn, 80);
}

QString TEncoderConnectionListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IEncoderConnection> connection = Supports<IEncoderConnection>(iNode.Item);
  if (!connection || iColumn == kServerColumn) return TConfigObjectListTreeView::GetCellText(iNode, iColumn);
  const TEncoderConnectionState state = connection->GetState();
  if (iColumn == kStatusColumn) return StateText(state);
  // A connected server without listeners shows "0", while in any other state the cell stays empty.
  if (iColumn == kListenersColumn && state == ecsConnected) return QString::number(connection->GetListeners());
  return {};
}

QVariant TEncoderConnectionListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole == Qt::TextAlignmentRole && iColumn == kListenersColumn)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  return TConfigObjectListTreeView::NodeData(iNode, iColumn, iRole);
}
