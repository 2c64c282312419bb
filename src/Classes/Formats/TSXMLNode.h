/*
 * Declares the wrappers through which callers reach a libxml2 tree: one over a single node and one
 * over a list of node pointers. Navigation from a node leads to new wrappers that are given the
 * same document and tree. A list turns a pointer into a node wrapper only when that item is asked
 * for.
 */
#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TXMLDom.h"

#include <vector>

class TSXMLDocument;

// ISXMLNode over a libxml2 node. Holds its document wrapper and the tree, keeping both alive.
class TSXMLNode : public TInterfacedObject, public virtual ISXMLNode {
public:
  // iNode must belong to the tree of iDom; this is not checked.
  TSXMLNode(Ref<TSXMLDocument> iDocument, TXMLDomPtr iDom, xmlNodePtr iNode);

  Ref<ISXMLDocument> GetOwnerDocument() override;
  QString GetNodeName() override;
  bool IsTextElement() override;
  QString GetNodeText() override;
  void SetNodeText(const QString& iValue) override;
  bool HasAttribute(const QString& iName) override;
  QString GetAttribute(const QString& iName) override;
  void SetAttribute(const QString& iName, const QString& iValue) override;
  void GetAttributes(const Ref<IStrings>& iResultList) override;
  Ref<ISXMLNodeList> GetChildNodes() override;
  Ref<ISXMLNode> AddChild(const QString& iName, const QString& iValue) override;
  void AppendChild(const Ref<ISXMLNode>& iNode) override;
  QString GetChildNodeText(const QString& iName, const QString& iDefault) override;
  Ref<ISXMLNode> SelectNode(const QString& iPath) override;
  Ref<ISXMLNodeList> SelectNodes(const QString& iPath) override;
  QString GetXML(bool iIndent) override;

  xmlNodePtr Node() const { return fNode; }
  const TXMLDomPtr& Dom() const { return fDom; }

private:
  // The single text child of an element; raises when the element holds anything else.
  xmlNodePtr SingleTextChild();
  xmlAttrPtr FindAttribute(const QString& iName);
  // The pointers are valid only as long as the tree is held, so callers pass them on together with
  // fDom.
  std::vector<xmlNodePtr> Select(const QString& iPath);

  Ref<TSXMLDocument> fDocument;
  // Held besides the document because a reload gives the document another tree while this node
  // still lives in the old one.
  TXMLDomPtr fDom;
  // Not owned: destroying the wrapper leaves the node in its tree.
  xmlNodePtr fNode;
};

// ISXMLNodeList over a snapshot of nodes of one tree.
class TSXMLNodeList : public TInterfacedObject, public virtual ISXMLNodeList {
public:
  TSXMLNodeList(Ref<TSXMLDocument> iDocument, TXMLDomPtr iDom, std::vector<xmlNodePtr> iNodes);

  int GetCount() override { return static_cast<int>(fNodes.size()); }
  Ref<ISXMLNode> GetItem(int iIndex) override;
  Ref<ISXMLNodeListEnumerator> GetEnumerator() override;

private:
  Ref<TSXMLDocument> fDocument;
  TXMLDomPtr fDom;
  std::vector<xmlNodePtr> fNodes;
};
