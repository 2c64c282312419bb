#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

class IActionList;
class IInstanceData;

// An action list of a screen object as its settings keep it: the XML text of the list (empty when
// it has no action). A stored text that cannot be read is logged and kept as it was, and written
// back instead of the list until the user gives the window another list, so that a list this
// program version cannot read survives the next save of the screen objects.
class TStoredActionList {
public:
  explicit TStoredActionList(const Ref<IInstanceData>& iInstance);

  const Ref<IActionList>& List() const { return fList; }
  // Reads a stored text into the list; an empty text changes nothing. iOwner names the window in
  // the log ("Error loading actions of %s: %s").
  void Load(const QString& iText, const QString& iOwner);
  // The text to store.
  QString Text() const;
  // Empties the list and forgets a kept text.
  void Clear();
  // The user's list, copied: it replaces the list and a kept text.
  void Assign(const Ref<IActionList>& iList);
  // Assign, only when iList differs from the list (as XML): a dialog's copy the user left as it was
  // keeps a kept text.
  void AssignIfChanged(const Ref<IActionList>& iList);
  // Runs a copy of the list on a worker, with the default playlist 0 and no time offset.
  void ExecuteAsync() const;

private:
  const Ref<IInstanceData> fInstance;
  const Ref<IActionList> fList;
  QString fKeptText;
};
