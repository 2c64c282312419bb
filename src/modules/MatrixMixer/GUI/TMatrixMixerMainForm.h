#pragma once

#include "GUI/TBaseHelperWindowForm.h"

#include <QColor>
#include <QModelIndex>
#include <QPalette>

class IMatrixMixerModule;
class QAction;
class QTableView;
class QToolBar;
class TMatrixMixerGridModel;

// "Matrix Mixer": the instance's record devices (rows) against its playback devices (columns)
// as they were when the window was made, a check mark at every mix point. A click in an output
// cell of the focused row toggles its mix point; the row and column under the pointer are
// highlighted. "Load" and "Save" read and write mix-point files. The grid follows the module's
// change messages. Closing hides the window. Main thread.
class TMatrixMixerMainForm : public TBaseHelperWindowForm {
public:
  static const TFormClass& FormClassInfo();
  static bool IsAvailable(const Ref<IInstanceData>& iInstance);
  // The colour of the row and column under the pointer.
  static QColor HoverColor(const QPalette& iPalette);

  TMatrixMixerMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TMatrixMixerMainForm() override;

  // The dialogs of "Load" and "Save", then the file operations they run (file errors raise).
  void acLoadExecute();
  void acSaveExecute();
  void LoadFromFile(const QString& iFileName);
  void SaveToFile(const QString& iFileName);
  // The cell under the pointer (invalid: none).
  QModelIndex HoverCell() const { return fHoverCell; }

  QToolBar* tbToolbar;
  QAction* acLoad;
  QAction* acSave;
  QTableView* sgMatrix;
  TMatrixMixerGridModel* fGrid;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void CellClicked(const QModelIndex& iIndex);
  void SetHoverCell(const QModelIndex& iIndex);

  Ref<IMatrixMixerModule> fModule;
  QModelIndex fHoverCell;
};
