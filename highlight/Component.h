#pragma once

#include <string>
#include <vector>

#include "HandlerList.h"
#include "Persistent.h"

// An object placed on a form: it has a name, may own other components, which
// it frees with itself, and tells subscribers when it is being destroyed.
//
// A component given an owner must be created with new: the owner deletes it.
class TComponent : public TPersistent {
  public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return fOwner; }
    int ComponentCount() const { return static_cast<int>(fComponents.size()); }

    const std::string& Name() const { return fName; }
    void SetName(std::string name) { fName = std::move(name); }

    // The handler is called, with this component, at the end of its
    // destruction: the component must not be used any more, only forgotten.
    void FreeNotification(THandlerKey subscriber, std::function<void(TComponent&)> handler);
    void RemoveFreeNotification(THandlerKey subscriber);

  private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    TComponent* fOwner;
    std::string fName;
    std::vector<TComponent*> fComponents;
    THandlerList<TComponent&> fFreeNotifications;
};
