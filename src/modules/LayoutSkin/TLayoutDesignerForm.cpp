/*
 * Edits the bounds, stacking number and detach setting of the objects placed in a layout.
 * AddControl registers an object, and from then on row i of the list box and entry i of fPositions
 * mean the same one. Bounds and stacking act on the real controls at once, whether they come from
 * the fields, a handle or a file, while fChanged remembers that something is still unsaved. Saving
 * and exporting share WriteEntries, discarding and importing share ReadEntries; the callers differ
 * in the functions they pass for a single value.
 */
#include "modules/LayoutSkin/TLayoutDesignerForm.h"

#include "modules/LayoutSkin/LayoutNames.h"
#include "modules/LayoutSkin/TControlPosition.h"

#include "GUI/ControlLayout.h"
#include "GUI/FormAttributes.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMaxBoundsValue = 5000;
constexpr int kMaxZOrder = 1024;
const QString kDesignerPreferences = QStringLiteral("LayoutDesigner");

QSpinBox* DesignerSpin(QWidget* iParent, const char* iName, int iMaximum, bool iKeyboardTracking) {
  auto* spin = new QSpinBox(iParent);
  spin->setObjectName(QString::fromLatin1(iName));
  spin->setRange(0, iMaximum);
  // The bounds take effect on Enter or an arrow, the stacking number as it is typed.
  spin->setKeyboardTracking(iKeyboardTracking);
  return spin;
}

QPushButton* DesignerButton(QWidget* iParent, const char* iName, const char* iCaption) {
  auto* button = new QPushButton(Translate(iCaption), iParent);
  button->setObjectName(QString::fromLatin1(iName));
  // Enter in a field only takes the field's number; it must not press a button of the window.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

const TFormClass& TLayoutDesignerForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TLayoutDesignerForm, TBaseInstanceForm>(
      QStringLiteral("TLayoutDesignerForm"), {PreferencesSectionAttribute(kDesignerPreferences)});
  return info;
}

TLayoutDesignerForm::TLayoutDesignerForm(QWidget* iMainForm, const Ref<IInstanceData>& iInstance,
                                         QWidget& iNodeOwner)
    : TBaseInstanceForm(FormClassInfo(), iMainForm, iInstance), fNodeOwner(iNodeOwner) {
  setObjectName(QStringLiteral("LayoutDesignerForm"));
  setWindowTitle(Translate("Layout Designer"));
  // CustomizeWindowHint leaves only the hints named here, so the window has a title and size
  // buttons but no close button.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinMaxButtonsHint);
  CreateControls();
  // Needs the check box from CreateControls. The toggled handler is already connected and may run
  // here, but finds no entries yet.
  cbResizing->setChecked(Instance()->GetConfig()->ReadOnOff(QStringLiteral("preferences"), kDesignerPreferences,
                                                            QStringLiteral("MouseResizing"), true));
}

TLayoutDesignerForm::~TLayoutDesignerForm() {
  // The check box still exists at this point: Qt deletes child widgets in the base destructor,
  // after this body.
  Instance()->GetConfig()->WriteOnOff(QStringLiteral("preferences"), kDesignerPreferences,
                                      QStringLiteral("MouseResizing"), cbResizing->isChecked());
}

