#include "modules/EmberPlus/TGlowTree.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

QString DecodeGlowText(const QByteArray& iBytes, TDecodeOptions iOptions) {
  return (iOptions & DecodeOption(doAnsiStrings)) ? AnsiToText(iBytes) : QString::fromUtf8(iBytes);
}

QByteArray EncodeGlowText(const QString& iText, TDecodeOptions iOptions) {
  return (iOptions & DecodeOption(doAnsiStrings)) ? TextToAnsi(iText) : iText.toUtf8();
}

TBaseGlowTreeElement::TBaseGlowTreeElement(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber,
                                           const QString& iID)
    : fTree(iTree), fParent(iParent), fNumber(iNumber), fID(iID) {
  if (!iParent) return;
  fPath = iParent->Path();
  fPath.push_back(iNumber);
  fIDPath = iParent->IDPath() + QLatin1Char('/') + iID;
}

TGlowTreeParameter::TGlowTreeParameter(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber,
                                       const QString& iID)
    : TBaseGlowTreeElement(iTree, iParent, iNumber, iID), fValue(QStringLiteral("(unknown)")) {}

void TGlowTreeParameter::UpdateValue(const GlowValue& iValue, TDecodeOptions iOptions) {
  QString text;
  switch (iValue.Flag) {
    case GlowParameterType_Integer:
      text = QString::number(iValue.Integer);
      break;
    case GlowParameterType_Real:
      // The same text on every machine, so that stored commands compare alike everywhere.
      text = QString::number(iValue.Real, 'g', 15);
      break;
    case GlowParameterType_String:
      text = DecodeGlowText(iValue.String, iOptions);
      break;
    case GlowParameterType_Boolean:
      text = iValue.Boolean ? QStringLiteral("true") : QStringLiteral("false");
      break;
    default:
      return;
  }
  fParameterType = iValue.Flag;
  if (text == fValue) return;
  fValue = text;
  Tree()->ParameterChanged(this);
}

void TGlowTreeNode::Clear() {
  fNodesByNumber.clear();
  fNodesByID.clear();
  fParametersByNumber.clear();
  fParametersByID.clear();
  fNodes.clear();
  fParameters.clear();
}

TGlowTreeNode* TGlowTreeNode::TryFindNodeByNumber(std::int32_t iNumber) const {
  return fNodesByNumber.value(iNumber);
}

TGlowTreeNode* TGlowTreeNode::TryFindNodeByPath(const GlowPath& iPath) {
  TGlowTreeNode* node = this;
  for (const std::int32_t number : iPath)
    if (!(node = node->TryFindNodeByNumber(number))) return nullptr;
  return node;
}

TGlowTreeNode* TGlowTreeNode::AddNode(std::int32_t iNumber, const QString& iID) {
  if (fNodesByNumber.contains(iNumber))
    throw Exception(FormatText(Translate("Node with number %d already exists"), {iNumber}));
  QString id = iID;
  while (fNodesByID.contains(id)) id += QLatin1Char('_');
  fNodes.push_back(std::make_unique<TGlowTreeNode>(Tree(), this, iNumber, id));
  TGlowTreeNode* node = fNodes.back().get();
  fNodesByNumber.insert(iNumber, node);
  fNodesByID.insert(id, node);
  return node;
}

TGlowTreeParameter* TGlowTreeNode::TryFindParameterByNumber(std::int32_t iNumber) const {
  return fParametersByNumber.value(iNumber);
}

TGlowTreeParameter* TGlowTreeNode::TryFindParameterByIDPath(const QStringList& iIDs) const {
  if (iIDs.isEmpty()) return nullptr;
  const TGlowTreeNode* node = this;
  for (qsizetype i = 0; i + 1 < iIDs.size(); ++i)
    if (!(node = node->fNodesByID.value(iIDs[i]))) return nullptr;
  return node->fParametersByID.value(iIDs.last());
}

TGlowTreeParameter* TGlowTreeNode::AddParameter(std::int32_t iNumber, const QString& iID) {
  if (fParametersByNumber.contains(iNumber))
    throw Exception(FormatText(Translate("Parameter with number %d already exists"), {iNumber}));
  if (fParametersByID.contains(iID))
    throw Exception(FormatText(Translate("Parameter with ID %s already exists"), {iID}));
  fParameters.push_back(std::make_unique<TGlowTreeParameter>(Tree(), this, iNumber, iID));
  TGlowTreeParameter* parameter = fParameters.back().get();
  fParametersByNumber.insert(iNumber, parameter);
  fParametersByID.insert(iID, parameter);
  return parameter;
}

TGlowTree::TGlowTree() : fRootNode(this, nullptr, 0, QString()) {}

void TGlowTree::Clear() {
  fRootNode.Clear();
  if (OnTreeChanged) OnTreeChanged();
}

void TGlowTree::Enumerate() {
  EnumerateNode({});
}

void TGlowTree::EnumerateNode(const GlowPath& iPath) {
  if (OnEnumerateNode) OnEnumerateNode(iPath);
}

TGlowTreeNode* TGlowTree::ParentOf(const GlowPath& iPath) {
  if (iPath.empty()) return nullptr;
  return fRootNode.TryFindNodeByPath(GlowPath(iPath.begin(), iPath.end() - 1));
}

void TGlowTree::ElementReceived(TBaseGlowTreeElement* iElement) {
  if (OnElementReceived) OnElementReceived(iElement);
  if (OnTreeChanged) OnTreeChanged();
}

void TGlowTree::ParameterChanged(TGlowTreeParameter* iParameter) {
  if (OnParameterChanged) OnParameterChanged(iParameter);
}

void TGlowTree::NodeReceived(const GlowNode& iNode, int iFields, TDecodeOptions iOptions, const GlowPath& iPath) {
  TGlowTreeNode* parent = ParentOf(iPath);
  if (!parent || parent->TryFindNodeByNumber(iPath.back())) return;
  const QString id = (iFields & GlowFieldFlag_Identifier) ? DecodeGlowText(iNode.Identifier, iOptions) : QString();
  ElementReceived(parent->AddNode(iPath.back(), id));
  EnumerateNode(iPath);
}

void TGlowTree::ParameterReceived(const GlowParameter& iParameter, int iFields, TDecodeOptions iOptions,
                                  const GlowPath& iPath) {
  TGlowTreeNode* parent = ParentOf(iPath);
  if (!parent) return;
  TGlowTreeParameter* parameter = parent->TryFindParameterByNumber(iPath.back());
  if (!parameter && (iFields & GlowFieldFlag_Identifier)) {
    parameter = parent->AddParameter(iPath.back(), DecodeGlowText(iParameter.Identifier, iOptions));
    ElementReceived(parameter);
  }
  if (parameter && (iFields & GlowFieldFlag_Value)) parameter->UpdateValue(iParameter.Value, iOptions);
}

TGlowTreeParameter* TGlowTree::TryFindParameterByIDPath(const QString& iIDPath) const {
  // Only a leading "/" is dropped: a path written without it still means the path as written.
  const QString path = iIDPath.startsWith(QLatin1Char('/')) ? iIDPath.mid(1) : iIDPath;
  return fRootNode.TryFindParameterByIDPath(path.split(QLatin1Char('/')));
}
