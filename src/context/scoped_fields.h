// Restoring a field of the context when a scope ends. Several operations point workingDirectory at
// another folder, force writableCheckout or clear cvsRoot for part of a call; the field gets its value
// back on every path out of the scope, an exception included.
#pragma once

#include <utility>

namespace corvane {

template <typename T> class RestoreOnExit {
  public:
    // Gives `field` back the value it has now.
    explicit RestoreOnExit(T& field) : field_(field), saved_(field) {}
    // Gives `field` the value `value` at the end, whatever it held before.
    RestoreOnExit(T& field, T value) : field_(field), saved_(std::move(value)) {}
    ~RestoreOnExit() {
        using std::swap;
        swap(field_, saved_);
    }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

  private:
    T& field_;
    T saved_;
};

} // namespace corvane
