#pragma once

#include "GUI/TObservableListTreeView.h"

#include <memory>
#include <vector>

class IFileRecorderTask;
class QAction;
class QTimer;
class TPngImageList;

// The recording tasks, newest first: state (with its icon), the input's level as a bar, start
// time, duration (with the configured limit), recording ID and file name. A 50 ms timer repaints
// the level and duration columns; the bar falls by at most kLevelFallPerPaint dB per paint.
// "Show output file" shows the focused task's file in the file manager. Main thread.
class TFileRecorderTaskListTreeView : public TObservableListTreeView {
public:
  static constexpr int kStateColumn = 0;
  static constexpr int kLevelColumn = 1;
  static constexpr int kStartTimeColumn = 2;
  static constexpr int kDurationColumn = 3;
  static constexpr int kIDColumn = 4;
  static constexpr int kFilenameColumn = 5;
  static constexpr double kLevelFallPerPaint = 0.6667;
  static constexpr int kRepaintMilliseconds = 50;
  // The bar's colour.
  static constexpr QRgb kLevelColor = 0xFF2ECB71;

  TFileRecorderTaskListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TFileRecorderTaskListTreeView() override;

  void PopupMenuPopup() override;
  // Repaints the level and duration columns (what the timer does).
  void RepaintLiveColumns();
  QAction* ShowOutputFileAction() const { return fMIShowOutputFile; }
  // The tasks of the selected rows, in row order.
  std::vector<Ref<IFileRecorderTask>> SelectedTasks() const;

protected:
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;
  void drawRow(QPainter* iPainter, const QStyleOptionViewItem& iOption, const QModelIndex& iIndex) const override;

private:
  void ShowOutputFile();

  std::unique_ptr<TPngImageList> fStateImages;
  QTimer* fRepaintTimer;
  QAction* fMIShowOutputFile;
};
