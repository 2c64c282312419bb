/*
 * Saves the list of open cartwall pages as a preset and opens it again. A preset holds the file
 * names of the pages, not their carts, so each page is read from its own file on loading. The file
 * functions wrap the XML ones, which can also work on a node inside a larger document. Loading
 * replaces all open pages and is refused while a cart sounds.
 */
#include "modules/Cartwall/TCartwallControl.h"

#include "modules/Cartwall/TCartwallPageControl.h"
#include "modules/Cartwall/TCartwallPageControlList.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Logging/ILogger.h"

namespace {

const QString kPresetElement = QStringLiteral("CartwallPages");
const QString kPresetPageElement = QStringLiteral("CartwallPage");
const QString kPresetFilenameAttribute = QStringLiteral("Filename");

}  // namespace

// HasCartPlayingOrFading belongs to the concrete page class, hence the cast; a page of another
// class counts as silent.
bool TCartwallControl::AnyCartSounding() {
  TReadGuard guard(*fPages);
  for (int i = 0; i < fPages->GetCount(); ++i)
    if (auto* page = dynamic_cast<TCartwallPageControl*>(fPages->GetItem(i).Get()); page && page->HasCartPlayingOrFading())
      return true;
  return false;
}

void TCartwallControl::LoadPageListFromXML(const Ref<ISXMLNode>& iXML) {
  TUpdateGuard guard(*this);
  // Closing the pages would free the players of carts on air, a cart fading out among them (or
  // leave those pages behind the preset's): the preset waits until nothing sounds.
  if (AnyCartSounding()) throw EMessage(Translate("The cartwall pages cannot be replaced while a cart is playing"));
  CloseAllPages();
  const Ref<ISXMLNodeList> children = iXML->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    // Elements of other names are passed over.
    if (child->GetNodeName() != kPresetPageElement) continue;
    const Ref<ICartwallPageControl> page = AddPage(false);
    const QString filename = child->GetAttribute(kPresetFilenameAttribute);
    try {
      page->LoadFromFile(filename);
    } catch (const Exception& error) {
      // The other pages open all the same; this one stays empty, without a file name to save over.
      Instance()->GetLogger()->SystemLog(
          lcError, FormatText(Translate("Error loading cartwall page %s: %s"), {filename, error.Message()}), false);
    }
  }
}

// Returns the element without attaching it: the caller puts it in its place in iDocument. A page
// without a file name has nothing to be reopened from and is left out.
Ref<ISXMLNode> TCartwallControl::SavePageListAsXML(const Ref<ISXMLDocument>& iDocument) {
  const Ref<ISXMLNode> element = iDocument->CreateElement(kPresetElement);
  TReadGuard guard(*fPages);
  for (int i = 0; i < fPages->GetCount(); ++i) {
    const QString filename = fPages->GetItem(i)->GetFilename();
    if (!filename.isEmpty()) element->AddChild(kPresetPageElement)->SetAttribute(kPresetFilenameAttribute, filename);
  }
  return element;
}

void TCartwallControl::LoadPageListFromFile(const QString& iFilename) {
  // The file is read before LoadPageListFromXML closes any page, so one that fails to parse leaves
  // the open pages as they were.
  const Ref<ISXMLNode> element = CreateXMLDocFromFile(iFilename)->GetDocumentElement();
  if (!element) throw EMessage(FormatText(Translate("%s holds no cartwall pages"), {iFilename}));
  LoadPageListFromXML(element);
}

void TCartwallControl::SavePageListToFile(const QString& iFilename) {
  const Ref<ISXMLDocument> document = CreateXMLDoc();
  // The same document creates the element and takes it as its root.
  document->SetDocumentElement(SavePageListAsXML(document));
  document->SaveToFile(iFilename, true);
}
