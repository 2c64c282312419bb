/*
 * Presents the recorder's tasks as rows with state, level, times, ID and file name. Changes of the
 * list and its items arrive through the base class by the message names set in the constructor,
 * while a timer repaints the level and duration columns in between. Cell text comes from
 * GetCellText and the state icon from NodeData; the level bar is painted by drawRow, which keeps
 * the last shown level in the node's Extra.
 */
#include "modules/FileRecorder/GUI/TFileRecorderTaskListTreeView.h"

#include "modules/FileRecorder/GUI/ShowInFileManager.h"
#include "modules/FileRecorder/IFileRecorderTask.h"
#include "modules/FileRecorder/IFileRecorderTaskConfig.h"
#include "modules/FileRecorder/IFileRecorderTaskList.h"

#include "GUI/TPngImageList.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Playlist/IAudioSource.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// The level a row's bar shows, kept between paints so that it falls slowly.
struct TShownLevel : TListTreeNodeExtra {
  // Starts at silence, so the first paint shows the measured level without any fall from an
  // earlier one.
  double Decibel = kSilenceDecibel;
};

Ref<IFileRecorderTask> TaskOf(const TListTreeNode& iNode) {
  return Supports<IFileRecorderTask>(iNode.Item);
}

QString DurationText(double iSeconds) {
  return FormatDuration(QStringLiteral("hh:nn:ss"), false, iSeconds);
}

// The loudest channel in dB; -999 for none or silence.
double PeakDecibel(const Ref<IInterface>& iTask) {
  const Ref<ILevelInfo> levels = Supports<ILevelInfo>(iTask);
  if (!levels) return kSilenceDecibel;
  TLevelArray values;
  levels->GetLevels(values);
  float peak = 0;
  for (const float value : values) peak = std::max(peak, value);
  return LinearToDecibel(peak);
}

}  // namespace

TFileRecorderTaskListTreeView::TFileRecorderTaskListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TObservableListTreeView(iOwner, iInstance),
      fStateImages(CreatePngImageListFromStrings(16, QStringLiteral("filerecorderstate_"), false, false,
                                                 TEnum<TFileRecorderTaskState>::KeysToIStrings())),
      fRepaintTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("FileRecorderTaskListTreeView"));
  SetListChangeMessage(QStringLiteral("RECORDTASKLIST_CHANGE"));
  SetItemChangeMessages(QStringLiteral("RECORDTASKLIST_ITEMCHANGE"), QString());
  Model().SetColumns({Translate("State"), Translate("Level"), Translate("Start Time"), Translate("Duration"),
                      Translate("ID"), Translate("Filename")});
  QHeaderView& columns = *header();
  columns.setVisible(true);
  columns.setStretchLastSection(false);
  for (const auto& [column, width] :
       {std::pair{kStateColumn, 80}, {kLevelColumn, 80}, {kStartTimeColumn, 80}, {kDurationColumn, 140},
        {kIDColumn, 80}, {kFilenameColumn, 400}})
    columns.resizeSection(column, width);
  columns.setSortIndicatorShown(true);
  // Newest recordings stand on top: CompareNodes ranks the earlier start lower, and the descending
  // order turns that round.
  columns.setSortIndicator(kStartTimeColumn, Qt::DescendingOrder);
  SetAutoSort(true);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The first entry of the inherited menu, or null if that menu is empty. The new item goes before
  // it and the separator between the two; without an inherited entry there is nothing to separate.
  QAction* first = PopupMenu().actions().value(0);
  fMIShowOutputFile = AddMenuAction(Translate("Show output file"), {}, first, [this] { ShowOutputFile(); });
  if (first) PopupMenu().insertSeparator(first);
  fRepaintTimer->setInterval(kRepaintMilliseconds);
  connect(fRepaintTimer, &QTimer::timeout, this, [this] { RepaintLiveColumns(); });
  // Runs for as long as the view exists, whether or not a task is recording.
  fRepaintTimer->start();
}

TFileRecorderTaskListTreeView::~TFileRecorderTaskListTreeView() {
  // Takes the view off the list while its own members still exist.
  SetList(nullptr);
}

void TFileRecorderTaskListTreeView::PopupMenuPopup() {
  TObservableListTreeView::PopupMenuPopup();
  fMIShowOutputFile->setEnabled(FocusedNode() != nullptr);
}

void TFileRecorderTaskListTreeView::RepaintLiveColumns() {
  // Marks just the strips of these two columns, over the full height, as needing a repaint. The
  // painting follows later from the event loop and reaches drawRow, which moves the bars.
  for (const int column : {kLevelColumn, kDurationColumn})
    viewport()->update(header()->sectionViewportPosition(column), 0, header()->sectionSize(column),
                       viewport()->height());
}

