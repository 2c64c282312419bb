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

// Conversions between libxml2's UTF-8 strings and QString.
inline QString XmlToQString(const xmlChar* iText) {
  return iText ? QString::fromUtf8(reinterpret_cast<const char*>(iText)) : QString();
}

// Text that libxml2 allocated, freed after conversion.
QString TakeXmlString(xmlChar* iText);
