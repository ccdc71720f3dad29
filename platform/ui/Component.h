// Components: named objects with an owner that frees them. A component owns
// the components created with it as owner (in creation order) and frees them
// when it is freed; components are found by name or by type.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lexmend::ui {

class TComponent {
public:
    TComponent() = default;
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Creates a T owned by `owner`; with no owner the application owns it
    // (as windows without owner belong to the application). The component
    // is told that it is complete (Loaded) once it has its owner.
    template <class T, class... A> static T* Create(TComponent* owner, A&&... args) {
        static_assert(std::is_base_of_v<TComponent, T>);
        auto object = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = object.get();
        (owner ? owner : DefaultOwner())->InsertComponent(std::move(object));
        static_cast<TComponent*>(raw)->Loaded();
        return raw;
    }
    // Create with a name.
    template <class T> static T* CreateNamed(TComponent* owner, std::string name) {
        T* raw = Create<T>(owner);
        raw->SetName(std::move(name));
        return raw;
    }

    // Takes ownership of `c`, which must not have an owner yet.
    TComponent* InsertComponent(std::unique_ptr<TComponent> c);
    // Gives up ownership of `c` (nothing when this does not own it).
    std::unique_ptr<TComponent> RemoveComponent(TComponent* c);
    // Frees the component now: its owner destroys it. A component without
    // owner (made on the stack or held by a unique_ptr) is not affected.
    virtual void Free();

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index).get(); }
    int ComponentIndex() const;
    // An owned component by name (letter case ignored), or none.
    TComponent* FindComponent(std::string_view name) const;
    // The first owned component of type T, or none.
    template <class T> T* FindComponentOfType() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The class name as the system knows it ("TButton", "TlxSpellForm"):
    // by default the C++ class name without namespaces.
    virtual std::string ClassName() const;
    long Tag() const { return tag_; }
    void SetTag(long tag) { tag_ = tag; }

    // Published properties whose type is a class (such as SkinData), found
    // by name without regard to letter case. Set returns false when the
    // component has no such property or the value has the wrong type.
    virtual std::vector<std::string> ClassPropertyNames() const { return {}; }
    virtual TComponent* GetClassProperty(std::string_view name) const;
    virtual bool SetClassProperty(std::string_view name, TComponent* value);

    // Told when a component this one refers to is destroyed (after
    // FreeNotification).
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // The owner of components created without one.
    static TComponent* DefaultOwner();

protected:
    // Called by Create once the component has its owner.
    virtual void Loaded() {}
    virtual void Notification(TComponent* removed) { (void)removed; }
    // Destroys the owned components (last first); subclasses whose owned
    // components refer to their members call this from their destructor.
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TComponent*> notified_;
    std::string name_;
    long tag_ = 0;
};

} // namespace lexmend::ui
