/*
 * Declares the variant of the monitor that also offers its forms. It inherits the monitoring
 * unchanged and adds three form attributes to the class info: the stream dialog, the configuration
 * page and the status window.
 */
#include "modules/StreamMonitor/GUI/TStreamMonitorGUIModule.h"

#include "modules/StreamMonitor/GUI/TMonitoredStreamConfigForm.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorConfigPageForm.h"
#include "modules/StreamMonitor/GUI/TStreamMonitorToolWindowForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TStreamMonitorGUIModule::ClassInfo() {
  // The monitor's name and ID: the program knows one stream monitor, whichever half a build links.
  const TInstanceObjectClass& monitor = TStreamMonitorModule::ClassInfo();
  // Name, ID and description are read from the base class info instead of being written again, so
  // a change there carries over to this class.
  static const auto info = TInstanceObjectClass::Declare<TStreamMonitorGUIModule, TStreamMonitorModule>(
      monitor.Name(),
      {ClassIDAttribute(monitor.ClassID()), ClassDescriptionAttribute(monitor.ClassDescription()),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TMonitoredStreamConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TStreamMonitorConfigPageForm::FormClassInfo(), 78),
       ProvidesFormAttribute(IToolWindow::IID, TStreamMonitorToolWindowForm::FormClassInfo(), 0)});
  return info;
}
