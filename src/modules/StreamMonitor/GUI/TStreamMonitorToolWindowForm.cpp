/*
 * Shows the module's stream list in a tree view that fills the tool window. The constructor does
 * all the work: it creates the view, hands it the list of the running module and turns a double
 * click into a request for the configuration page.
 */
#include "modules/StreamMonitor/GUI/TStreamMonitorToolWindowForm.h"

#include "modules/StreamMonitor/GUI/TMonitoredStreamListTreeView.h"
#include "modules/StreamMonitor/IStreamMonitorConfigPage.h"
#include "modules/StreamMonitor/IStreamMonitorModule.h"

#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ModuleAttributes.h"

#include <QHeaderView>
#include <QVBoxLayout>

const TFormClass& TStreamMonitorToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TStreamMonitorToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TStreamMonitorToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("StreamMonitorStatus")),
       ClassDescriptionAttribute(QStringLiteral("Stream Monitor status"))});
  return info;
}

TStreamMonitorToolWindowForm::TStreamMonitorToolWindowForm(QWidget* iOwner,
                                                           const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance),
      fTreeView(new TMonitoredStreamListTreeView(pnlMain, true, iInstance)) {
  QHeaderView& columnHeader = *fTreeView->header();
  // The user can drag the width of the stream column; 100 pixels is just where it starts.
  columnHeader.setSectionResizeMode(TMonitoredStreamListTreeView::kStreamColumn, QHeaderView::Interactive);
  columnHeader.resizeSection(TMonitoredStreamListTreeView::kStreamColumn, 100);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fTreeView);
  // GetModule raises an error when there is no monitor, so GetStreams is not called on null.
  fTreeView->SetList(GetModule<IStreamMonitorModule>(iInstance, true)->GetStreams());
  connect(fTreeView, &QTreeView::doubleClicked, this,
          [this] { RunControlPanel(IStreamMonitorConfigPage::IID); });
}
