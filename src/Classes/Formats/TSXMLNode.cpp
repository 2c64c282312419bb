/*
 * Reads and edits single libxml2 nodes and runs XPath queries from them. A wrapper has no copy of
 * the node's data, so several wrappers over one node see each other's changes. Path lookups,
 * including GetChildNodeText, go through Select, and attribute access by name goes through
 * FindAttribute, so namespaces are resolved in those two places. Nodes to be added first pass
 * through the document, which copies those that belong to another tree.
 */
#include "Classes/Formats/TSXMLNode.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TSXMLDocument.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

bool IsXMLTextKind(xmlNodePtr iNode) {
  return iNode->type == XML_TEXT_NODE || iNode->type == XML_CDATA_SECTION_NODE;
}

// Gives "a:b" for name b with prefix a. A default namespace has no prefix, so its names come out
// bare.
QString QualifiedXMLName(const xmlChar* iName, xmlNsPtr iNamespace) {
  const QString name = XmlToQString(iName);
  if (iNamespace && iNamespace->prefix) return XmlToQString(iNamespace->prefix) + u':' + name;
  return name;
}

// Keeps libxml2 from printing XPath errors to its default output; Select recognises the failure by
// the null result instead.
void IgnoreXPathError(void*, xmlErrorPtr) {}

// Starts before the first item, so MoveNext must succeed before GetCurrent is called; at index -1
// the list throws. Holding the list keeps a temporary one alive while it is being walked.
class TSXMLNodeListEnumerator : public TInterfacedObject, public virtual ISXMLNodeListEnumerator {
public:
  explicit TSXMLNodeListEnumerator(Ref<ISXMLNodeList> iList) : fList(std::move(iList)) {}
  Ref<ISXMLNode> GetCurrent() override { return fList->GetItem(fIndex); }
  bool MoveNext() override { return ++fIndex < fList->GetCount(); }

private:
  Ref<ISXMLNodeList> fList;
  int fIndex = -1;
};

}  // namespace

TSXMLNode::TSXMLNode(Ref<TSXMLDocument> iDocument, TXMLDomPtr iDom, xmlNodePtr iNode)
    : fDocument(std::move(iDocument)), fDom(std::move(iDom)), fNode(iNode) {}

Ref<ISXMLDocument> TSXMLNode::GetOwnerDocument() { return fDocument; }

QString TSXMLNode::GetNodeName() {
  switch (fNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      return QualifiedXMLName(fNode->name, fNode->ns);
    case XML_TEXT_NODE:
      return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
      return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
      return QStringLiteral("#comment");
    case XML_DOCUMENT_NODE:
      return QStringLiteral("#document");
    // Other kinds go by the name libxml2 stores, which for a processing instruction is its target.
    default:
      return XmlToQString(fNode->name);
  }
}

// First and last child being the same node means exactly one child. An empty element fails the
// test, and so does text broken up by a comment.
bool TSXMLNode::IsTextElement() {
  return fNode->type == XML_ELEMENT_NODE && fNode->children &&
         fNode->children == fNode->last && IsXMLTextKind(fNode->children);
}

// Null stands for an element without children, which callers treat as empty text and not as an
// error.
xmlNodePtr TSXMLNode::SingleTextChild() {
  if (!fNode->children) return nullptr;
  if (!IsTextElement())
    throw EXMLError(
        FormatText(Translate("Element \"%s\" does not contain a single text node"), {GetNodeName()}));
  return fNode->children;
}

// An empty element gives an empty string, while one with child elements throws instead of joining
// their texts.
QString TSXMLNode::GetNodeText() {
  if (fNode->type != XML_ELEMENT_NODE) return TakeXmlString(xmlNodeGetContent(fNode));
  xmlNodePtr text = SingleTextChild();
  return text ? TakeXmlString(xmlNodeGetContent(text)) : QString();
}

