/*
 * Writes one XML file per logged event. The start and stop hooks check the configured scope and
 * pass on to WriteXMLLog, which parses the template text, lets ExpandXMLNode fill in the node tree
 * in place, expands the file name by the same rules and saves the result. A failure to parse, a
 * missing file name or a failed save reaches the caller as an exception.
 */
#include "LogInterfaces/TXMLLogInterface.h"

#include "Playlist/TPlaylistTemplateItem.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TXMLLogInterface::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TXMLLogInterface, TBaseLogInterface>(
      QStringLiteral("TXMLLogInterface"),
      {ClassIDAttribute(QStringLiteral("XML")), ClassDescriptionAttribute(QStringLiteral("XML file")),
       PersistentFieldsAttribute({PersistentString(&TXMLLogInterface::fFilename, "Filename"),
                                  PersistentString(&TXMLLogInterface::fXMLTemplate, "XMLTemplate"),
                                  PersistentEnumSetList(&TXMLLogInterface::fScope, "Scope", "OnStart")})});
  return info;
}

TXMLLogInterface::TXMLLogInterface(const Ref<IInstanceData>& iInstance) : TBaseLogInterface(iInstance) {
  // Applies the defaults declared in ClassInfo, so a new interface has the scope OnStart and
  // writes at item starts until it is configured otherwise.
  ApplyFieldDefaults(ClassInfo());
}

QString TXMLLogInterface::DoGetCaption() {
  // Shows the file name as configured, before its template is expanded.
  return FormatText(QStringLiteral("%s (%s)"), {GetObjectClassDescription(), ReadLocked(fFilename)});
}

void TXMLLogInterface::DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, const QString& iUniqueID) {
  // The duration passed on is 0, as a start reports none. With both scopes on, the stop writes
  // again and replaces the start's file if the name expands to the same text.
  if (fScope.Contains(lsoOnStart)) WriteXMLLog(iPlaylist, 0, iUniqueID);
}

void TXMLLogInterface::DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t, TTimeValue iDuration,
                                 const QString& iUniqueID) {
  if (fScope.Contains(lsoOnStop)) WriteXMLLog(iPlaylist, iDuration, iUniqueID);
}

void TXMLLogInterface::WriteXMLLog(const Ref<IPlaylist>& iPlaylist, TTimeValue iDuration,
                                   const QString& iUniqueID) {
  // The computer's own time, not the instance's corrected clock: the file is read beside it.
  const TDateTime now = Clock().Now();
  Ref<ISXMLDocument> document;
  try {
    // Parsed anew for each write, because the expansion overwrites the templates in the document's
    // nodes.
    document = CreateXMLDocFromXML(fXMLTemplate);
  } catch (const Exception& e) {
    throw Exception(FormatText(Translate("Error parsing XML template: %s"), {e.Message()}));
  }
  const TTemplateItemList items = TemplateItemListOf(iPlaylist);
  // Attributes, texts and the file name share one expander and so one time: a timestamp in the
  // name matches those inside the file.
  const auto expand = [&](const QString& iTemplate) {
    return ExpandLogTemplate(iTemplate, Instance(), items, iUniqueID, iDuration, now);
  };
  ExpandXMLNode(document->GetDocumentElement(), expand);
  const QString filename = expand(fFilename);
  // Tested after the expansion, so a name template that expands to nothing is caught as well as an
  // empty setting.
  if (filename.isEmpty()) throw EFileError(Translate("No file name given"));
  SaveFileAtomically(filename, document->GetXMLUTF8(true));
}

void ExpandXMLNode(const Ref<ISXMLNode>& iNode, const std::function<QString(const QString&)>& iExpand) {
  if (!iNode) return;
  const Ref<IStrings> attributes = MakeRef<TStringsAdapter>();
  iNode->GetAttributes(attributes);
  // The names come from the list filled above, while each value is read from the node and written
  // back under the same name.
  for (int i = 0; i < attributes->GetCount(); ++i) {
    const QString name = attributes->GetName(i);
    iNode->SetAttribute(name, iExpand(iNode->GetAttribute(name)));
  }
  if (iNode->IsTextElement()) {
    iNode->SetNodeText(iExpand(iNode->GetNodeText()));
    return;
  }
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    // Elements only: text, comments and the like between them stay as written.
    if (!child->GetNodeName().startsWith(u'#')) ExpandXMLNode(child, iExpand);
  }
}
