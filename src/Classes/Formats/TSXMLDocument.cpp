/*
 * Turns text, files and streams into a libxml2 tree and back. Every load ends in Parse, which
 * swaps in the new tree only after parsing has succeeded, so a failed load leaves the previous
 * document in place. Saving goes through SaveXMLWith; for indented output blank text nodes are
 * first taken out of the live tree and put back afterwards, so even a save changes the tree for a
 * moment. The tree is shared with the node wrappers, and those made before a reload go on using
 * the old one. Nodes without a parent are registered with the tree's owner, which frees the ones
 * never placed.
 */
#include "Classes/Formats/TSXMLDocument.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TSXMLNode.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Both ways to a tree, NewXMLDocument and Parse, come through here first. call_once lets several
// threads make the first call together: one initialises and the others wait for it to finish.
void EnsureXMLParserInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

xmlDocPtr NewXMLDocument() {
  EnsureXMLParserInitialised();
  return xmlNewDoc(BAD_CAST "1.0");
}

// Takes out, for its lifetime, the white space between the children of elements that have element
// children, so that the formatter may indent them; the working document keeps its white space for
// saving without indentation. Re-linking by hand in reverse order restores the exact tree (the
// library's own insertion would merge text nodes).
class TIgnorableXMLBlanks {
public:
  explicit TIgnorableXMLBlanks(xmlNodePtr iRoot) { Detach(iRoot); }
  // Each record holds the neighbours as they were when that blank was taken out, so the last one
  // out must go in first. With A, b1, b2, C, b1 is recorded between A and b2, then b2 between A
  // and C. Restoring b2 first gives A, b2, C, and b1 then finds its recorded neighbour b2 in
  // place.
  ~TIgnorableXMLBlanks() {
    for (auto it = fDetached.rbegin(); it != fDetached.rend(); ++it) {
      xmlNodePtr node = it->Node;
      node->parent = it->Parent;
      node->prev = it->Prev;
      node->next = it->Next;
      if (it->Prev) it->Prev->next = node;
      else it->Parent->children = node;
      if (it->Next) it->Next->prev = node;
      else it->Parent->last = node;
    }
  }
  TIgnorableXMLBlanks(const TIgnorableXMLBlanks&) = delete;
  TIgnorableXMLBlanks& operator=(const TIgnorableXMLBlanks&) = delete;

private:
  struct TDetachedBlank {
    xmlNodePtr Node;
    xmlNodePtr Parent;
    xmlNodePtr Prev;
    xmlNodePtr Next;
  };

  void Detach(xmlNodePtr iRoot) {
    ForEachXMLElement(iRoot, [this](xmlNodePtr iNode, int) { DetachBlankChildren(iNode); });
  }

  void DetachBlankChildren(xmlNodePtr iParent) {
    // White space in an element without element children stays, because there it may be the
    // element's value.
    if (!XMLElementFrom(iParent->children)) return;
    for (xmlNodePtr child = iParent->children; child;) {
      // Both this pointer and the record below must be taken before xmlUnlinkNode, which clears
      // the node's parent and sibling links.
      xmlNodePtr next = child->next;
      if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
        fDetached.push_back({child, child->parent, child->prev, child->next});
        xmlUnlinkNode(child);
      }
      child = next;
    }
  }

  std::vector<TDetachedBlank> fDetached;
};

// Lets saving a document and saving a node share one buffer setup; iSave only chooses which
// libxml2 save call runs. The output is UTF-8 whatever encoding the document was read in.
QByteArray SaveXMLWith(int iOptions, const std::function<void(xmlSaveCtxtPtr)>& iSave) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
  xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, "UTF-8", iOptions);
  iSave(context);
  // Closing the context flushes what it still holds, so the buffer is complete only after this.
  // Its bytes are copied into the result before the buffer is freed.
  xmlSaveClose(context);
  QByteArray result(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return result;
}

// The result points into iContext only while it is being built, so the context must still exist at
// the call. For parser errors int2 carries the column, shown as the position.
QString XMLParseErrorText(xmlParserCtxtPtr iContext) {
  const xmlError* error = xmlCtxtGetLastError(iContext);
  if (!error || !error->message) return Translate("Invalid XML document");
  QString reason = QString::fromUtf8(error->message).trimmed();
  // libxml2's own texts for its limits point to an option that is not the user's to choose.
  if (error->code == XML_ERR_INTERNAL_ERROR && reason.startsWith(QLatin1String("Excessive depth")))
    reason = FormatText(Translate("The document is nested deeper than %d levels"), {kMaxXMLDepth});
  else if (error->code == XML_ERR_ENTITY_LOOP)
    reason = Translate("The document's entities refer to themselves or expand too much");
  return FormatText(Translate("%s (line %d, position %d)"), {reason, error->line, error->int2});
}

// Gives 0 when no element is visited, so a text node passes any depth limit.
int XMLElementLevelsBelow(xmlNodePtr iNode) {
  int deepest = 0;
  ForEachXMLElement(iNode, [&deepest](xmlNodePtr, int iDepth) { deepest = std::max(deepest, iDepth); });
  return deepest;
}

}  // namespace

