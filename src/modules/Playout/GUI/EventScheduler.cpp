/*
 * Edits the playout's event list in a modal window and then has the playout save it.
 */
#include "modules/Playout/GUI/EventScheduler.h"

#include "GUI/ActionEditors/TEditEventListForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/IEventList.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

void EditEventList(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(iInstance);
  const Ref<IEventList> events = playout ? playout->GetEventList() : Ref<IEventList>();
  if (!events) {
    iInstance->GetLogger()->SystemLog(lcWarning, Translate("Event scheduler not available."), true);
    return;
  }
  {
    TEditEventListForm window(iOwner, events, iInstance);
    window.exec();
  }
  // Saved whatever exec returned, and only after the inner block has destroyed the window.
  playout->SaveEventList();
}
