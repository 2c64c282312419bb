#pragma once

#include "modules/StreamMonitor/IStreamMonitorConfigPage.h"

#include "GUI/Config/TBaseConfigPageForm.h"

class IStreamMonitorModule;
class QTabBar;
class QTabWidget;
class TEditActionListForm;
class TEditMonitoredStreamsForm;

// "Stream Monitor": the monitored streams (tab "Streams") and the action lists "When on air" and
// "When off air" (tab "Actions") of the running module, edited in place. Store writes the streams
// to category "StreamMonitor" and each action list to its file.
class TStreamMonitorConfigPageForm : public TBaseConfigPageForm, public IStreamMonitorConfigPage {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TStreamMonitorConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);
  ~TStreamMonitorConfigPageForm() override;

  void SavePermanently() override;
  // Shows the action list of the chosen tab.
  void tcActionsChange();

  QTabWidget* pcMain;
  QWidget* tsStreams;
  QWidget* tsActions;
  QTabBar* tcActions;
  QWidget* pnlActions;
  TEditMonitoredStreamsForm* fStreamsPage = nullptr;
  TEditActionListForm* fActionsEditor = nullptr;

protected:
  // Takes the module (raises "Module not found" without it) and fills both tabs.
  void FormCreate() override;

private:
  Ref<IStreamMonitorModule> fModule;
};
