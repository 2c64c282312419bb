/*
 * Converts an action list to and from its stored XML text and holds on to a text that could not be
 * read. While fKeptText is set, Text returns it in place of the list's XML. The list object is
 * made once and only its contents are replaced, so a reference from List stays good.
 */
#include "modules/CoreGUI/ScreenObjects/TStoredActionList.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"

TStoredActionList::TStoredActionList(const Ref<IInstanceData>& iInstance)
    : fInstance(iInstance), fList(CreateActionList(iInstance)) {}

void TStoredActionList::Load(const QString& iText, const QString& iOwner) {
  if (iText.isEmpty()) return;
  try {
    // Read into a list of its own: what cannot be read completely leaves the list as it was.
    const Ref<ISXMLDocument> document = fInstance->GetFactory()->CreateXMLDocument();
    document->SetXML(iText);
    const Ref<IActionList> read = CreateActionList(fInstance);
    read->LoadFromXML(document->GetDocumentElement());
    fList->Copy(read);
    fKeptText.clear();
  } catch (const Exception& error) {
    // From here on the two differ: ExecuteAsync still runs the actions fList had before, while
    // Text returns the unread text.
    fKeptText = iText;
    if (const Ref<ILogger> logger = fInstance->GetLogger())
      logger->SystemLog(lcWarning, FormatText(Translate("Error loading actions of %s: %s"), {iOwner, error.Message()}),
                        false);
  }
}

QString TStoredActionList::Text() const {
  if (!fKeptText.isEmpty()) return fKeptText;
  // No actions give an empty text, not an XML frame without content.
  return fList->GetCount() > 0 ? fList->GetXML() : QString();
}

void TStoredActionList::Clear() {
  fList->Clear();
  fKeptText.clear();
}

void TStoredActionList::Assign(const Ref<IActionList>& iList) {
  fList->Copy(iList);
  fKeptText.clear();
}

void TStoredActionList::AssignIfChanged(const Ref<IActionList>& iList) {
  // After a failed Load into a new object both lists are empty and thus equal, so nothing is
  // assigned.
  if (iList->GetXML() != fList->GetXML()) Assign(iList);
}

void TStoredActionList::ExecuteAsync() const {
  fList->ExecuteAsync(0, 0);
}
