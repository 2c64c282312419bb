/*
 * Binds the concrete classes of the actions library to the interface IDs they are created under,
 * as one attribute list. Nothing is registered here: the caller joins the list with other
 * attributes and declares a module class with it, as the fuzz module does. The list and event
 * interfaces get one class apiece, while the action classes all share IAction, so there the
 * position in the list matters.
 */
#include "Actions/ActionClasses.h"

#include "Actions/TActionList.h"
#include "Actions/TActionListAction.h"
#include "Actions/TAlsaMixerLines.h"
#include "Actions/TAutomationActions.h"
#include "Actions/TDatabaseActions.h"
#include "Actions/TComPortAction.h"
#include "Actions/TDownloadFileAction.h"
#include "Actions/TDummyAction.h"
#include "Actions/TEventList.h"
#include "Actions/TEventListItem.h"
#include "Actions/TExecuteCommandAction.h"
#include "Actions/TFileActions.h"
#include "Actions/TMixerActions.h"
#include "Actions/TPlaylistActions.h"
#include "Actions/TSendEmailAction.h"
#include "Actions/TURLActions.h"
#include "Classes/Instance/ModuleAttributes.h"

// Each call builds a fresh list, so a caller may append to or reorder its own without affecting
// others. A new action class belongs in the loop's list, at the place where it should appear among
// the actions; one left out does not get an IAction entry from here.
TAttributeList ActionClassAttributes() {
  // These entries stand outside the loop because each has its own interface ID, whereas the loop
  // repeats IAction::IID for every class.
  TAttributeList result = {ProvidesClassAttribute(IActionList::IID, TActionList::ClassInfo(), 0),
                           ProvidesClassAttribute(IEventList::IID, TEventList::ClassInfo(), 0),
                           ProvidesClassAttribute(IEventListItem::IID, TEventListItem::ClassInfo(), 0),
                           ProvidesClassAttribute(IMixerLines::IID, TAlsaMixerLines::ClassInfo(), 0)};
  // All of priority 0, so that the factory lists the actions in this order.
  for (const TInstanceObjectClass* action : {
           &TComPortAction::ClassInfo(),
           &TExecuteCommandAction::ClassInfo(),
           &TActionListAction::ClassInfo(),
           &TEmergencyActionListAction::ClassInfo(),
           &TDummyAction::ClassInfo(),
           &TPlayFileAction::ClassInfo(),
           &TInsertFileAction::ClassInfo(),
           &TLoadPlaylistAction::ClassInfo(),
           &TLoadAndPlayPlaylistAction::ClassInfo(),
           &TInsertPlaylistAction::ClassInfo(),
           &TInsertAndPlayPlaylistAction::ClassInfo(),
           &TAppendPlaylistAction::ClassInfo(),
           &TShufflePlaylistAction::ClassInfo(),
           &TAutomationOnAction::ClassInfo(),
           &TAutomationOffAction::ClassInfo(),
           &TAutomationPlayAction::ClassInfo(),
           &TAutomationNextAction::ClassInfo(),
           &TAutomationStopAction::ClassInfo(),
           &TPlayNetworkFileAction::ClassInfo(),
           &TInsertNetworkFileAction::ClassInfo(),
           &TPlayStreamAction::ClassInfo(),
           &TInsertStreamAction::ClassInfo(),
           &TDatabaseLoadPlaylistAction::ClassInfo(),
           &TDatabaseLoadAndPlayPlaylistAction::ClassInfo(),
           &TDatabaseInsertPlaylistAction::ClassInfo(),
           &TDatabaseInsertAndPlayPlaylistAction::ClassInfo(),
           &TDatabaseAppendPlaylistAction::ClassInfo(),
           &TDownloadFileAction::ClassInfo(),
           &TSendEmailAction::ClassInfo(),
           &TMuteMixerAction::ClassInfo(),
           &TUnmuteMixerAction::ClassInfo(),
       })
    result.push_back(ProvidesClassAttribute(IAction::IID, *action, 0));
  return result;
}
