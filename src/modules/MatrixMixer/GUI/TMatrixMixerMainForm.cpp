/*
 * Shows the mix points between record and playback devices as a clickable grid, and loads and
 * saves them as text files. A click only asks the module to toggle a point; the tick changes when
 * the module's change message comes back through the message queue and the grid model signals its
 * cells as changed. The mouse position is followed by an event filter on the table's viewport and
 * kept as the hover cell, which the cell delegate reads while painting. Without a module the
 * window still lists the devices, but shows no ticks and ignores clicks.
 */
#include "modules/MatrixMixer/GUI/TMatrixMixerMainForm.h"

#include "modules/MatrixMixer/GUI/TMatrixMixerGridModel.h"
#include "modules/MatrixMixer/GUI/TVerticalTextHeaderView.h"
#include "modules/MatrixMixer/IMatrixMixerModule.h"

#include "GUI/FileDialogFilters.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kInputColumnWidth = 200;
constexpr int kOutputColumnWidth = 28;
constexpr int kHeaderHeight = 200;
constexpr int kHeaderTextLeft = 6;
constexpr int kHeaderTextBottom = 8;
const QString kMixPointFileFilter = QStringLiteral("Text files (*.txt)|*.txt|Any file|*.*");

// A missing list gives no names and a missing device is skipped, so a position in the result may
// differ from the device's index in the list; the grid therefore works with the IDs.
TMatrixMixerGridModel::TDevices DeviceNames(const Ref<IAudioDeviceList>& iDevices) {
  TMatrixMixerGridModel::TDevices names;
  if (!iDevices) return names;
  for (int i = 0; i < iDevices->GetCount(); ++i)
    if (const Ref<IAudioDevice> device = iDevices->GetAudioDevice(i))
      names.emplace_back(device->GetID(), device->GetDisplayName());
  return names;
}

// The grid's cells: the row and column under the pointer on the highlight colour, a check mark in
// the output cells of mix points.
class TMatrixMixerCellDelegate : public QStyledItemDelegate {
public:
  explicit TMatrixMixerCellDelegate(const TMatrixMixerMainForm& iForm)
      : QStyledItemDelegate(nullptr), fForm(iForm) {}

  void paint(QPainter* iPainter, const QStyleOptionViewItem& iOption,
             const QModelIndex& iIndex) const override {
    const QModelIndex hover = fForm.HoverCell();
    // Painted first so that the name or tick lands on top of it. Every cell sharing the pointer's
    // row or column is filled, which forms a cross.
    if (hover.isValid() && (hover.row() == iIndex.row() || hover.column() == iIndex.column()))
      iPainter->fillRect(iOption.rect, TMatrixMixerMainForm::HoverColor(iOption.palette));
    if (iIndex.column() == 0) {
      QStyleOptionViewItem option = iOption;
      // The selected state and the background brush are removed so that the style does not paint
      // over the hover colour. The brush is cleared again after initStyleOption, which sets it
      // from the model.
      option.state &= ~QStyle::State_Selected;
      option.backgroundBrush = Qt::NoBrush;
      initStyleOption(&option, iIndex);
      option.backgroundBrush = Qt::NoBrush;
      const QWidget* widget = option.widget;
      (widget ? widget->style() : QApplication::style())
          ->drawControl(QStyle::CE_ItemViewItem, &option, iPainter, widget);
      return;
    }
    if (iIndex.data(Qt::CheckStateRole).toInt() != Qt::Checked) return;
    // A tick of its own: the styles draw their check indicators only inside a check box frame.
    const QRectF box = QRectF(iOption.rect).adjusted(7, 8, -7, -8);
    // Three points: left at half height, bottom at 40% of the width, top right. A cell 28 wide
    // leaves a box of 28 - 7 - 7 = 14, so the lower corner lies 5.6 from the box's left edge.
    QPainterPath tick;
    tick.moveTo(box.left(), box.center().y());
    tick.lineTo(box.left() + box.width() * 0.4, box.bottom());
    tick.lineTo(box.right(), box.top());
    // The painter is shared with the cells drawn after this one, so its pen and render hint are
    // put back.
    iPainter->save();
    iPainter->setRenderHint(QPainter::Antialiasing);
    iPainter->setPen(
        QPen(iOption.palette.color(QPalette::Text), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    iPainter->drawPath(tick);
    iPainter->restore();
  }

private:
  const TMatrixMixerMainForm& fForm;
};

}  // namespace

const TFormClass& TMatrixMixerMainForm::FormClassInfo() {
  static const auto info = Declare<TMatrixMixerMainForm, TBaseHelperWindowForm>(
      QStringLiteral("TMatrixMixerMainForm"), {ClassIDAttribute(QStringLiteral("MatrixMixer")),
                                               ClassDescriptionAttribute(QStringLiteral("Matrix Mixer"))});
  return info;
}

QColor TMatrixMixerMainForm::HoverColor(const QPalette& iPalette) {
  // The inactive selection's colour, lightened towards the background so that names stay legible.
  const QColor highlight = iPalette.color(QPalette::Inactive, QPalette::Highlight);
  const QColor base = iPalette.color(QPalette::Base);
  // One part highlight to two parts background, in whole numbers: a channel of 48 over a
  // background of 255 gives (48 + 510) / 3 = 186.
  const auto mix = [](int iHighlight, int iBase) { return (iHighlight + 2 * iBase) / 3; };
  return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                mix(highlight.blue(), base.blue()));
}

