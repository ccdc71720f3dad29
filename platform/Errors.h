// The two error kinds of the system: an error that carries a message for the
// user, and the silent abort that ends an operation without a message.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace lexmend {

// An error with a message text; hosts show the message.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ends an operation silently; hosts show nothing for it.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() {
    throw EAbort();
}

} // namespace lexmend
