#pragma once

#include "Classes/EmberPlus/GlowTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TGlowTree;
class TGlowTreeNode;
class TGlowTreeParameter;

// How the consumer reads texts (identifiers, string values) and writes string values: UTF-8, or
// with doAnsiStrings the program's 8-bit text form.
enum TDecodeOption { doAnsiStrings };
using TDecodeOptions = unsigned;
inline constexpr TDecodeOptions DecodeOption(TDecodeOption iOption) {
  return 1u << iOption;
}
QString DecodeGlowText(const QByteArray& iBytes, TDecodeOptions iOptions);
QByteArray EncodeGlowText(const QString& iText, TDecodeOptions iOptions);

// An element of a provider's tree as the consumer keeps it. Not thread-safe: the owner of the
// tree serialises every call.
class TBaseGlowTreeElement {
public:
  TBaseGlowTreeElement(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber, const QString& iID);
  virtual ~TBaseGlowTreeElement() = default;
  TBaseGlowTreeElement(const TBaseGlowTreeElement&) = delete;
  TBaseGlowTreeElement& operator=(const TBaseGlowTreeElement&) = delete;

  TGlowTree* Tree() const { return fTree; }
  TGlowTreeNode* Parent() const { return fParent; }
  std::int32_t Number() const { return fNumber; }
  const QString& ID() const { return fID; }
  // The numbers from the root down to this element (empty for the root).
  const GlowPath& Path() const { return fPath; }
  // "/" and the identifiers from the root down, joined with "/" (empty for the root).
  const QString& IDPath() const { return fIDPath; }

private:
  TGlowTree* fTree;
  TGlowTreeNode* fParent;
  std::int32_t fNumber;
  QString fID;
  GlowPath fPath;
  QString fIDPath;
};

class TGlowTreeParameter : public TBaseGlowTreeElement {
public:
  TGlowTreeParameter(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber, const QString& iID);

  EGlowParameterType ParameterType() const { return fParameterType; }
  // "(unknown)" until a value arrived.
  const QString& Value() const { return fValue; }
  // Takes a reported value of the integer, real, string or boolean type; the parameter-changed
  // event fires when its text differs from the stored one. Reals are written with a point.
  void UpdateValue(const GlowValue& iValue, TDecodeOptions iOptions);

private:
  EGlowParameterType fParameterType = GlowParameterType_None;
  QString fValue;
};

class TGlowTreeNode : public TBaseGlowTreeElement {
public:
  using TBaseGlowTreeElement::TBaseGlowTreeElement;

  // Frees every child node and parameter.
  void Clear();
  // In arrival order.
  const std::vector<std::unique_ptr<TGlowTreeNode>>& Nodes() const { return fNodes; }
  const std::vector<std::unique_ptr<TGlowTreeParameter>>& Parameters() const { return fParameters; }
  TGlowTreeNode* TryFindNodeByNumber(std::int32_t iNumber) const;
  // The node at the numbers below this one; an empty path finds this node.
  TGlowTreeNode* TryFindNodeByPath(const GlowPath& iPath);
  // A new child; raises "Node with number %d already exists". An identifier that a sibling has
  // gets "_" appended until it is unique.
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
  std::vector<std::unique_ptr<TGlowTreeParameter>> fParameters;
  QHash<std::int32_t, TGlowTreeParameter*> fParametersByNumber;
  QHash<QString, TGlowTreeParameter*> fParametersByID;
};

// The consumer's copy of a provider's tree, grown from what the provider reports.
class TGlowTree {
public:
  TGlowTree();
  virtual ~TGlowTree() = default;
  TGlowTree(const TGlowTree&) = delete;
  TGlowTree& operator=(const TGlowTree&) = delete;

  // Asked for the contents of the node at the path (the root: empty).
  std::function<void(const GlowPath&)> OnEnumerateNode;
  std::function<void()> OnTreeChanged;
  std::function<void(TGlowTreeParameter*)> OnParameterChanged;
  std::function<void(TBaseGlowTreeElement*)> OnElementReceived;

  TGlowTreeNode& RootNode() { return fRootNode; }
  // Empties the tree and fires the tree-changed event.
  void Clear();
  // Starts the walk at the root: every node reported afterwards is asked for in turn.
  void Enumerate();
  // A node of a known parent is added once (later reports of it change nothing) and then asked
  // for; one of an unknown parent is ignored.
  void NodeReceived(const GlowNode& iNode, int iFields, TDecodeOptions iOptions, const GlowPath& iPath);
  // A parameter with its identifier is added once; a value updates a known parameter.
  void ParameterReceived(const GlowParameter& iParameter, int iFields, TDecodeOptions iOptions, const GlowPath& iPath);
  // "/node/.../parameter"; a path that does not start with "/" is read from its first character.
  TGlowTreeParameter* TryFindParameterByIDPath(const QString& iIDPath) const;

  void ElementReceived(TBaseGlowTreeElement* iElement);
  void ParameterChanged(TGlowTreeParameter* iParameter);

private:
  virtual void EnumerateNode(const GlowPath& iPath);
  TGlowTreeNode* ParentOf(const GlowPath& iPath);

  TGlowTreeNode fRootNode;
};
