#pragma once

#include "modules/EmberPlus/TGlowTreeParameter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// How many "_" a node's identifier gets at most to tell it from its siblings.
inline constexpr int kMaxGlowIDSuffix = 64;

// A node of the tree: its child nodes and parameters in arrival order, found by number and by
// identifier. Destroying a node destroys what it holds.
class TGlowTreeNode : public TBaseGlowTreeElement {
public:
  using TBaseGlowTreeElement::TBaseGlowTreeElement;
  ~TGlowTreeNode() override;

  // Frees every child node and parameter.
  void Clear();
  // In arrival order.
  const std::vector<std::unique_ptr<TGlowTreeNode>>& Nodes() const { return fNodes; }
  const std::vector<std::unique_ptr<TGlowTreeParameter>>& Parameters() const { return fParameters; }
  TGlowTreeNode* TryFindNodeByNumber(std::int32_t iNumber) const;
  // The node at the numbers below this one; an empty path finds this node.
  TGlowTreeNode* TryFindNodeByPath(const GlowPath& iPath);
  // A new child; raises "Node with number %d already exists". An identifier that a sibling has
  // gets "_" appended until it is unique, at most kMaxGlowIDSuffix times ("EmberPlus error 4: too
  // many nodes named %s").
  TGlowTreeNode* AddNode(std::int32_t iNumber, const QString& iID);
  TGlowTreeParameter* TryFindParameterByNumber(std::int32_t iNumber) const;
  // All but the last identifier name child nodes in turn, the last a parameter of the node reached;
  // an empty list finds nothing.
  TGlowTreeParameter* TryFindParameterByIDPath(const QStringList& iIDs) const;
  // Raises "Parameter with number %d already exists" or "Parameter with ID %s already exists".
  TGlowTreeParameter* AddParameter(std::int32_t iNumber, const QString& iID);

private:
  std::vector<std::unique_ptr<TGlowTreeNode>> fNodes;
  QHash<std::int32_t, TGlowTreeNode*> fNodesByNumber;
  QHash<QString, TGlowTreeNode*> fNodesByID;
  // Per identifier, how many "_" the next node of that identifier starts with.
  QHash<QString, int> fNextSuffix;
  std::vector<std::unique_ptr<TGlowTreeParameter>> fParameters;
  QHash<std::int32_t, TGlowTreeParameter*> fParametersByNumber;
  QHash<QString, TGlowTreeParameter*> fParametersByID;
};
