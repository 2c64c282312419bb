/*
 * Fits the general object list page to monitored streams by supplying two things: the stream
 * monitor module's own list, and a tree view that knows how to show streams.
 */
#include "modules/StreamMonitor/GUI/TEditMonitoredStreamsForm.h"

#include "modules/StreamMonitor/GUI/TMonitoredStreamListTreeView.h"
#include "modules/StreamMonitor/IStreamMonitorModule.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/InstanceTools.h"

const TConfigPageFormClass& TEditMonitoredStreamsForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TEditMonitoredStreamsForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TEditMonitoredStreamsForm"), {});
  return info;
}

QString TEditMonitoredStreamsForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TEditMonitoredStreamsForm::TEditMonitoredStreamsForm(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

void TEditMonitoredStreamsForm::FormCreate() {
  // Set before the inherited FormCreate, so that the list is in place when the base class does its
  // set-up.
  fConfigObjectList = GetModule<IStreamMonitorModule>(Instance(), true)->GetStreams();
  TConfigObjectListConfigPageForm::FormCreate();
}

void TEditMonitoredStreamsForm::CreateTreeView() {
  // Runtime() is passed on because the view adds its "State" column only when it is true.
  fTreeView = new TMonitoredStreamListTreeView(this, Runtime(), Instance());
}
