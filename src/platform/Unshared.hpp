#pragma once
// A member that belongs to one component alone: a copy of the component starts with a fresh
// value instead of sharing it. Advert objects and event subscriptions are made by the
// component that holds them when it starts, and two components must never end each other's.

#include <utility>

namespace skypop {

template <class T>
class Unshared {
public:
    Unshared() = default;
    Unshared(const Unshared& /*other*/) {}
    Unshared& operator=(const Unshared&) = delete;

    Unshared& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

}  // namespace skypop
