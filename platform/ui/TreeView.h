// A tree view: nodes with text and the caller's data, expanded state,
// selection and update batching.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TTreeView;

class TTreeNode {
public:
    TTreeNode(TTreeView* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}
    TTreeView* TreeView() const { return owner_; }
    TTreeNode* Parent() const { return parent_; }
    const std::string& Text() const { return text_; }
    void SetText(std::string t);
    void* Data() const { return data_; }
    void SetData(void* d) { data_ = d; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int index) const { return children_.at(index).get(); }
    bool HasChildren() const { return !children_.empty(); }
    int Index() const; // among its siblings
    int Level() const;
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool e);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool s);
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : Item(0); }
    TTreeNode* GetNextSibling() const;
    // The next node in display order (depth first), or none.
    TTreeNode* GetNext() const;
    void DeleteChildren();
    // Frees the node and its children.
    void Delete();

private:
    friend class TTreeView;
    TTreeView* owner_;
    TTreeNode* parent_;
    std::string text_;
    void* data_ = nullptr;
    bool expanded_ = false;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeView : public TWinControl {
public:
    TTreeView();
    ~TTreeView() override;

    // Adds a node after the last sibling of `sibling` (a root for none).
    TTreeNode* Add(TTreeNode* sibling, std::string text);
    TTreeNode* AddChild(TTreeNode* parent, std::string text);
    TTreeNode* AddChildObject(TTreeNode* parent, std::string text, void* data);
    int RootCount() const { return static_cast<int>(roots_.size()); }
    TTreeNode* Root(int index) const { return roots_.at(index).get(); }
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : Root(0); }
    // All nodes, depth first (what Items[i] gives).
    int Count() const;
    TTreeNode* Item(int index) const;
    void Clear();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* node);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    // Nodes that can be seen (their parents expanded), in display order.
    std::vector<TTreeNode*> VisibleNodes() const;

    std::function<void(TTreeView&, TTreeNode*)> OnChange;
    std::function<void(TTreeView&, TTreeNode*)> OnExpanded;
    std::function<void(TTreeView&, TTreeNode*)> OnCollapsed;
    std::function<void(TTreeView&, TTreeNode*)> OnDeletion;

    // The user selects the node at flat index `index` (-1: none).
    void PerformSelect(int index);
    std::string DisplayText() const override;

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;

private:
    friend class TTreeNode;
    void NodeDeleting(TTreeNode* node);
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    TTreeNode* selected_ = nullptr;
    bool readOnly_ = false;
    int updateCount_ = 0;
};

} // namespace lexmend::ui