void TSXMLNode::SetNodeText(const QString& iValue) {
  const QByteArray value = iValue.toUtf8();
  if (fNode->type != XML_ELEMENT_NODE) {
    xmlNodeSetContent(fNode, nullptr);
    xmlNodeAddContent(fNode, BAD_CAST value.constData());
    return;
  }
  // Throws on mixed content before anything has changed, so setting text cannot wipe out child
  // elements.
  if (xmlNodePtr text = SingleTextChild()) {
    // Set on the text node because there the value is taken literally; set on the element, "&"
    // would be read as the start of an entity reference. An empty value leaves an empty text node
    // in place.
    xmlNodeSetContent(text, BAD_CAST value.constData());
    return;
  }
  // An empty element given an empty value stays without children.
  if (!value.isEmpty()) xmlAddChild(fNode, xmlNewDocText(fDom->Doc(), BAD_CAST value.constData()));
}

// Null means no such attribute, a node that is not an element, or a prefix that is not declared in
// scope.
xmlAttrPtr TSXMLNode::FindAttribute(const QString& iName) {
  if (fNode->type != XML_ELEMENT_NODE) return nullptr;
  const QByteArray name = iName.toUtf8();
  const qsizetype colon = name.indexOf(':');
  // A name without a prefix matches only attributes that are in no namespace; the element's
  // default namespace does not apply to attributes.
  if (colon < 0) return xmlHasNsProp(fNode, BAD_CAST name.constData(), nullptr);
  const QByteArray prefix = name.left(colon);
  xmlNsPtr ns = xmlSearchNs(fDom->Doc(), fNode, BAD_CAST prefix.constData());
  if (!ns) return nullptr;
  // For "a:b" the colon is at 1, so the local name starts at offset 2. The match is by namespace
  // URI, so the attribute itself may carry another prefix for the same URI.
  return xmlHasNsProp(fNode, BAD_CAST name.constData() + colon + 1, ns->href);
}

bool TSXMLNode::HasAttribute(const QString& iName) { return FindAttribute(iName) != nullptr; }

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
QString TSXMLNode::GetAttribute(const QString& iName) {
  xmlAttrPtr attribute = FindAttribute(iName);
  return attribute ? TakeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)))
                   : QString();
}

void TSXMLNode::SetAttribute(const QString& iName, const QString& iValue) {
  const QByteArray name = iName.toUtf8();
  const QByteArray value = iValue.toUtf8();
  // Replacing through the attribute's own name and namespace keeps the value literal: setting the
  // content of an attribute node would read "&" as the start of an entity reference.
  if (xmlAttrPtr existing = FindAttribute(iName)) {
    xmlSetNsProp(fNode, existing->ns, existing->name, BAD_CAST value.constData());
    return;
  }
  // xmlSetProp splits the name itself and uses the namespace if the prefix is declared in scope.
  xmlSetProp(fNode, BAD_CAST name.constData(), BAD_CAST value.constData());
}

void TSXMLNode::GetAttributes(const Ref<IStrings>& iResultList) {
  iResultList->Clear();
  // Only elements have the properties field. The list is already cleared, so other nodes give an
  // empty result.
  if (fNode->type != XML_ELEMENT_NODE) return;
  for (xmlAttrPtr attribute = fNode->properties; attribute; attribute = attribute->next) {
    const QString value =
        TakeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
    // Attributes with an empty value are left out. The others become lines such as "id=7".
    if (!value.isEmpty())
      iResultList->Add(QualifiedXMLName(attribute->name, attribute->ns) + u'=' + value);
  }
}

Ref<ISXMLNodeList> TSXMLNode::GetChildNodes() {
  std::vector<xmlNodePtr> children;
  for (xmlNodePtr child = fNode->children; child; child = child->next) children.push_back(child);
  return MakeRef<TSXMLNodeList>(fDocument, fDom, std::move(children));
}

// AppendChild moves an element of the same tree instead of copying it, so the returned wrapper
// points at the node now in place.
Ref<ISXMLNode> TSXMLNode::AddChild(const QString& iName, const QString& iValue) {
  auto child = fDocument->CreateElement(iName);
  child->SetNodeText(iValue);
  AppendChild(child);
  return child;
}

