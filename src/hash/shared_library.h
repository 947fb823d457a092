// A shared library opened on first use rather than at start-up: a run that never computes one of
// its types pays nothing for it (loading libcrypto alone costs more than hashing a small file).
//
//   static const SharedLibrary crypto("libcrypto.so.3");
//   auto update = crypto.Function<decltype(&EVP_DigestUpdate)>("EVP_DigestUpdate");
//   if (!crypto.Error().empty()) { ... }  // "libcrypto.so.3: cannot open shared object file ..."
#pragma once

#include <stdexcept>
#include <string>

namespace quandrel {

// A type that cannot be computed on this system, with a message naming the type and the cause.
class EHashUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays loaded for the rest of the run: its functions may still be in use.
    ~SharedLibrary() = default;

    // The named function, or nullptr when the library or the function is missing; the first
    // failure is kept in Error.
    template <class Pointer>
    Pointer Function(const char* name) const {
        return reinterpret_cast<Pointer>(Symbol(name));
    }
    // Empty while every library and function asked for was found.
    const std::string& Error() const { return m_error; }

private:
    void* Symbol(const char* name) const;

    void* m_handle = nullptr;
    mutable std::string m_error;
};

}  // namespace quandrel