// Builds the controls first and connects their signals last, so the initial ranges and check marks
// do not arrive as edits.
void TLayoutDesignerForm::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* objects = new QGroupBox(Translate("Objects"), this);
  lbObjects = new QListWidget(objects);
  lbObjects->setObjectName(QStringLiteral("lbObjects"));
  (new QVBoxLayout(objects))->addWidget(lbObjects);
  layout->addWidget(objects, 1);

  auto* bounds = new QGroupBox(Translate("Position and Size"), this);
  auto* fields = new QFormLayout(bounds);
  udLeft = DesignerSpin(bounds, "udLeft", kMaxBoundsValue, false);
  udTop = DesignerSpin(bounds, "udTop", kMaxBoundsValue, false);
  udWidth = DesignerSpin(bounds, "udWidth", kMaxBoundsValue, false);
  udHeight = DesignerSpin(bounds, "udHeight", kMaxBoundsValue, false);
  udZOrder = DesignerSpin(bounds, "udZOrder", kMaxZOrder, true);
  fields->addRow(Translate("Left:"), udLeft);
  fields->addRow(Translate("Top:"), udTop);
  fields->addRow(Translate("Width:"), udWidth);
  fields->addRow(Translate("Height:"), udHeight);
  fields->addRow(Translate("Z-Order:"), udZOrder);
  cbDetach = new QCheckBox(Translate("Detach (requires restart)"), bounds);
  cbDetach->setObjectName(QStringLiteral("cbDetach"));
  fields->addRow(cbDetach);
  layout->addWidget(bounds);

  cbResizing = new QCheckBox(Translate("Enable mouse resizing"), this);
  cbResizing->setObjectName(QStringLiteral("cbResizing"));
  cbResizing->setChecked(true);
  layout->addWidget(cbResizing);

  auto* buttons = new QGridLayout;
  QPushButton* save = DesignerButton(this, "btnSave", "Save layout");
  QPushButton* discard = DesignerButton(this, "btnDiscard", "Discard layout");
  QPushButton* automatic = DesignerButton(this, "btnAutomatic", "Automatic layout");
  QPushButton* exportLayout = DesignerButton(this, "btnExport", "Export...");
  QPushButton* importLayout = DesignerButton(this, "btnImport", "Import...");
  buttons->addWidget(save, 0, 0);
  buttons->addWidget(discard, 0, 1);
  buttons->addWidget(automatic, 1, 0, 1, 2);
  buttons->addWidget(exportLayout, 2, 0);
  buttons->addWidget(importLayout, 2, 1);
  layout->addLayout(buttons);

  sdExport = new QFileDialog(this, Translate("Export Layout"));
  sdExport->setObjectName(QStringLiteral("sdExport"));
  sdExport->setOption(QFileDialog::DontUseNativeDialog);
  sdExport->setAcceptMode(QFileDialog::AcceptSave);
  sdExport->setFileMode(QFileDialog::AnyFile);
  sdExport->setNameFilter(Translate("Configuration files (*.ini)"));
  // A name typed without an extension gets this one: "studio" is saved as "studio.ini".
  sdExport->setDefaultSuffix(QStringLiteral("ini"));
  odImport = new QFileDialog(this, Translate("Import Layout"));
  odImport->setObjectName(QStringLiteral("odImport"));
  odImport->setOption(QFileDialog::DontUseNativeDialog);
  odImport->setAcceptMode(QFileDialog::AcceptOpen);
  odImport->setFileMode(QFileDialog::ExistingFile);
  odImport->setNameFilters({Translate("Configuration files (*.ini)"), Translate("Any file (*)")});

  connect(lbObjects, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
  // One handler serves the four fields because it reads them all and sets the whole rectangle.
  for (QSpinBox* spin : {udLeft, udTop, udWidth, udHeight})
    connect(spin, &QSpinBox::valueChanged, this, [this] { BoundsEdited(); });
  connect(udZOrder, &QSpinBox::valueChanged, this, [this](int iValue) { ZOrderEdited(iValue); });
  // toggled also fires when code changes the box, so RefreshFields has to block its signals when
  // it shows another object's setting.
  connect(cbDetach, &QCheckBox::toggled, this, [this](bool iChecked) {
    if (TControlPosition* position = Selected()) {
      position->SetDetached(iChecked);
      // Not applied before a restart, but Save must not be forgotten for it.
      fChanged = true;
    }
  });
  connect(cbResizing, &QCheckBox::toggled, this, [this](bool iChecked) {
    for (const auto& position : fPositions) position->SetVisible(iChecked);
  });
  connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(discard, &QPushButton::clicked, this, [this] { btnDiscardClick(); });
  connect(automatic, &QPushButton::clicked, this, [this] { btnAutomaticClick(); });
  // Export and import can throw, and an exception must not leave a Qt slot. Saving needs no
  // wrapper, as TrySaveLayout catches its own errors.
  connect(exportLayout, &QPushButton::clicked, this, ShowingErrors([this] { btnExportClick(); }));
  connect(importLayout, &QPushButton::clicked, this, ShowingErrors([this] { btnImportClick(); }));
}