TXMLDom::~TXMLDom() {
  // Decide before freeing anything: freeing a loose node frees the loose nodes appended to it.
  std::vector<xmlNodePtr> unplaced;
  // A node that has found a parent since it was registered is freed along with that parent. If B
  // was created and appended to A, and A was never placed, only A is listed here and B goes with
  // it.
  for (xmlNodePtr node : fLoose)
    if (!node->parent) unplaced.push_back(node);
  // Loose nodes still refer to the document, and xmlFreeNode consults its dictionary to tell which
  // strings it may free, so the document goes last.
  for (xmlNodePtr node : unplaced) xmlFreeNode(node);
  xmlFreeDoc(fDoc);
}

// Takes over iText: the caller must not use or free it afterwards. Meant for strings that libxml2
// allocates for its caller, such as those of xmlNodeGetContent.
QString TakeXmlString(xmlChar* iText) {
  QString result = XmlToQString(iText);
  xmlFree(iText);
  return result;
}

QByteArray SaveXMLDocumentBytes(xmlDocPtr iDoc, bool iIndent) {
  if (!iIndent) return SaveXMLWith(0, [&](xmlSaveCtxtPtr iContext) { xmlSaveDoc(iContext, iDoc); });
  // Must live until the bytes have been produced; its destructor puts the blanks back on return.
  // The cast works because xmlDoc starts with the same link fields as xmlNode.
  TIgnorableXMLBlanks blanks(reinterpret_cast<xmlNodePtr>(iDoc));
  return SaveXMLWith(XML_SAVE_FORMAT, [&](xmlSaveCtxtPtr iContext) { xmlSaveDoc(iContext, iDoc); });
}

// Writes no XML declaration, since the result is a fragment. The optional outlives the return
// expression, so the blanks of an indented element come back only after the text is complete.
QString SaveXMLNodeText(xmlNodePtr iNode, bool iIndent) {
  std::optional<TIgnorableXMLBlanks> blanks;
  if (iIndent && iNode->type == XML_ELEMENT_NODE) blanks.emplace(iNode);
  return QString::fromUtf8(
      SaveXMLWith(XML_SAVE_NO_DECL | (iIndent ? XML_SAVE_FORMAT : 0),
                  [&](xmlSaveCtxtPtr iContext) { xmlSaveTree(iContext, iNode); }));
}

TSXMLDocument::TSXMLDocument() : fDom(std::make_shared<TXMLDom>(NewXMLDocument())) {}

// Makes a new wrapper at each call: two results are different objects over the same node. Without
// a root the reference is empty.
Ref<ISXMLNode> TSXMLDocument::GetDocumentElement() {
  xmlNodePtr root = xmlDocGetRootElement(fDom->Doc());
  if (!root) return {};
  return MakeRef<TSXMLNode>(Ref<TSXMLDocument>(this), fDom, root);
}

xmlNodePtr TSXMLDocument::NodeForThisDocument(const Ref<ISXMLNode>& iNode) {
  // An empty reference and a node of another implementation both give null here and are refused
  // alike.
  auto* node = dynamic_cast<TSXMLNode*>(iNode.Get());
  if (!node) throw EXMLError(Translate("Not a node of an XML document"));
  // The trees are compared, not the document wrappers, so a node obtained before a reload counts
  // as foreign and is copied. After a copy the caller's wrapper still points at the original, and
  // later changes made through it do not appear here.
  if (node->Dom() == fDom) return node->Node();
  // The library copies recursively.
  if (XMLElementLevelsBelow(node->Node()) > kMaxXMLDepth)
    throw EXMLError(FormatText(Translate("The XML node is nested deeper than %d levels"), {kMaxXMLDepth}));
  xmlNodePtr copy = xmlDocCopyNode(node->Node(), fDom->Doc(), 1);
  // The copy has no parent yet; registering it at once means it is freed even if the caller never
  // places it.
  fDom->AdoptLoose(copy);
  return copy;
}

void TSXMLDocument::SetDocumentElement(const Ref<ISXMLNode>& iNode) {
  xmlNodePtr node = NodeForThisDocument(iNode);
  // Without this exit the root would be unlinked and added again at the end, behind any comments
  // that follow it.
  if (node == xmlDocGetRootElement(fDom->Doc())) return;
  // Unlinking first also allows a descendant of the present root to become the root itself.
  xmlUnlinkNode(node);
  // The replaced root is handed back without a parent, and wrappers may still point at it, so it
  // becomes a loose node instead of being freed.
  if (xmlNodePtr previous = xmlDocSetRootElement(fDom->Doc(), node)) fDom->AdoptLoose(previous);
}

// The name is taken whole: a prefix such as "a:" is not resolved to a namespace. The element is
// loose until SetDocumentElement or AppendChild places it.
Ref<ISXMLNode> TSXMLDocument::CreateElement(const QString& iTagName) {
  const QByteArray name = iTagName.toUtf8();
  xmlNodePtr node = xmlNewDocNode(fDom->Doc(), nullptr, BAD_CAST name.constData(), nullptr);
  fDom->AdoptLoose(node);
  return MakeRef<TSXMLNode>(Ref<TSXMLDocument>(this), fDom, node);
}

