/*
 * Collects one registration attribute for each concrete log output class. The shared base classes
 * are left out, as they only serve as parents. A new kind has to be added to this list to be
 * registered, at the place where it should be offered.
 */
#include "LogInterfaces/LogInterfaceClasses.h"

#include "LogInterfaces/TDatabaseLogInterface.h"
#include "LogInterfaces/TFileLogInterfaces.h"
#include "LogInterfaces/THTTPLogInterfaces.h"
#include "LogInterfaces/TNowPlayingServiceLogInterfaces.h"
#include "LogInterfaces/TStreamingLogInterfaces.h"
#include "LogInterfaces/TXMLLogInterface.h"
#include "Classes/Instance/ModuleAttributes.h"

TAttributeList LogInterfaceClassAttributes() {
  TAttributeList result;
  // Pointers are listed because an initializer list can't hold references.
  for (const TInstanceObjectClass* kind : {
           &TFileLogInterface::ClassInfo(),
           &TSystemLogFileLogInterface::ClassInfo(),
           &TXMLLogInterface::ClassInfo(),
           &TDatabaseLogInterface::ClassInfo(),
           &THTTPGetLogInterface::ClassInfo(),
           &THTTPPostLogInterface::ClassInfo(),
           &THTTPPostMultipartLogInterface::ClassInfo(),
           &TShoutcastLogInterface::ClassInfo(),
           &TIcecast2LogInterface::ClassInfo(),
           &TTuneInLogInterface::ClassInfo(),
           &TRadioplayerLogInterface::ClassInfo(),
       })
    result.push_back(ProvidesClassAttribute(ILogInterface::IID, *kind, 0));
  return result;
}
