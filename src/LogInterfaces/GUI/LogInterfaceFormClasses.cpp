/*
 * Collects the attributes that register the logging page and the dialogs of the log outputs. The
 * page is offered under the config page adapter's interface and the dialogs under the config form
 * adapter's, so one list serves both lookups.
 */
#include "LogInterfaces/GUI/LogInterfaceFormClasses.h"

#include "LogInterfaces/GUI/TBaseStreamingLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TDatabaseLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TFileLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/THTTPLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TIcecast2LogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TLogInterfacesConfigPageForm.h"
#include "LogInterfaces/GUI/TRadioplayerLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TSystemLogFileLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TTuneInLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TXMLLogInterfaceConfigForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/FormAttributes.h"

TAttributeList LogInterfaceFormAttributes() {
  // The page goes in first, then the dialogs in the order of the loop.
  TAttributeList result{
      ProvidesFormAttribute(IConfigPageAdapter::IID, TLogInterfacesConfigPageForm::FormClassInfo(), 110)};
  // The two base dialogs are not registered: every kind has a dialog of its own.
  for (const TConfigFormClass* dialog : {
           &TFileLogInterfaceConfigForm::FormClassInfo(),
           &TSystemLogFileLogInterfaceConfigForm::FormClassInfo(),
           &TXMLLogInterfaceConfigForm::FormClassInfo(),
           &TDatabaseLogInterfaceConfigForm::FormClassInfo(),
           &TBaseStreamingLogInterfaceConfigForm::FormClassInfo(),
           &TIcecast2LogInterfaceConfigForm::FormClassInfo(),
           &THTTPLogInterfaceConfigForm::FormClassInfo(),
           &TTuneInLogInterfaceConfigForm::FormClassInfo(),
           &TRadioplayerLogInterfaceConfigForm::FormClassInfo(),
       })
    result.push_back(ProvidesFormAttribute(IConfigFormAdapter::IID, *dialog, 0));
  return result;
}
