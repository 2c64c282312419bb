#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TBassDSPPluginsConfigPageForm;

// "Configure Encoder Connection": what every encoder connection has: the regions it carries (a
// page shown only when the encoder has extra regions), its own DSP chain and a custom caption. The
// dialogs of the connection kinds add their pages in front of these.
class TBaseEncoderConnectionConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseEncoderConnectionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                   const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsRegions;
  QLabel* lblRegions;
  QListWidget* clbRegions;
  QWidget* tsSoundProcessing;
  TBassDSPPluginsConfigPageForm* fDSPPluginsConfigPage;
  QWidget* tsAdvanced;
  QGroupBox* gbCustomCaption;
  QLineEdit* edCustomCaption;

protected:
  TBaseEncoderConnectionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                   const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

  // A new page before the base's pages, after those added before it.
  QWidget* AddPage(const QString& iCaption);
  // The encoder's extra regions (0 without an encoder).
  int ExtraRegionCount() const;

private:
  void LoadRegions();

  int fAddedPages = 0;
};
