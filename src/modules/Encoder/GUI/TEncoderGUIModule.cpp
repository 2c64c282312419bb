/*
 * Declares the encoder module together with its user interface. It reuses the name and class ID of
 * TEncoderModule and attaches the configuration page, the dialogs and the status tool window as
 * attributes, so that each form can be found through the interface it is registered under.
 */
#include "modules/Encoder/GUI/TEncoderGUIModule.h"

#include "modules/Encoder/GUI/TAircheckEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TBaseBassEncEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TBaseEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TBaseShoutcastEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TEncoderConfigPageForm.h"
#include "modules/Encoder/GUI/TIcecastEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TInternalServerEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TLocalAudioEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TShoutcastEncoderConnectionConfigForm.h"
#include "modules/Encoder/GUI/TEncoderStatusToolWindowConfigForm.h"
#include "modules/Encoder/GUI/TEncoderStatusToolWindowForm.h"
#include "modules/Encoder/GUI/TEncoderSwitchInputActionConfigForm.h"
// The inherited constructor lets go of the encoder reference when it fails.
#include "modules/Encoder/TBassStreamingEncoder.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IConfigPage.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

// Gives the class info under which the module is known. Name and ID are read from TEncoderModule
// rather than repeated here, so a change there carries over and the two cannot drift apart.
const TInstanceObjectClass& TEncoderGUIModule::ClassInfo() {
  // The encoder's name and ID: the program knows one encoder module, whichever half a build links.
  const TInstanceObjectClass& encoder = TEncoderModule::ClassInfo();
  // Built once, on the first call. The page is registered under IConfigPageAdapter, the dialogs
  // under IConfigFormAdapter and the status window under IToolWindow. The status window has two
  // entries, one for the window and one for its configuration dialog. A new connection kind that
  // needs its own dialog must get an entry here as well; the class info of its form alone does not
  // register it.
  static const auto info = TInstanceObjectClass::Declare<TEncoderGUIModule, TEncoderModule>(
      encoder.Name(),
      {ClassIDAttribute(encoder.ClassID()), ClassDescriptionAttribute(QStringLiteral("Streaming encoder")),
       ProvidesFormAttribute(IConfigPageAdapter::IID, TEncoderConfigPageForm::FormClassInfo(), 131),
       // Each dialog by its connection's interface: the most derived one that fits wins.
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseBassEncEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TBaseShoutcastEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TShoutcastEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TIcecastEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TInternalServerEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TAircheckEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TLocalAudioEncoderConnectionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TEncoderSwitchInputActionConfigForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IToolWindow::IID, TEncoderStatusToolWindowForm::FormClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TEncoderStatusToolWindowConfigForm::FormClassInfo(), 0)});
  // The reference stays valid after the call because the object is static.
  return info;
}
