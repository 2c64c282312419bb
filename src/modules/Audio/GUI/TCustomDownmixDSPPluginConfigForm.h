#pragma once

#include "modules/Audio/GUI/TBaseBassDSPPluginConfigForm.h"
#include "modules/Audio/DSPPluginTypes.h"

class ICustomDownmixDSPPlugin;
class QTableWidget;

// The dialog of the custom downmix: a grid of 30 output channels (rows) by 30 input channels
// (columns 1 to 30, column 0 numbers the rows) with a tick where an input is mixed into an output.
// Clicking a cell inverts it and sends the whole routing at once; Cancel puts back the routing the
// dialog opened with.
class TCustomDownmixDSPPluginConfigForm : public TBaseBassDSPPluginConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TCustomDownmixDSPPluginConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  // A click on the cell of row iRow (output iRow + 1) and column iColumn (input iColumn; 0 is the
  // row number, which changes nothing).
  void vstMatrixColumnClick(int iRow, int iColumn);

  QTableWidget* const vstMatrix;

protected:
  void FormCreate() override;
  void DoLoad() override;
  void DoCancel() override;

private:
  Ref<ICustomDownmixDSPPlugin> DownmixPlugin() const;
  void ShowRow(int iRow);

  TDownmixMatrix fCurrentMatrix{};
  TDownmixMatrix fOriginalMatrix{};
};
