#pragma once

#include <libxml/tree.h>

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// One libxml2 document with the nodes created for it but not (or no longer) placed in its tree,
// which it frees with it. Shared by the document wrapper and every node wrapper of it, so a node
// keeps its tree alive even after the document has loaded another one.
class TXMLDom {
public:
  explicit TXMLDom(xmlDocPtr iDoc) : fDoc(iDoc) {}
  ~TXMLDom();
  TXMLDom(const TXMLDom&) = delete;
  TXMLDom& operator=(const TXMLDom&) = delete;

  xmlDocPtr Doc() const { return fDoc; }
  // Frees iNode with the document unless it is in a tree by then.
  void AdoptLoose(xmlNodePtr iNode) { fLoose.push_back(iNode); }

private:
  xmlDocPtr fDoc;
  std::vector<xmlNodePtr> fLoose;
};

using TXMLDomPtr = std::shared_ptr<TXMLDom>;

// How many levels of elements a document may have below its root: libxml2's parser refuses deeper
// documents (without XML_PARSE_HUGE), and whatever walks a tree recursively relies on it.
inline constexpr int kMaxXMLDepth = 256;

// The first element among iNode and its following siblings.
inline xmlNodePtr XMLElementFrom(xmlNodePtr iNode) {
  while (iNode && iNode->type != XML_ELEMENT_NODE) iNode = iNode->next;
  return iNode;
}

// Calls iVisit(node, levels below iRoot) for iRoot and every element below it, in document order,
// without recursion: a tree built in code may be nested deeper than any stack allows. iVisit may
// unlink children of its node that are not elements.
template <class TVisit>
void ForEachXMLElement(xmlNodePtr iRoot, TVisit&& iVisit) {
  int depth = 0;
  for (xmlNodePtr node = iRoot; node;) {
    iVisit(node, depth);
    if (xmlNodePtr child = XMLElementFrom(node->children)) {
      node = child;
      ++depth;
      continue;
    }
    while (node != iRoot && !XMLElementFrom(node->next)) {
      node = node->parent;
      --depth;
    }
    node = node == iRoot ? nullptr : XMLElementFrom(node->next);
  }
}

// Conversions between libxml2's UTF-8 strings and QString.
inline QString XmlToQString(const xmlChar* iText) {
  return iText ? QString::fromUtf8(reinterpret_cast<const char*>(iText)) : QString();
}

// Text that libxml2 allocated, freed after conversion.
QString TakeXmlString(xmlChar* iText);
