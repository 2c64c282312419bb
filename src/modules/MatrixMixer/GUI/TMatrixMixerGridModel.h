#pragma once

#include "Classes/Base/Ref.h"

#include <QAbstractTableModel>
#include <QString>

#include <utility>
#include <vector>

class IMatrixMixerModule;

// The matrix window's grid over the module: a row per record device, column 0 their display names
// and a column per playback device, whose header is the device's display name. An output cell's
// check state is HasMixPoint of its row's and column's device IDs, read as the cell is drawn.
// Devices are the ones given at creation. Main thread.
class TMatrixMixerGridModel : public QAbstractTableModel {
public:
  // Device ID and display name, in list order.
  using TDevices = std::vector<std::pair<QString, QString>>;

  TMatrixMixerGridModel(QObject* iParent, const Ref<IMatrixMixerModule>& iModule, TDevices iInputs,
                        TDevices iOutputs);

  int rowCount(const QModelIndex& iParent = {}) const override;
  int columnCount(const QModelIndex& iParent = {}) const override;
  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;

  QString InputID(int iRow) const { return fInputs.at(std::size_t(iRow)).first; }
  // The output of a column from 1.
  QString OutputID(int iColumn) const { return fOutputs.at(std::size_t(iColumn - 1)).first; }
  // Every output cell may have changed (the module's change message).
  void MixPointsChanged();

private:
  const Ref<IMatrixMixerModule> fModule;
  const TDevices fInputs;
  const TDevices fOutputs;
};