void TSXMLNode::AppendChild(const Ref<ISXMLNode>& iNode) {
  xmlNodePtr child = fDocument->NodeForThisDocument(iNode);
  // A node already placed elsewhere is moved: it must leave its old parent before it can be linked
  // in here.
  xmlUnlinkNode(child);
  // libxml2 merges an appended text node into a neighbouring one and frees it; a wrapper may still
  // point at it, so a copy goes in instead.
  if (IsXMLTextKind(child)) child = xmlCopyNode(child, 1);
  xmlAddChild(fNode, child);
}

// iName may be any XPath expression. The default applies only when nothing is found; an element
// that exists but is empty gives an empty string.
QString TSXMLNode::GetChildNodeText(const QString& iName, const QString& iDefault) {
  auto node = SelectNode(iName);
  return node ? node->GetNodeText() : iDefault;
}

std::vector<xmlNodePtr> TSXMLNode::Select(const QString& iPath) {
  const QByteArray path = iPath.toUtf8();
  xmlXPathContextPtr context = xmlXPathNewContext(fDom->Doc());
  // Relative paths start from this node, while a path beginning with "/" starts from the top of
  // the document.
  context->node = fNode;
  context->error = IgnoreXPathError;
  // XPath knows only the prefixes registered here, not those declared in the document. A name
  // without a prefix matches only elements in no namespace.
  for (const auto& [prefix, uri] : fDocument->SelectionNamespaces())
    xmlXPathRegisterNs(context, BAD_CAST prefix.constData(), BAD_CAST uri.constData());
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.constData(), context);
  // The result does not depend on the context, so it can be freed before the error check and needs
  // no second release there.
  xmlXPathFreeContext(context);
  if (!result) throw EXMLError(FormatText(Translate("Invalid XPath expression: %s"), {iPath}));
  std::vector<xmlNodePtr> nodes;
  // An expression that yields a number, string or boolean, such as count(a), gives an empty list
  // and not an error.
  if (result->type == XPATH_NODESET && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr node = result->nodesetval->nodeTab[i];
      // Namespace nodes in a result are copies that are freed with it, so a pointer kept to one
      // would dangle.
      if (node->type != XML_NAMESPACE_DECL) nodes.push_back(node);
    }
  }
  xmlXPathFreeObject(result);
  return nodes;
}

Ref<ISXMLNode> TSXMLNode::SelectNode(const QString& iPath) {
  auto nodes = Select(iPath);
  if (nodes.empty()) return {};
  return MakeRef<TSXMLNode>(fDocument, fDom, nodes.front());
}

Ref<ISXMLNodeList> TSXMLNode::SelectNodes(const QString& iPath) {
  return MakeRef<TSXMLNodeList>(fDocument, fDom, Select(iPath));
}

QString TSXMLNode::GetXML(bool iIndent) { return SaveXMLNodeText(fNode, iIndent); }

TSXMLNodeList::TSXMLNodeList(Ref<TSXMLDocument> iDocument, TXMLDomPtr iDom,
                             std::vector<xmlNodePtr> iNodes)
    : fDocument(std::move(iDocument)), fDom(std::move(iDom)), fNodes(std::move(iNodes)) {}

Ref<ISXMLNode> TSXMLNodeList::GetItem(int iIndex) {
  if (iIndex < 0 || iIndex >= GetCount())
    throw EListError(FormatText(Translate("List index out of bounds (%d)"), {iIndex}));
  return MakeRef<TSXMLNode>(fDocument, fDom, fNodes[static_cast<std::size_t>(iIndex)]);
}

Ref<ISXMLNodeListEnumerator> TSXMLNodeList::GetEnumerator() {
  return MakeRef<TSXMLNodeListEnumerator>(Ref<ISXMLNodeList>(this));
}