bool TMatrixMixerMainForm::IsAvailable(const Ref<IInstanceData>& iInstance) {
  return static_cast<bool>(GetModule<IMatrixMixerModule>(iInstance, false));
}

TMatrixMixerMainForm::TMatrixMixerMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance),
      tbToolbar(new QToolBar(this)),
      sgMatrix(new QTableView(this)),
      fModule(GetModule<IMatrixMixerModule>(iInstance, false)) {
  setObjectName(QStringLiteral("MatrixMixerMainForm"));
  setWindowTitle(Translate("Matrix Mixer"));
  resize(640, 480);
  tbToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  acLoad = tbToolbar->addAction(Translate("Load"), this, ShowingErrors([this] { acLoadExecute(); }));
  acSave = tbToolbar->addAction(Translate("Save"), this, ShowingErrors([this] { acSaveExecute(); }));
  // The module may be absent even though IsAvailable looks for it, as the constructor looks it up
  // by itself; fModule is then null and the methods that use it check for that.
  acLoad->setEnabled(static_cast<bool>(fModule));
  acSave->setEnabled(static_cast<bool>(fModule));

  fGrid = new TMatrixMixerGridModel(this, fModule, DeviceNames(iInstance->GetRecordDevices()),
                                    DeviceNames(iInstance->GetPlaybackDevices()));
  auto* header = new TVerticalTextHeaderView(sgMatrix, kHeaderHeight, kHeaderTextLeft, kHeaderTextBottom);
  sgMatrix->setHorizontalHeader(header);
  sgMatrix->setModel(fGrid);
  sgMatrix->setItemDelegate(new TMatrixMixerCellDelegate(*this));
  // A view does not take ownership of its delegate, and this one is created without a parent; the
  // call makes the table delete it.
  sgMatrix->itemDelegate()->setParent(sgMatrix);
  sgMatrix->verticalHeader()->hide();
  sgMatrix->setSelectionMode(QAbstractItemView::NoSelection);
  sgMatrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, move events arrive only while a button is held. They go to the viewport and
  // not to the table itself, hence the filter there.
  sgMatrix->setMouseTracking(true);
  sgMatrix->viewport()->installEventFilter(this);
  header->setMinimumSectionSize(kOutputColumnWidth);
  // The call without a section sets all columns, so the exception for column 0, which the user may
  // resize, has to follow it. Both this and the widths below need the model's columns, so the
  // model is set earlier.
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionResizeMode(0, QHeaderView::Interactive);
  header->setStretchLastSection(false);
  sgMatrix->setColumnWidth(0, kInputColumnWidth);
  for (int column = 1; column < fGrid->columnCount(); ++column)
    sgMatrix->setColumnWidth(column, kOutputColumnWidth);
  connect(sgMatrix, &QTableView::clicked, this, [this](const QModelIndex& iIndex) { CellClicked(iIndex); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbToolbar);
  layout->addWidget(sgMatrix, 1);

  if (const Ref<IObservable> observed = Supports<IObservable>(fModule))
    MessageQueue().BeginObserve(observed.Get());
}

TMatrixMixerMainForm::~TMatrixMixerMainForm() {
  // Ends the observation begun in the constructor, while the message queue and the grid that a
  // change message would reach still exist.
  if (const Ref<IObservable> observed = Supports<IObservable>(fModule))
    MessageQueue().EndObserve(observed.Get());
}

void TMatrixMixerMainForm::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseHelperWindowForm::DoProcessMessage(iMessage);
  // The module sends nothing but its change message.
  fGrid->MixPointsChanged();
}

