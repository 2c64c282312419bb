#pragma once

#include "GUI/TBaseInstanceForm.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QListWidget;
class QPushButton;
class QRect;
class QSpinBox;
class TControlPosition;

// "Layout Designer": a small window kept above the station's window in the designer front end. It
// lists every placed object of the designed layout by name, shows the selected one's bounds,
// stacking number and detach setting and changes them, draws handles on the objects for dragging
// ("Enable mouse resizing", remembered in "preferences"/"LayoutDesigner"/"MouseResizing"), and saves
// the layout into category "layout", reads it back, deletes it (the automatic layout after a
// restart), or exports and imports it as an INI file of its own. It cannot be closed; it goes with
// the station's window, whose close asks whether to save unsaved changes (SaveConfirmation).
// Main thread.
class TLayoutDesignerForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  // iMainForm is the designed layout's window, which owns the designer and receives the handles.
  TLayoutDesignerForm(QWidget* iMainForm, const Ref<IInstanceData>& iInstance, QWidget& iNodeOwner);
  ~TLayoutDesignerForm() override;

  // A placed object, kept in the list in ordinal order of the names.
  void AddControl(const QString& iName, QWidget* iControl, bool iDetached, int iZOrder);
  // Stacks the objects by their numbers (each with its handles above it) and puts the handles on
  // the objects' bounds again.
  void ZOrderChanged();
  // Whether the station's window may close: nothing changed, or the user saved or declined saving
  // ("Do you want to save the layout into layout.ini?"); Cancel gives false.
  bool SaveConfirmation();

  int PositionCount() const { return int(fPositions.size()); }
  TControlPosition& Position(int iIndex) const { return *fPositions[std::size_t(iIndex)]; }
  bool Changed() const { return fChanged; }

  // Without questions: what "Save layout", "Export..." and "Import..." do once confirmed. Save and
  // Export raise when the file cannot be written, Import when it cannot be read or is no regular
  // file (then nothing changes).
  void SaveLayout();
  void ExportLayout(const QString& iFileName);
  void ImportLayout(const QString& iFileName);

  void reject() override;
  // From now on a close is no longer refused (the station's window is closing).
  void AllowClose() { fCloseAllowed = true; }

protected:
  void closeEvent(QCloseEvent* iEvent) override;

private:
  void CreateControls();
  void SelectionChanged();
  TControlPosition* Selected() const;
  // The selected object's bounds from the four fields.
  void BoundsEdited();
  void ZOrderEdited(int iZOrder);
  void RefreshFields();
  void ObjectDragged(TControlPosition& iPosition);
  void btnSaveClick();
  void btnDiscardClick();
  void btnAutomaticClick();
  void btnExportClick();
  void btnImportClick();
  // New bounds, stacking number and detach setting for the entry.
  void SetEntryValues(TControlPosition& ioPosition, const QRect& iBounds, int iZOrder, bool iDetached);
  // Every control's six keys in its section, in their stored text forms.
  using TLayoutWriter = std::function<void(const QString& iSection, const QString& iKey, const QString& iValue)>;
  void WriteEntries(const TLayoutWriter& iWrite) const;
  // Every control's entries from its section; a reader answers its default (the control's current
  // value) for a key it has not or cannot read.
  using TIntegerReader = std::function<int(const QString& iSection, const QString& iKey, int iDefault)>;
  using TOnOffReader = std::function<bool(const QString& iSection, const QString& iKey, bool iDefault)>;
  void ReadEntries(const TIntegerReader& iInteger, const TOnOffReader& iOnOff);
  // Saves; a file that cannot be written is shown and keeps the changed mark. True when saved.
  bool TrySaveLayout();

  QWidget& fNodeOwner;
  std::vector<std::unique_ptr<TControlPosition>> fPositions;
  bool fChanged = false;
  bool fCloseAllowed = false;
  QListWidget* lbObjects = nullptr;
  QSpinBox* udLeft = nullptr;
  QSpinBox* udTop = nullptr;
  QSpinBox* udWidth = nullptr;
  QSpinBox* udHeight = nullptr;
  QSpinBox* udZOrder = nullptr;
  QCheckBox* cbDetach = nullptr;
  QCheckBox* cbResizing = nullptr;
  QFileDialog* sdExport = nullptr;
  QFileDialog* odImport = nullptr;
};