void TLayoutDesignerForm::AddControl(const QString& iName, QWidget* iControl, bool iDetached, int iZOrder) {
  auto position = std::make_unique<TControlPosition>(iName, iDetached, &fNodeOwner, iControl);
  // The callbacks keep this reference. It stays valid when fPositions grows or shifts, because the
  // vector moves only the unique_ptr and not the object it owns.
  TControlPosition& entry = *position;
  entry.OnResize = [this, &entry] { ObjectDragged(entry); };
  // Searches for the row at the time of the press; an index stored now would be wrong once another
  // object is inserted before this one.
  entry.OnSelect = [this, &entry] {
    for (std::size_t i = 0; i < fPositions.size(); ++i)
      if (fPositions[i].get() == &entry) lbObjects->setCurrentRow(int(i));
  };
  entry.SetZOrder(iZOrder);
  entry.SetVisible(cbResizing->isChecked());
  // Ordinal order: "Player0_0" before "Playlist0", "ScreenObject10" before "ScreenObject2".
  const auto place = std::find_if(fPositions.begin(), fPositions.end(), [&](const auto& iOther) {
    return QString::compare(iOther->Section(), iName, Qt::CaseSensitive) >= 0;
  });
  // Taken before the insertion, which invalidates the iterator. The same index then serves the
  // list box and keeps rows and entries in step.
  const int index = int(place - fPositions.begin());
  fPositions.insert(place, std::move(position));
  // Only a control that is a window of its own has a title to show: ScreenObject3 titled "Clock"
  // is listed as "ScreenObject3 (Clock)", others by name alone.
  const QString caption = iControl->isWindow() ? iControl->windowTitle() : QString();
  lbObjects->insertItem(index, caption.isEmpty() ? iName : FormatText(QStringLiteral("%s (%s)"), {iName, caption}));
}

// Null when no row is current (row -1) or the row has no entry; callers must allow for that.
TControlPosition* TLayoutDesignerForm::Selected() const {
  const int row = lbObjects->currentRow();
  return row >= 0 && row < PositionCount() ? fPositions[std::size_t(row)].get() : nullptr;
}

void TLayoutDesignerForm::SelectionChanged() {
  RefreshFields();
  // Every entry is set, not just the new one, so the previously selected object turns black again.
  for (int i = 0; i < PositionCount(); ++i) Position(i).SetActive(i == lbObjects->currentRow());
}

void TLayoutDesignerForm::RefreshFields() {
  const TControlPosition* position = Selected();
  // Without a selection the fields keep their last values; the edit handlers then ignore changes
  // to them.
  if (!position) return;
  const QRect bounds = position->Control()->geometry();
  const std::pair<QSpinBox*, int> values[] = {{udLeft, bounds.x()},      {udTop, bounds.y()},
                                              {udWidth, bounds.width()}, {udHeight, bounds.height()},
                                              {udZOrder, position->ZOrder()}};
  for (const auto& [spin, value] : values) {
    // Without this, setting the first field would run BoundsEdited while the others still show the
    // previous object. Going from an object at (10, 20) to one at (300, 400) would move the second
    // to (300, 20).
    const QSignalBlocker quiet(spin);
    spin->setValue(value);
  }
  const QSignalBlocker quiet(cbDetach);
  cbDetach->setChecked(position->Detached());
}

void TLayoutDesignerForm::BoundsEdited() {
  TControlPosition* position = Selected();
  if (!position) return;
  position->Control()->setGeometry(udLeft->value(), udTop->value(), udWidth->value(), udHeight->value());
  // The handles take their places from the control's geometry, so they follow its change.
  position->PositionNodes();
  fChanged = true;
}

void TLayoutDesignerForm::ZOrderEdited(int iZOrder) {
  TControlPosition* position = Selected();
  if (!position) return;
  // Stored first, because ZOrderChanged collects the numbers from the entries.
  position->SetZOrder(iZOrder);
  ZOrderChanged();
  fChanged = true;
}

void TLayoutDesignerForm::ObjectDragged(TControlPosition& iPosition) {
  fChanged = true;
  // Another object's drag must not overwrite the fields, which describe the selected one.
  if (Selected() == &iPosition) RefreshFields();
}