void TMatrixMixerMainForm::CellClicked(const QModelIndex& iIndex) {
  // Column 0 holds names and has no output: OutputID would turn it into position -1 and raise an
  // error. A click whose row is not the table's current row is ignored too.
  if (!fModule || !iIndex.isValid() || iIndex.column() == 0 || iIndex.row() != sgMatrix->currentIndex().row())
    return;
  // Called from a Qt signal, through which an exception must not escape; it is shown to the user
  // here instead.
  try {
    fModule->ToggleMixPoint(fGrid->InputID(iIndex.row()), fGrid->OutputID(iIndex.column()));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

bool TMatrixMixerMainForm::eventFilter(QObject* iWatched, QEvent* iEvent) {
  // The filter only watches: every event is passed on, so the table still handles its own clicks
  // and scrolling. Over an empty area indexAt gives an invalid index, which clears the hover cell
  // just as leaving the table does.
  if (iWatched == sgMatrix->viewport()) {
    if (iEvent->type() == QEvent::MouseMove)
      SetHoverCell(sgMatrix->indexAt(static_cast<QMouseEvent*>(iEvent)->position().toPoint()));
    else if (iEvent->type() == QEvent::Leave)
      SetHoverCell({});
  }
  return TBaseHelperWindowForm::eventFilter(iWatched, iEvent);
}

void TMatrixMixerMainForm::SetHoverCell(const QModelIndex& iIndex) {
  const QModelIndex cell = iIndex.isValid() ? QModelIndex(iIndex) : QModelIndex();
  // Moves within one cell end here and cost no repaint. A real change repaints the whole viewport,
  // because the old and the new cross span full rows and columns.
  if (cell == fHoverCell) return;
  fHoverCell = cell;
  sgMatrix->viewport()->update();
}

void TMatrixMixerMainForm::acLoadExecute() {
  QFileDialog dialog(this, Translate("Load"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setNameFilters(DialogFilterToNameFilters(kMixPointFileFilter));
  // A cancelled dialog changes nothing. Exceptions from the load pass to the ShowingErrors wrapper
  // given to the action in the constructor.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    LoadFromFile(dialog.selectedFiles().constFirst());
}

void TMatrixMixerMainForm::acSaveExecute() {
  QFileDialog dialog(this, Translate("Save"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added to a name typed without an extension: "studio" is saved as "studio.txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setNameFilters(DialogFilterToNameFilters(kMixPointFileFilter));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SaveToFile(dialog.selectedFiles().constFirst());
}

void TMatrixMixerMainForm::LoadFromFile(const QString& iFileName) {
  if (!fModule) return;
  const Ref<IStrings> lines = Instance()->GetFactory()->CreateStrings();
  // The file is read completely before the module is touched, so an exception while reading leaves
  // the current mix points as they are.
  lines->LoadFromFile(iFileName);
  fModule->SetAllMixPoints(lines);
}

void TMatrixMixerMainForm::SaveToFile(const QString& iFileName) {
  // Without a module no file is written.
  if (fModule) fModule->GetAllMixPoints()->SaveToFile(iFileName);
}
