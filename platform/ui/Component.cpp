/*
 * Keeps the ownership tree of components and the links that tell one component about another's
 * end. An owner holds its components through unique_ptr, and each of them points back through
 * owner_, so the two must change together. Links made by FreeNotification are stored in notified_
 * on both sides. Destruction first frees the owned components, then unlinks and notifies the
 * partners.
 */
#include "platform/ui/Component.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/ui/Application.h"

namespace lexmend::ui {

TComponent::~TComponent() {
    DestroyComponents();
    // Whoever asked to be told about this component's end.
    auto notified = std::move(notified_);
    for (TComponent* other : notified) {
        // The back link goes first, so that `other` does not reach for this component when its own
        // turn to be destroyed comes. The subclass parts of this object are already gone here, so
        // Notification should use the pointer only for comparison.
        auto& back = other->notified_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this);
    }
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Taken off the list before it is destroyed, so code run by its destructor no longer finds
        // it among the owned components. Testing the list anew on each pass also allows for
        // changes made meanwhile.
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        last.reset();
    }
}

TComponent* TComponent::InsertComponent(std::unique_ptr<TComponent> c) {
    TComponent* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    return raw;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == c) {
            std::unique_ptr<TComponent> out = std::move(*it);
            components_.erase(it);
            out->owner_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

void TComponent::Free() {
    if (owner_) {
        // Destroyed when `self` goes out of scope, after it left the list.
        std::unique_ptr<TComponent> self = owner_->RemoveComponent(this);
    }
}

int TComponent::ComponentIndex() const {
    if (!owner_) {
        return -1;
    }
    for (int i = 0; i < owner_->ComponentCount(); ++i) {
        if (owner_->Components(i) == this) {
            return i;
        }
    }
    return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components have an empty name, so an empty search would otherwise match the first of
    // them.
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& c : components_) {
        if (SameName(c->Name(), name)) {
            return c.get();
        }
    }
    return nullptr;
}

std::string TComponent::ClassName() const {
    // typeid sees the dynamic type, so "lexmend::ui::TButton" ends as "TButton" for a button. If
    // demangling fails, the mangled name is used instead.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangled text is allocated with malloc; it is already copied into `name`, and freeing
    // null is harmless.
    std::free(demangled);
    auto colon = name.rfind("::");
    if (colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

TComponent* TComponent::GetClassProperty(std::string_view) const {
    return nullptr;
}
bool TComponent::SetClassProperty(std::string_view, TComponent*) {
    return false;
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) {
        return;
    }
    if (std::find(other->notified_.begin(), other->notified_.end(), this) ==
        other->notified_.end()) {
        other->notified_.push_back(this);
    }
    // Both ways, so that neither keeps a pointer to the other past its end.
    if (std::find(notified_.begin(), notified_.end(), other) == notified_.end()) {
        notified_.push_back(other);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) {
        return;
    }
    // Links are not counted: one call ends the link in both directions, however often it was
    // requested. A caller that still refers to `other` in another way must not call this yet.
    other->notified_.erase(std::remove(other->notified_.begin(), other->notified_.end(), this),
                           other->notified_.end());
    notified_.erase(std::remove(notified_.begin(), notified_.end(), other), notified_.end());
}

TComponent* TComponent::DefaultOwner() {
    return &Application();
}

} // namespace lexmend::ui
