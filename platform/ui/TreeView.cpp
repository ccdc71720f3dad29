/*
 * Keeps a tree of text nodes with one selected node and reports expanding, selecting and deleting
 * through events. Each node is owned by its parent's children_, or by the view's roots_ at the top
 * level, and points back to its parent and view without owning them. GetNext walks the tree depth
 * first, and Count, Item and the view's destructor are built on it. Nodes are removed through
 * Delete, which lets the view raise its events and drop the selection before the node is freed.
 */
#include "platform/ui/TreeView.h"

#include <algorithm>

namespace lexmend::ui {

// --- TTreeNode ----------------------------------------------------------------

void TTreeNode::SetText(std::string t) {
    text_ = std::move(t);
    owner_->Invalidate();
}

// Searches the list that owns the node, so the cost grows with the number of siblings.
int TTreeNode::Index() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_) {
        ++level;
    }
    return level;
}

// The flag is set before the event, so a handler sees the new state. Setting the same state again
// raises no event.
void TTreeNode::SetExpanded(bool e) {
    if (e == expanded_) {
        return;
    }
    expanded_ = e;
    owner_->Invalidate();
    auto& event = e ? owner_->OnExpanded : owner_->OnCollapsed;
    if (event) {
        event(*owner_, this);
    }
}

void TTreeNode::Expand(bool recurse) {
    SetExpanded(true);
    if (recurse) {
        for (const auto& c : children_) {
            c->Expand(true);
        }
    }
}

void TTreeNode::Collapse(bool recurse) {
    SetExpanded(false);
    if (recurse) {
        for (const auto& c : children_) {
            c->Collapse(true);
        }
    }
}

bool TTreeNode::Selected() const {
    return owner_->selected_ == this;
}

// Passing false to a node that isn't selected leaves the view's selection alone.
void TTreeNode::SetSelected(bool s) {
    if (s) {
        owner_->SetSelected(this);
    } else if (Selected()) {
        owner_->SetSelected(nullptr);
    }
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
    int i = Index();
    return i >= 0 && i + 1 < static_cast<int>(siblings.size()) ? siblings[i + 1].get() : nullptr;
}

// Goes to the first child, else to the next sibling of the node or of its nearest ancestor that
// has one, whether or not nodes are expanded. With roots A and C and B under A, the order is A, B,
// C: B has no sibling, so the walk climbs to A and finds C.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) {
        return children_.front().get();
    }
    for (const TTreeNode* n = this; n; n = n->parent_) {
        if (TTreeNode* s = n->GetNextSibling()) {
            return s;
        }
    }
    return nullptr;
}

// Ends because each Delete takes its node out of children_; working from the back avoids shifting
// the others.
void TTreeNode::DeleteChildren() {
    while (!children_.empty()) {
        children_.back()->Delete();
    }
}

// Children go first, so their deletion events come before the parent's. NodeDeleting runs while
// the node is still linked, so a handler can read its text and parent.
void TTreeNode::Delete() {
    // Saved because the final Invalidate runs after this node is destroyed.
    TTreeView* tv = owner_;
    DeleteChildren();
    tv->NodeDeleting(this);
    auto& siblings = parent_ ? parent_->children_ : tv->roots_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership moves to a local, so the node is freed only after the list has closed the
            // gap.
            std::unique_ptr<TTreeNode> self = std::move(*it);
            siblings.erase(it);
            break; // `this` is gone now
        }
    }
    tv->Invalidate();
}

// --- TTreeView ----------------------------------------------------------------

TTreeView::TTreeView() {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
    // Deletion events for the nodes' data, as deleting them would give.
    auto events = std::move(OnDeletion);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    OnDeletion = nullptr;
    if (events) {
        for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) {
            events(*this, n);
        }
    }
}

// The sibling only determines the parent: the new node goes to the end of that list, not next to
// the sibling. A null sibling adds a root.
TTreeNode* TTreeView::Add(TTreeNode* sibling, std::string text) {
    return AddChild(sibling ? sibling->Parent() : nullptr, std::move(text));
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::string text) {
    return AddChildObject(parent, std::move(text), nullptr);
}

TTreeNode* TTreeView::AddChildObject(TTreeNode* parent, std::string text, void* data) {
    auto node = std::make_unique<TTreeNode>(this, parent);
    node->text_ = std::move(text);
    node->data_ = data;
    TTreeNode* raw = node.get();
    (parent ? parent->children_ : roots_).push_back(std::move(node));
    Invalidate();
    return raw;
}

int TTreeView::Count() const {
    int n = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) {
        ++n;
    }
    return n;
}

// Counts in GetNext order from 0, including nodes hidden in collapsed branches. A negative index
// or one past the end gives null.
TTreeNode* TTreeView::Item(int index) const {
    if (index < 0) {
        return nullptr;
    }
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) {
        if (index-- == 0) {
            return node;
        }
    }
    return nullptr;
}

void TTreeView::Clear() {
    while (!roots_.empty()) {
        roots_.back()->Delete();
    }
}

// Only the call that brings the count to 0 repaints; calls beyond that are ignored.
void TTreeView::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) {
        Invalidate();
    }
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (node == selected_) {
        return;
    }
    selected_ = node;
    Invalidate();
    if (OnChange) {
        OnChange(*this, node);
    }
}

// The selection is cleared here so that selected_ never points to a freed node. OnChange is held
// back while an update is open, but OnDeletion is not.
void TTreeView::NodeDeleting(TTreeNode* node) {
    if (OnDeletion) {
        OnDeletion(*this, node);
    }
    if (selected_ == node) {
        selected_ = nullptr;
        if (OnChange && updateCount_ == 0) {
            OnChange(*this, nullptr);
        }
    }
}

// Lists nodes whose ancestors are all expanded, from top to bottom. walk is a std::function so
// that the lambda can call itself.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
    std::vector<TTreeNode*> out;
    std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk =
        [&](const std::vector<std::unique_ptr<TTreeNode>>& nodes) {
            for (const auto& n : nodes) {
                out.push_back(n.get());
                if (n->Expanded()) {
                    walk(n->children_);
                }
            }
        };
    walk(roots_);
    return out;
}

void TTreeView::PerformSelect(int index) {
    SetSelected(Item(index));
}

bool TTreeView::KeyDown(std::uint16_t key, TShiftState) {
    auto visible = VisibleNodes();
    if (visible.empty()) {
        return false;
    }
    auto it = std::find(visible.begin(), visible.end(), selected_);
    // -1 also covers a selected node hidden in a collapsed branch; Up and Down then both select
    // the first visible node.
    int i = it == visible.end() ? -1 : static_cast<int>(it - visible.begin());
    switch (key) {
    case vk::Up:
        SetSelected(visible[std::max(0, i - 1)]);
        return true;
    case vk::Down:
        SetSelected(visible[std::min(static_cast<int>(visible.size()) - 1, i + 1)]);
        return true;
    case vk::Right:
        if (selected_) {
            selected_->Expand(false);
        }
        return true;
    // The first press collapses an expanded node and the next moves to its parent. On a collapsed
    // root nothing changes, but the key still counts as handled.
    case vk::Left:
        if (selected_) {
            if (selected_->Expanded()) {
                selected_->Collapse(false);
            } else if (selected_->Parent()) {
                SetSelected(selected_->Parent());
            }
        }
        return true;
    default:
        return false;
    }
}

std::string TTreeView::DisplayText() const {
    return selected_ ? selected_->Text() : std::string();
}

} // namespace lexmend::ui
