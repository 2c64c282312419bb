/*
 * Builds the list of attributes that registers the screen objects and their settings dialogs. Two
 * local tables of form class descriptions are turned into attributes, the first under the tool
 * window interface, the second under that of the config form adapters. The windows come first in
 * the result, then the dialogs, and inside each group the table order is kept. Nothing is stored
 * here: each call builds a new list.
 */
#include "modules/CoreGUI/ScreenObjects/ScreenObjectClasses.h"

#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TBaseStatusToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TEventToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TMixEditorToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TPFLToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TPlayerCountdownToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStatusToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTalkTimerToolWindowForm.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/IToolWindow.h"
#include "GUI/FormAttributes.h"

// A new window class needs an entry in the first table, and its place there decides where users
// find it. A dialog of its own goes into the second table. With 18 windows and 11 dialogs the
// result holds 29 attributes.
TAttributeList ScreenObjectClassAttributes() {
  // Equal priorities list in registration order: this is the order of the screen object types in
  // the configuration page and the "Add" menu.
  const TFormClass* const windows[] = {
      &TTimeToolWindowForm::FormClassInfo(),
      &TLEDClockToolWindowForm::FormClassInfo(),
      &THourCountdownToolWindowForm::FormClassInfo(),
      &TPlayerCountdownToolWindowForm::FormClassInfo(),
      &TCommentViewerToolWindowForm::FormClassInfo(),
      &TOnAirStatusToolWindowForm::FormClassInfo(),
      &TOnAirSwitchToolWindowForm::FormClassInfo(),
      &TButtonToolWindowForm::FormClassInfo(),
      &TALButtonToolWindowForm::FormClassInfo(),
      &TStaticTextToolWindowForm::FormClassInfo(),
      &TStatusDisplayToolWindowForm::FormClassInfo(),
      &TImageToolWindowForm::FormClassInfo(),
      &TPFLToolWindowForm::FormClassInfo(),
      &TTalkTimerToolWindowForm::FormClassInfo(),
      &TNextEventToolWindowForm::FormClassInfo(),
      &TEventCountdownToolWindowForm::FormClassInfo(),
      &TFixedTimeCountdownToolWindowForm::FormClassInfo(),
      &TMixEditorToolWindowForm::FormClassInfo(),
  };
  // There are fewer dialogs than windows because a dialog can name a base class as the window it
  // supports: the one for status windows is declared for TBaseStatusToolWindowForm, which is not
  // in the table above.
  const TFormClass* const dialogs[] = {
      &TBaseTextToolWindowConfigForm::FormClassInfo(),
      &TBaseTimeToolWindowConfigForm::FormClassInfo(),
      &TPlayerCountdownToolWindowConfigForm::FormClassInfo(),
      &TBaseStatusToolWindowConfigForm::FormClassInfo(),
      &TStaticTextToolWindowConfigForm::FormClassInfo(),
      &TCommentViewerToolWindowConfigForm::FormClassInfo(),
      &TLEDClockToolWindowConfigForm::FormClassInfo(),
      &TButtonToolWindowConfigForm::FormClassInfo(),
      &TALButtonToolWindowConfigForm::FormClassInfo(),
      &TImageToolWindowConfigForm::FormClassInfo(),
      &TMixEditorToolWindowConfigForm::FormClassInfo(),
  };
  TAttributeList attributes;
  // The last argument is the priority. It has to stay the same for all windows, since a differing
  // value would override the table order.
  for (const TFormClass* window : windows)
    attributes.push_back(ProvidesFormAttribute(IToolWindow::IID, *window, 0));
  // The interface is what tells the two groups apart: a dialog listed under IToolWindow would be
  // offered as a screen object.
  for (const TFormClass* dialog : dialogs)
    attributes.push_back(ProvidesFormAttribute(IConfigFormAdapter::IID, *dialog, 0));
  return attributes;
}