QString TFileRecorderTaskListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IFileRecorderTask> task = TaskOf(iNode);
  if (!task) return TObservableListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case kStateColumn:
      return TEnum<TFileRecorderTaskState>::ToCaption(task->GetState());
    case kStartTimeColumn:
      return FormatDateTimeEx(QStringLiteral("tt"), task->GetStartTime());
    case kDurationColumn: {
      QString text = DurationText(task->GetActualDuration());
      // A limit of 0 means unlimited and is left out. After 75 seconds of a one-hour recording the
      // cell reads "00:01:15 / 01:00:00", without a limit just "00:01:15".
      const int limit = task->GetConfig()->GetDuration();
      if (limit >= 1) text += QStringLiteral(" / ") + DurationText(limit);
      return text;
    }
    case kIDColumn:
      return task->GetConfig()->GetRecordingID();
    case kFilenameColumn:
      return task->GetFilename();
    // The level column ends up here: it has no text, only the bar from drawRow.
    default:
      return {};
  }
}

QVariant TFileRecorderTaskListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // The image list is built from the keys of TFileRecorderTaskState, so the state's number serves
  // as the icon's index. This holds as long as the enum counts from 0 without gaps.
  if (iRole == Qt::DecorationRole && iColumn == kStateColumn)
    if (const Ref<IFileRecorderTask> task = TaskOf(iNode)) return fStateImages->Icon(int(task->GetState()));
  return TObservableListTreeView::NodeData(iNode, iColumn, iRole);
}

int TFileRecorderTaskListTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond,
                                                int iColumn) {
  const Ref<IFileRecorderTask> first = TaskOf(iFirst);
  const Ref<IFileRecorderTask> second = TaskOf(iSecond);
  if (iColumn != kStartTimeColumn || !first || !second)
    return TObservableListTreeView::CompareNodes(iFirst, iSecond, iColumn);
  const TDateTime firstStart = first->GetStartTime();
  const TDateTime secondStart = second->GetStartTime();
  // Compares the stored date and time, not the text of the cell.
  if (firstStart != secondStart) return firstStart < secondStart ? -1 : 1;
  // Started in the same moment: the one added later is the newer.
  const Ref<IBaseList>& list = List();
  // Positions 2 and 5 give -3, so the first counts as older and stands below the other in the
  // descending order. Without a list the two rank as equal.
  return list ? list->IndexOf(iFirst.Item) - list->IndexOf(iSecond.Item) : 0;
}

void TFileRecorderTaskListTreeView::drawRow(QPainter* iPainter, const QStyleOptionViewItem& iOption,
                                            const QModelIndex& iIndex) const {
  // The base class paints first, so that the bar lies on top of the row's background and
  // selection.
  TObservableListTreeView::drawRow(iPainter, iOption, iIndex);
  TListTreeNode* node = NodeAt(iIndex);
  const Ref<IFileRecorderTask> task = node ? TaskOf(*node) : nullptr;
  if (!task || task->GetState() != tsRecording) return;
  // Created at the first paint of a recording row. The cast below relies on this view storing
  // nothing but a TShownLevel in Extra.
  if (!node->Extra) node->Extra = std::make_unique<TShownLevel>();
  auto& shown = static_cast<TShownLevel&>(*node->Extra);
  // A louder signal shows at once, a quieter one lets the bar sink by at most kLevelFallPerPaint,
  // and silence is the floor. Since the step is taken per paint, the speed of the fall also
  // depends on kRepaintMilliseconds.
  shown.Decibel = std::max({PeakDecibel(node->Item), shown.Decibel - kLevelFallPerPaint, double(kSilenceDecibel)});
  // The inset takes 6 pixels off the width: the initial 80 pixel column leaves 74, of which a
  // fader position of 0.5 fills 37.
  const QRect cell = visualRect(iIndex.siblingAtColumn(kLevelColumn)).adjusted(2, 2, -4, -4);
  const int width = int(cell.width() * DecibelToFaderPosition(0, shown.Decibel));
  if (width > 0) iPainter->fillRect(QRect(cell.left(), cell.top(), width, cell.height()), QColor(kLevelColor));
}

std::vector<Ref<IFileRecorderTask>> TFileRecorderTaskListTreeView::SelectedTasks() const {
  std::vector<Ref<IFileRecorderTask>> tasks;
  // Nodes whose item is not a recorder task are skipped, so the result can be shorter than the
  // selection.
  for (const TListTreeNode* node : SelectedNodes())
    if (const Ref<IFileRecorderTask> task = TaskOf(*node)) tasks.push_back(task);
  return tasks;
}

void TFileRecorderTaskListTreeView::ShowOutputFile() {
  // Works on the focused row, the same one PopupMenuPopup tests, and not on the whole selection.
  // With no focus, or an item that is no task, nothing happens.
  const TListTreeNode* node = FocusedNode();
  if (const Ref<IFileRecorderTask> task = node ? TaskOf(*node) : nullptr) ShowInFileManager(task->GetFilename());
}
