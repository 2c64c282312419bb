/*
 * Opens a library's window as a sub-window and passes the items it sends to playout on to the
 * caller's callback.
 */
#include "DB/GUI/TDBMainFormAdapter.h"

#include "DB/GUI/TDBMainForm.h"

TBaseInstanceForm* TDBMainFormAdapter::CreateDatabaseWindow(
    QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
    std::function<void(const Ref<IPlaylist>& iItems)> iOnInsertItems) {
  TDBMainForm* form = TDBMainForm::CreateAsSubWindow(iOwner, iInstance, iDatabase);
  form->OnInsertItems = [onInsert = std::move(iOnInsertItems)](TDBMainForm&, const Ref<IPlaylist>& iItems) {
    // Calling an empty std::function would throw, so a caller may pass none.
    if (onInsert) onInsert(iItems);
  };
  return form;
}
