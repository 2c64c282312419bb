/*
 * Presents two fixed device lists as a table and asks the module for each cell's check state on
 * demand, so no mix point is stored here and a change needs only a repaint signal.
 */
#include "modules/MatrixMixer/GUI/TMatrixMixerGridModel.h"

#include "modules/MatrixMixer/IMatrixMixerModule.h"

TMatrixMixerGridModel::TMatrixMixerGridModel(QObject* iParent, const Ref<IMatrixMixerModule>& iModule,
                                             TDevices iInputs, TDevices iOutputs)
    : QAbstractTableModel(iParent),
      fModule(iModule),
      fInputs(std::move(iInputs)),
      fOutputs(std::move(iOutputs)) {}

int TMatrixMixerGridModel::rowCount(const QModelIndex& iParent) const {
  return iParent.isValid() ? 0 : int(fInputs.size());
}

int TMatrixMixerGridModel::columnCount(const QModelIndex& iParent) const {
  // One more than the outputs, for the name column: output n of the list sits in column n + 1,
  // which OutputID and headerData undo.
  return iParent.isValid() ? 0 : int(fOutputs.size()) + 1;
}

QVariant TMatrixMixerGridModel::data(const QModelIndex& iIndex, int iRole) const {
  if (!iIndex.isValid()) return {};
  if (iIndex.column() == 0)
    return iRole == Qt::DisplayRole ? QVariant(fInputs.at(std::size_t(iIndex.row())).second) : QVariant();
  if (iRole != Qt::CheckStateRole || !fModule) return {};
  return fModule->HasMixPoint(InputID(iIndex.row()), OutputID(iIndex.column())) ? Qt::Checked : Qt::Unchecked;
}

QVariant TMatrixMixerGridModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  if (iRole != Qt::DisplayRole || iOrientation != Qt::Horizontal || iSection <= 0 ||
      iSection > int(fOutputs.size()))
    return {};
  return fOutputs.at(std::size_t(iSection - 1)).second;
}

void TMatrixMixerGridModel::MixPointsChanged() {
  // Without this, an empty list would give a corner index outside the table. With 3 inputs and 2
  // outputs the range runs from (0, 1) to (2, 2).
  if (fInputs.empty() || fOutputs.empty()) return;
  emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}
