#include "modules/StreamMonitor/GUI/TStreamMonitorGUIModule.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TStreamMonitorGUIModule::ClassInfo() {
  // The monitor's name and ID: the program knows one stream monitor, whichever half a build links.
  const TInstanceObjectClass& monitor = TStreamMonitorModule::ClassInfo();
  static const auto info = TInstanceObjectClass::Declare<TStreamMonitorGUIModule, TStreamMonitorModule>(
      monitor.Name(), {ClassIDAttribute(monitor.ClassID()), ClassDescriptionAttribute(monitor.ClassDescription())});
  return info;
}
