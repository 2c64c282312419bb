/*
 * Supplies the columns, texts and row colours for a list of monitored streams. Both overrides ask
 * the node's item for IMonitoredStream on every call and keep no copy of its values; whatever they
 * don't handle goes to the base class.
 */
#include "modules/StreamMonitor/GUI/TMonitoredStreamListTreeView.h"

#include "modules/StreamMonitor/IMonitoredStream.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>

namespace {

const QColor kAvailableColor(46, 204, 113);
const QColor kOnAirColor(231, 76, 60);

}  // namespace

TMonitoredStreamListTreeView::TMonitoredStreamListTreeView(QWidget* iOwner, bool iRuntime,
                                                           const Ref<IInstanceData>& iInstance)
    : TConfigObjectListTreeView(iOwner, iRuntime, iInstance) {
  setObjectName(QStringLiteral("MonitoredStreamListTreeView"));
  // The order must match the column constants. "State" comes last, so leaving it out does not
  // shift the other two.
  QStringList columns{Translate("Stream"), Translate("Priority")};
  if (iRuntime) columns << Translate("State");
  Model().SetColumns(columns);
  QHeaderView& columnHeader = *header();
  columnHeader.setVisible(true);
  columnHeader.setSortIndicatorShown(false);
  // Section -1 means that no column is marked as the sorted one.
  columnHeader.setSortIndicator(-1, Qt::AscendingOrder);
  // The stream takes what the other columns leave.
  columnHeader.setStretchLastSection(false);
  columnHeader.resizeSection(kStreamColumn, 150);
  columnHeader.setSectionResizeMode(kStreamColumn, QHeaderView::Stretch);
  columnHeader.resizeSection(kPriorityColumn, 64);
  // Without the runtime view this section does not exist, hence the condition.
  if (iRuntime) columnHeader.resizeSection(kStateColumn, 120);
}

QString TMonitoredStreamListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IMonitoredStream> stream = Supports<IMonitoredStream>(iNode.Item);
  // A node whose item is no stream gets the inherited text.
  if (!stream) return TConfigObjectListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case kStreamColumn: {
      const QString description = stream->GetDescription();
      const QString url = stream->GetURL();
      // With the description "News" and a URL U the cell reads "News (U)"; with no description it
      // is just U, so the row can still be told apart.
      return description.isEmpty() ? url : FormatText(QStringLiteral("%s (%s)"), {description, url});
    }
    case kPriorityColumn:
      return QString::number(stream->GetPriority());
    case kStateColumn:
      // Shows the enum's key, not a translated caption.
      return TEnum<TMonitoredStreamState>::ToKey(stream->GetState());
    default:
      return {};
  }
}

QVariant TMonitoredStreamListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // The column is not looked at, so the colour covers the whole row. Other roles go straight to
  // the base class.
  if (iRole == Qt::BackgroundRole)
    if (const Ref<IMonitoredStream> stream = Supports<IMonitoredStream>(iNode.Item)) {
      switch (stream->GetState()) {
        case mssAvailable:
          return QBrush(kAvailableColor);
        case mssOnAir:
          return QBrush(kOnAirColor);
        // Any other state leaves the switch and gets the inherited background from the call below.
        default:
          break;
      }
    }
  return TConfigObjectListTreeView::NodeData(iNode, iColumn, iRole);
}
