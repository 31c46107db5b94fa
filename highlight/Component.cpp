#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : fOwner(owner) {
    if (fOwner) fOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    fFreeNotifications.Call(*this);
    DestroyComponents();
    if (fOwner) fOwner->RemoveComponent(this);
}

void TComponent::FreeNotification(THandlerKey subscriber,
                                  std::function<void(TComponent&)> handler) {
    fFreeNotifications.Add(subscriber, std::move(handler));
}

void TComponent::RemoveFreeNotification(THandlerKey subscriber) {
    fFreeNotifications.Remove(subscriber);
}

void TComponent::InsertComponent(TComponent* component) { fComponents.push_back(component); }

void TComponent::RemoveComponent(TComponent* component) { std::erase(fComponents, component); }

void TComponent::DestroyComponents() {
    // Each owned component unlinks itself from this list as it dies, so take
    // them from the back until none is left.
    while (!fComponents.empty()) delete fComponents.back();
}