// Restacks everything in one pass. Each control goes into the list ahead of its handles and with
// the same number; for an object without handles GetResizeNode returns null, so the list then
// contains null widgets.
void TLayoutDesignerForm::ZOrderChanged() {
  TControlAndIntegerArray order;
  for (const auto& position : fPositions) {
    order.push_back({position->Control(), position->ZOrder()});
    for (int node = 0; node < TControlPosition::kNodeCount; ++node)
      order.push_back({position->GetResizeNode(node), position->ZOrder()});
  }
  ApplyZOrder(order);
  for (const auto& position : fPositions) position->PositionNodes();
}

// Neither restacks nor touches fChanged. ReadEntries calls it for each object, and its callers
// restack once afterwards with ZOrderChanged.
void TLayoutDesignerForm::SetEntryValues(TControlPosition& ioPosition, const QRect& iBounds, int iZOrder,
                                         bool iDetached) {
  ioPosition.Control()->setGeometry(iBounds);
  ioPosition.SetZOrder(iZOrder);
  ioPosition.SetDetached(iDetached);
  ioPosition.PositionNodes();
}

void TLayoutDesignerForm::SaveLayout() {
  IConfiguration& config = *Instance()->GetConfig();
  WriteEntries([&](const QString& iSection, const QString& iKey, const QString& iValue) {
    config.WriteString(kLayoutCategory, iSection, iKey, iValue);
  });
  // On disk at once: the layout is what the next start reads, whatever becomes of this one.
  config.Flush();
  // Reached only when writing and flushing did not throw; after a failure the layout still counts
  // as unsaved.
  fChanged = false;
}

