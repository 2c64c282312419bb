#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QByteArray>
#include <QString>

class IStrings;
class ISXMLDocument;
class ISXMLNodeList;
class QIODevice;

// A node of an XML document. A node keeps its document alive, so nodes may outlive the
// ISXMLDocument reference they came from. Documents and their nodes are used by one thread at a
// time.
class ISXMLNode : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8E3F4B21-6A0D-4C7E-9B15-2D7A6C0E5F31}"_guid;

  virtual Ref<ISXMLDocument> GetOwnerDocument() = 0;
  // The qualified name for elements, "#text", "#comment" and the like for other nodes.
  virtual QString GetNodeName() = 0;
  // An element whose only child is one text node.
  virtual bool IsTextElement() = 0;
  // An element's text (empty without children); an element with other content raises
  // EXMLError "Element "%s" does not contain a single text node". Other nodes: their value.
  virtual QString GetNodeText() = 0;
  virtual void SetNodeText(const QString& iValue) = 0;
  virtual bool HasAttribute(const QString& iName) = 0;
  // Empty text when the attribute is absent.
  virtual QString GetAttribute(const QString& iName) = 0;
  virtual void SetAttribute(const QString& iName, const QString& iValue) = 0;
  // Clears the list, then adds name=value for every attribute with a non-empty value.
  virtual void GetAttributes(const Ref<IStrings>& iResultList) = 0;
  // All children of every kind, in document order.
  virtual Ref<ISXMLNodeList> GetChildNodes() = 0;
  // Appends a new element iName holding the text iValue; returns it.
  virtual Ref<ISXMLNode> AddChild(const QString& iName, const QString& iValue = {}) = 0;
  // Appends a node (usually from CreateElement); a node of another document is copied there.
  virtual void AppendChild(const Ref<ISXMLNode>& iNode) = 0;
  // The text of the first node the XPath iName selects, or iDefault.
  virtual QString GetChildNodeText(const QString& iName, const QString& iDefault = {}) = 0;
  // XPath 1.0 with this node as context and the document's selection namespaces.
  virtual Ref<ISXMLNode> SelectNode(const QString& iPath) = 0;
  virtual Ref<ISXMLNodeList> SelectNodes(const QString& iPath) = 0;
  // The node and its descendants as XML text; with iIndent two blanks per level.
  virtual QString GetXML(bool iIndent = false) = 0;
};

class ISXMLNodeListEnumerator : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8E3F4B21-6A0D-4C7E-9B15-2D7A6C0E5F32}"_guid;

  virtual Ref<ISXMLNode> GetCurrent() = 0;
  virtual bool MoveNext() = 0;
};

class ISXMLNodeList : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8E3F4B21-6A0D-4C7E-9B15-2D7A6C0E5F33}"_guid;

  virtual int GetCount() = 0;
  virtual Ref<ISXMLNode> GetItem(int iIndex) = 0;
  virtual Ref<ISXMLNodeListEnumerator> GetEnumerator() = 0;
};

// An XML document. Saving always writes UTF-8 with <?xml version="1.0" encoding="UTF-8"?>,
// whatever encoding the document was read in. Parse errors raise EXMLError (reason, line, column).
class ISXMLDocument : public virtual IInterface {
public:
  static constexpr TGUID IID = "{8E3F4B21-6A0D-4C7E-9B15-2D7A6C0E5F34}"_guid;

  // Null when the document has no root element.
  virtual Ref<ISXMLNode> GetDocumentElement() = 0;
  virtual void SetDocumentElement(const Ref<ISXMLNode>& iNode) = 0;
  // A new element of this document, not yet placed in the tree.
  virtual Ref<ISXMLNode> CreateElement(const QString& iTagName) = 0;
  // Appends a processing instruction to the top level (call before SetDocumentElement to have it
  // ahead of the root).
  virtual void AddProcessingInstructions(const QString& iName, const QString& iText) = 0;
  // Blank-separated xmlns:prefix="uri" declarations whose prefixes XPath selections may use.
  virtual void SetSelectionNamespaces(const QString& iValue) = 0;
  // The root element as text, without declaration.
  virtual QString GetXML(bool iIndent = false) = 0;
  virtual void SetXML(const QString& iValue) = 0;
  // Exactly the bytes SaveToStream writes.
  virtual QByteArray GetXMLUTF8(bool iIndent = false) = 0;
  // Bytes in the encoding of their byte-order mark or declaration (UTF-8 without either).
  virtual void SetXMLUTF8(const QByteArray& iValue) = 0;
  virtual void LoadFromFile(const QString& iFilename) = 0;
  virtual void SaveToFile(const QString& iFilename, bool iIndent = false) = 0;
  // Reads the rest of the stream from its current position.
  virtual void LoadFromStream(QIODevice& iStream) = 0;
  virtual void SaveToStream(QIODevice& iStream, bool iIndent = false) = 0;
};

Ref<ISXMLDocument> CreateXMLDoc();
Ref<ISXMLDocument> CreateXMLDocFromXML(const QString& iXML);
Ref<ISXMLDocument> CreateXMLDocFromFile(const QString& iFilename);
