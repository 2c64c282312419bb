/*
 * Keeps a node's children and finds them by number, as the protocol addresses them, or by
 * identifier, as users write them. The child lists own the elements, while the lookup tables hold
 * plain pointers into them, so each addition and Clear must update both together. Sibling nodes
 * with equal names are told apart by added underscores; for parameters a repeated name is an
 * error.
 */
#include "modules/EmberPlus/TGlowTreeNode.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/EmberPlus/EEmberPlusError.h"

TGlowTreeNode::~TGlowTreeNode() = default;

void TGlowTreeNode::Clear() {
  // The lookup tables go before the lists that own the elements, so no table ever points to a
  // destroyed one. Forgetting the suffixes lets names start without underscores again.
  fNextSuffix.clear();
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
  // An empty path returns this node itself, which is how the root is found as a parent.
  for (const std::int32_t number : iPath)
    if (!(node = node->TryFindNodeByNumber(number))) return nullptr;
  return node;
}

// Three siblings reported as "Mic" become "Mic", "Mic_" and "Mic__". If a node really named "Mic_"
// came first, the second "Mic" skips it and becomes "Mic__".
TGlowTreeNode* TGlowTreeNode::AddNode(std::int32_t iNumber, const QString& iID) {
  if (fNodesByNumber.contains(iNumber))
    throw Exception(FormatText(Translate("Node with number %d already exists"), {iNumber}));
  // Suffixes already found taken are not tried again, and there are only so many: a provider that
  // names many siblings alike would otherwise make each new one cost more time and memory.
  int suffix = fNextSuffix.value(iID, 0);
  QString id;
  for (;; ++suffix) {
    // Raised before anything is stored, so the node stays as it was.
    if (suffix > kMaxGlowIDSuffix)
      throw EEmberPlusError(EEmberPlusError::ecTooLong, FormatText(Translate("too many nodes named %s"), {iID}));
    id = iID + QString(suffix, QLatin1Char('_'));
    if (!fNodesByID.contains(id)) break;
  }
  fNextSuffix.insert(iID, suffix + 1);
  // Each element has its own allocation, so the pointers in the tables stay valid when the list
  // grows.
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
  // All identifiers but the last are looked up among nodes and the last among parameters, so a
  // node and a parameter of the same name do not clash. With "a", "b", "gain" the parameter "gain"
  // is sought in node "b" of "a".
  for (qsizetype i = 0; i + 1 < iIDs.size(); ++i)
    if (!(node = node->fNodesByID.value(iIDs[i]))) return nullptr;
  return node->fParametersByID.value(iIDs.last());
}

// Both checks come before the first insertion, so a refused parameter leaves list and tables
// unchanged.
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