// Turns a failed save into a message and false, which SaveConfirmation passes on so that its
// caller can stop.
bool TLayoutDesignerForm::TrySaveLayout() {
  try {
    SaveLayout();
    return true;
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
}

void TLayoutDesignerForm::btnSaveClick() {
  if (ConfirmOKCancel(Translate("Do you want to save the layout into layout.ini?"), true)) TrySaveLayout();
}

void TLayoutDesignerForm::btnDiscardClick() {
  if (!ConfirmYesNo(Translate("Do you want discard the layout and load the current layout.ini file?"), false))
    return;
  IConfiguration& config = *Instance()->GetConfig();
  // A key missing from the configuration falls back to the default handed in by ReadEntries, for
  // the bounds the control's present value. Discarding thus restores only what was stored.
  ReadEntries(
      [&](const QString& iSection, const QString& iKey, int iDefault) {
        return config.ReadInteger(kLayoutCategory, iSection, iKey, iDefault);
      },
      [&](const QString& iSection, const QString& iKey, bool iDefault) {
        return config.ReadOnOff(kLayoutCategory, iSection, iKey, iDefault);
      });
  // Stays false through the next two calls: restacking does not set it, and RefreshFields blocks
  // the signals that would.
  fChanged = false;
  ZOrderChanged();
  RefreshFields();
}

void TLayoutDesignerForm::btnAutomaticClick() {
  if (!ConfirmYesNo(Translate("Do you want discard the current layout and switch to automatic layout? This "
                              "will delete your layout.ini file."),
                    false))
    return;
  Instance()->GetConfig()->EraseCategory(kLayoutCategory);
  ShowMessage(FormatText(Translate("Layout file has been deleted. Restart %s to enable automatic layout."),
                         {QStringLiteral("Trevalon")}));
  // The controls on screen stay as they are, but SaveConfirmation must not offer to write back the
  // layout just erased.
  fChanged = false;
}

// Writes the same entries as SaveLayout, but to a separate file. fChanged keeps its value, because
// the configuration still lacks the edits.
void TLayoutDesignerForm::ExportLayout(const QString& iFileName) {
  TMemIniFile file;
  WriteEntries([&](const QString& iSection, const QString& iKey, const QString& iValue) {
    file.WriteRaw(iSection, iKey, iValue);
  });
  file.SaveToFile(iFileName);
}

void TLayoutDesignerForm::ImportLayout(const QString& iFileName) {
  // The user's choice may be a FIFO or a device: refused, not waited on.
  QFile input;
  OpenRegularFileOrRaise(input, iFileName);
  TMemIniFile file;
  // Opening and loading come before the first control is touched, so an exception from either
  // leaves the layout on screen unchanged.
  file.LoadFromBytes(ReadAllBounded(input, iFileName));
  // A missing or malformed entry keeps the control's current value.
  const auto text = [&](const QString& iSection, const QString& iKey) {
    // ReadRaw needs this flag, but its answer is not used: missing and malformed text both end in
    // the default of the conversions below.
    bool found = false;
    return file.ReadRaw(iSection, iKey, found).trimmed();
  };
  ReadEntries(
      [&](const QString& iSection, const QString& iKey, int iDefault) {
        return StrToIntOrDefault(text(iSection, iKey), iDefault);
      },
      [&](const QString& iSection, const QString& iKey, bool iDefault) {
        return StrToOnOffDef(text(iSection, iKey), iDefault);
      });
  // An import changes only the controls and entries in memory; the configuration gets it with the
  // next save.
  fChanged = true;
  ZOrderChanged();
  RefreshFields();
}

// Takes the bounds from the live controls and not from the fields, which show just one object. For
// an object in its own window, geometry() leaves out the window frame.
void TLayoutDesignerForm::WriteEntries(const TLayoutWriter& iWrite) const {
  for (const auto& position : fPositions) {
    const QString& section = position->Section();
    const QRect bounds = position->Control()->geometry();
    iWrite(section, kLayoutLeft, QString::number(bounds.x()));
    iWrite(section, kLayoutTop, QString::number(bounds.y()));
    iWrite(section, kLayoutWidth, QString::number(bounds.width()));
    iWrite(section, kLayoutHeight, QString::number(bounds.height()));
    iWrite(section, kLayoutZOrder, QString::number(position->ZOrder()));
    iWrite(section, kLayoutDetached, OnOffToStr(position->Detached()));
  }
}

// Looks up only the sections of registered objects, so other sections in the source have no
// effect. Values are read for one object, applied, and then the next is read.
void TLayoutDesignerForm::ReadEntries(const TIntegerReader& iInteger, const TOnOffReader& iOnOff) {
  for (int i = 0; i < PositionCount(); ++i) {
    TControlPosition& position = Position(i);
    const QString& section = position.Section();
    const QRect current = position.Control()->geometry();
    // A missing stacking number becomes the entry's place in the sorted list, not its present
    // number: the third entry gets 2. The other defaults are the current values.
    SetEntryValues(position,
                   QRect(iInteger(section, kLayoutLeft, current.x()), iInteger(section, kLayoutTop, current.y()),
                         iInteger(section, kLayoutWidth, current.width()),
                         iInteger(section, kLayoutHeight, current.height())),
                   iInteger(section, kLayoutZOrder, i), iOnOff(section, kLayoutDetached, position.Detached()));
  }
}

void TLayoutDesignerForm::btnExportClick() {
  // A cancelled dialog or an empty choice ends here without writing a file.
  if (sdExport->exec() != QDialog::Accepted || sdExport->selectedFiles().isEmpty()) return;
  ExportLayout(sdExport->selectedFiles().first());
}

void TLayoutDesignerForm::btnImportClick() {
  if (odImport->exec() != QDialog::Accepted || odImport->selectedFiles().isEmpty()) return;
  ImportLayout(odImport->selectedFiles().first());
}

// Tells the caller whether it may go on. True means nothing was unsaved, the save worked or the
// user declined it; false means the user cancelled or the save failed, so a failed save does not
// silently lose the layout. Declining leaves fChanged set.
bool TLayoutDesignerForm::SaveConfirmation() {
  if (!fChanged) return true;
  switch (ConfirmYesNoCancel(Translate("Do you want to save the layout into layout.ini?"))) {
    case mrYes:
      return TrySaveLayout();
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TLayoutDesignerForm::reject() {
  // Escape would hide it as it does a dialog; the designer goes with the station's window.
}

void TLayoutDesignerForm::closeEvent(QCloseEvent* iEvent) {
  // An ignored close event keeps the window open, so closing has no effect until fCloseAllowed is
  // set.
  if (!fCloseAllowed) iEvent->ignore();
}
