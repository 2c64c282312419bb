#pragma once

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/TXMLDom.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// ISXMLDocument on libxml2.
class TSXMLDocument : public TInterfacedObject, public virtual ISXMLDocument {
public:
  TSXMLDocument();

  Ref<ISXMLNode> GetDocumentElement() override;
  void SetDocumentElement(const Ref<ISXMLNode>& iNode) override;
  Ref<ISXMLNode> CreateElement(const QString& iTagName) override;
  void AddProcessingInstructions(const QString& iName, const QString& iText) override;
  void SetSelectionNamespaces(const QString& iValue) override;
  QString GetXML(bool iIndent) override;
  void SetXML(const QString& iValue) override;
  QByteArray GetXMLUTF8(bool iIndent) override;
  void SetXMLUTF8(const QByteArray& iValue) override;
  void LoadFromFile(const QString& iFilename) override;
  void SaveToFile(const QString& iFilename, bool iIndent) override;
  void LoadFromStream(QIODevice& iStream) override;
  void SaveToStream(QIODevice& iStream, bool iIndent) override;

  const TXMLDomPtr& Dom() const { return fDom; }
  // The prefix and URI pairs of SetSelectionNamespaces.
  const std::vector<std::pair<QByteArray, QByteArray>>& SelectionNamespaces() const {
    return fNamespaces;
  }
  // The node in this document: itself when it belongs here, else a deep copy made here.
  xmlNodePtr NodeForThisDocument(const Ref<ISXMLNode>& iNode);

private:
  // Parses bytes, with iEncoding overriding any declaration (null: detect from mark/declaration).
  void Parse(const QByteArray& iBytes, const char* iEncoding);

  TXMLDomPtr fDom;
  std::vector<std::pair<QByteArray, QByteArray>> fNamespaces;
};

// The serialisations shared by documents and nodes.
QByteArray SaveXMLDocumentBytes(xmlDocPtr iDoc, bool iIndent);
QString SaveXMLNodeText(xmlNodePtr iNode, bool iIndent);
