#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Instance/IDBConnection.h"

class IDBTemplateItem;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTimeEdit;
class QVBoxLayout;
class THourRestrictionGrid;
class TButtonedEdit;
struct TEditDBTemplateData;

// "Edit Template Item": what every position of an hour template has, its estimated duration (or
// infinite, with the overflow it may take), timing with fixed time and time frame, opener and closer,
// options and the hours of the week it may be used in. The kinds' dialogs add a group on "General"
// (AddGeneralGroup) or pages of their own. The context is the hour template page's
// TEditDBTemplateData; nothing reaches the position before OK. Main thread.
class TBaseDBTemplateItemConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseDBTemplateItemConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  const Ref<IDBConnection>& Database() const { return fDatabase; }
  Ref<IDBTemplateItem> Item() const;
  const QString& OpenerID() const { return fOpenerID; }
  const QString& CloserID() const { return fCloserID; }

  void cbTimingChange();
  void cbInfiniteClick();
  void edOpenerClick();
  void edCloserClick();

  QTabWidget* const pcMain;
  QWidget* const tsGeneral;
  QWidget* const tsSettings;
  QWidget* const tsRestrictions;
  QTimeEdit* const dtpDuration;
  QCheckBox* const cbInfinite;
  QTimeEdit* const dtpExtraDuration;
  QComboBox* const cbTiming;
  QTimeEdit* const dtpFixTime;
  QCheckBox* const cbFixTimeNegative;
  QLineEdit* const edFixTimeFrame;
  QGroupBox* const gbOpenerCloser;
  TButtonedEdit* const edOpener;
  TButtonedEdit* const edCloser;
  QListWidget* const clbOptions;
  THourRestrictionGrid* const vstRestrictions;

protected:
  TBaseDBTemplateItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  // Puts a kind's group on "General", above the duration group and the groups added before.
  void AddGeneralGroup(QWidget* iGroup);
  TEditDBTemplateData* EditData() const { return fEditData; }

private:
  TEditDBTemplateData* const fEditData;
  const Ref<IDBConnection> fDatabase;
  QVBoxLayout* fGeneralLayout = nullptr;
  int fGeneralGroups = 0;
  QString fOpenerID;
  QString fCloserID;
};
