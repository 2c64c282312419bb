/*
 * Shows a routing matrix as a table of tick icons and keeps two copies of it, the one being edited
 * and the one read at load. A click flips one entry of the edited copy, hands the whole matrix to
 * the plug-in and redraws the clicked row. Cancel hands over the copy read at load instead. The
 * plug-in is looked up from the dialog's object for each of these steps.
 */
#include "modules/Audio/GUI/TCustomDownmixDSPPluginConfigForm.h"

#include "modules/Audio/ICustomDownmixDSPPlugin.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/FormAttributes.h"
#include "GUI/TPngImageList.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Index into the form's images, which follow the order of the PNGImageAttribute entries in
// FormClassInfo; the tick is the only one.
constexpr int kTickImage = 0;

}  // namespace

const TConfigFormClass& TCustomDownmixDSPPluginConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TCustomDownmixDSPPluginConfigForm, TBaseBassDSPPluginConfigForm>(
          QStringLiteral("TCustomDownmixDSPPluginConfigForm"),
          {SupportsObjectAttribute<ICustomDownmixDSPPlugin>(),
           PNGImageAttribute(QStringLiteral("icons8__16__Ok_16"))});
  return info;
}

TCustomDownmixDSPPluginConfigForm::TCustomDownmixDSPPluginConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPluginConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      vstMatrix(new QTableWidget(kDownmixChannels, kDownmixChannels + 1, tsSettings)) {
  vstMatrix->setObjectName(QStringLiteral("vstMatrix"));
  vstMatrix->setSelectionMode(QAbstractItemView::NoSelection);
  vstMatrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstMatrix->setShowGrid(true);
  // Column 0 of the table carries the row numbers, so the built-in row header would show them
  // twice.
  vstMatrix->verticalHeader()->hide();
  vstMatrix->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  vstMatrix->verticalHeader()->setDefaultSectionSize(17);
  QHeaderView* header = vstMatrix->horizontalHeader();
  // Dragging a column changes only where it is shown. cellClicked still reports its logical index,
  // so a moved column keeps switching its own input.
  header->setSectionsMovable(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setDefaultAlignment(Qt::AlignCenter);
  SettingsLayout()->addWidget(vstMatrix, 1);
  connect(vstMatrix, &QTableWidget::cellClicked, this,
          [this](int iRow, int iColumn) { vstMatrixColumnClick(iRow, iColumn); });
}

void TCustomDownmixDSPPluginConfigForm::FormCreate() {
  TBaseBassDSPPluginConfigForm::FormCreate();
  vstMatrix->setIconSize(QSize(16, 16));
  QStringList headers{QString()};
  for (int j = 1; j <= kDownmixChannels; ++j) headers.append(QString::number(j));
  vstMatrix->setHorizontalHeaderLabels(headers);
  vstMatrix->horizontalHeader()->resizeSection(0, 32);
  vstMatrix->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  for (int j = 1; j <= kDownmixChannels; ++j) vstMatrix->horizontalHeader()->resizeSection(j, 24);
  // The rows show fCurrentMatrix as it stands now. DoLoad fills the matrix but draws nothing, so
  // it has to run before this loop for the ticks to match the plug-in.
  for (int i = 0; i < kDownmixChannels; ++i) {
    auto* number = new QTableWidgetItem(QString::number(i + 1));
    number->setTextAlignment(Qt::AlignCenter);
    vstMatrix->setItem(i, 0, number);
    ShowRow(i);
  }
}

Ref<ICustomDownmixDSPPlugin> TCustomDownmixDSPPluginConfigForm::DownmixPlugin() const {
  return Supports<ICustomDownmixDSPPlugin>(Object());
}

void TCustomDownmixDSPPluginConfigForm::DoLoad() {
  TBaseBassDSPPluginConfigForm::DoLoad();
  // Without a plug-in the matrix keeps what it had, which is no routing at all in a new dialog.
  if (const Ref<ICustomDownmixDSPPlugin> plugin = DownmixPlugin()) fCurrentMatrix = plugin->GetMatrix();
  fOriginalMatrix = fCurrentMatrix;
}

// Creates the cells of a row the first time and afterwards only changes their icon and data.
void TCustomDownmixDSPPluginConfigForm::ShowRow(int iRow) {
  const QIcon tick = GetImages().Icon(kTickImage);
  for (int j = 1; j <= kDownmixChannels; ++j) {
    QTableWidgetItem* cell = vstMatrix->item(iRow, j);
    if (!cell) {
      cell = new QTableWidgetItem();
      vstMatrix->setItem(iRow, j, cell);
    }
    // Table columns count from 1 and matrix columns from 0: row 0, column 3 reads [0][2], input 3
    // into output 1.
    const bool routed = fCurrentMatrix[std::size_t(iRow)][std::size_t(j - 1)];
    cell->setIcon(routed ? tick : QIcon());
    // The routing as the cell's data as well, readable without looking at the icon.
    cell->setData(Qt::UserRole, routed);
  }
}

void TCustomDownmixDSPPluginConfigForm::vstMatrixColumnClick(int iRow, int iColumn) {
  // Column 0 is clickable too and would give the matrix index -1 without this check.
  if (iRow < 0 || iRow >= kDownmixChannels || iColumn < 1 || iColumn > kDownmixChannels) return;
  bool& entry = fCurrentMatrix[std::size_t(iRow)][std::size_t(iColumn - 1)];
  entry = !entry;
  DownmixPlugin()->SetMatrix(fCurrentMatrix);
  ShowRow(iRow);
}

void TCustomDownmixDSPPluginConfigForm::DoCancel() {
  TBaseBassDSPPluginConfigForm::DoCancel();
  if (const Ref<ICustomDownmixDSPPlugin> plugin = DownmixPlugin()) plugin->SetMatrix(fOriginalMatrix);
}