void TSXMLDocument::AddProcessingInstructions(const QString& iName, const QString& iText) {
  const QByteArray name = iName.toUtf8();
  const QByteArray text = iText.toUtf8();
  xmlNodePtr instruction =
      xmlNewDocPI(fDom->Doc(), BAD_CAST name.constData(), BAD_CAST text.constData());
  // Goes behind the document's present children, so it must be added before the root to be written
  // ahead of it.
  xmlAddChild(reinterpret_cast<xmlNodePtr>(fDom->Doc()), instruction);
}

void TSXMLDocument::SetSelectionNamespaces(const QString& iValue) {
  // The back reference makes the closing quote match the opening one. From xmlns:a='urn:x'
  // xmlns:b="urn:y" come the pairs a, urn:x and b, urn:y. A default declaration has no prefix and
  // is passed over.
  static const QRegularExpression declaration(
      QStringLiteral(R"(xmlns:([A-Za-z_][\w.\-]*)\s*=\s*(["'])(.*?)\2)"));
  // Each call replaces the earlier set, and a text without declarations leaves none. Parse does
  // not touch the pairs, so they stay in force after a reload.
  fNamespaces.clear();
  for (auto it = declaration.globalMatch(iValue); it.hasNext();) {
    const auto match = it.next();
    fNamespaces.emplace_back(match.captured(1).toUtf8(), match.captured(3).toUtf8());
  }
}

// Covers the root element only, without declaration or top-level instructions, and therefore needs
// a root; GetXMLUTF8 saves the whole document.
QString TSXMLDocument::GetXML(bool iIndent) {
  xmlNodePtr root = xmlDocGetRootElement(fDom->Doc());
  if (!root) throw EXMLError(Translate("The XML document has no root element"));
  return SaveXMLNodeText(root, iIndent);
}

void TSXMLDocument::Parse(const QByteArray& iBytes, const char* iEncoding) {
  EnsureXMLParserInitialised();
  // The parser counts in int: a longer text would be read as a part of it.
  if (iBytes.size() > std::numeric_limits<int>::max())
    throw EXMLError(FormatText(Translate("The document is too large (%d bytes)"), {iBytes.size()}));
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  // No network access and no external entities: documents come from files and peers alike. The
  // library's limits stay on (no XML_PARSE_HUGE): nesting depth, the size of texts and names, and
  // the check that refuses entities expanding far beyond the document's own size.
  xmlDocPtr doc = xmlCtxtReadMemory(context, iBytes.constData(), static_cast<int>(iBytes.size()), nullptr,
                                    iEncoding, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    // The error record belongs to the context, so its text is built before the context is freed.
    const QString message = XMLParseErrorText(context);
    xmlFreeParserCtxt(context);
    throw EXMLError(message);
  }
  xmlFreeParserCtxt(context);
  fDom = std::make_shared<TXMLDom>(doc);
}

// The encoding is forced because the text has just been converted: a declaration naming ISO-8859-1
// inside it no longer describes these bytes.
void TSXMLDocument::SetXML(const QString& iValue) { Parse(iValue.toUtf8(), "UTF-8"); }

QByteArray TSXMLDocument::GetXMLUTF8(bool iIndent) {
  return SaveXMLDocumentBytes(fDom->Doc(), iIndent);
}

void TSXMLDocument::SetXMLUTF8(const QByteArray& iValue) { Parse(iValue, nullptr); }

void TSXMLDocument::LoadFromFile(const QString& iFilename) {
  QFile file;
  if (const QString error = OpenRegularFile(file, iFilename); !error.isEmpty())
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iFilename, error}));
  Parse(ReadAllBounded(file, iFilename), nullptr);
}

// The whole document is serialised before the file writer is called.
void TSXMLDocument::SaveToFile(const QString& iFilename, bool iIndent) {
  SaveFileAtomically(iFilename, GetXMLUTF8(iIndent));
}

void TSXMLDocument::LoadFromStream(QIODevice& iStream) {
  Parse(ReadAllBounded(iStream, QStringLiteral("(stream)")), nullptr);
}

void TSXMLDocument::SaveToStream(QIODevice& iStream, bool iIndent) {
  const QByteArray bytes = GetXMLUTF8(iIndent);
  // A partial write counts as a failure just as an error result does.
  if (iStream.write(bytes) != bytes.size())
    throw EFileError(FormatText(Translate("Cannot write stream: %s"), {iStream.errorString()}));
}

Ref<ISXMLDocument> CreateXMLDoc() { return MakeRef<TSXMLDocument>(); }

Ref<ISXMLDocument> CreateXMLDocFromXML(const QString& iXML) {
  auto result = CreateXMLDoc();
  result->SetXML(iXML);
  return result;
}

Ref<ISXMLDocument> CreateXMLDocFromFile(const QString& iFilename) {
  auto result = CreateXMLDoc();
  result->LoadFromFile(iFilename);
  return result;
}
