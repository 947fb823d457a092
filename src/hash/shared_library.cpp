/*
 * Turns dlopen and dlsym failures into null pointers plus one stored message.
 */
#include "hash/shared_library.h"

#include <dlfcn.h>

namespace quandrel {

SharedLibrary::SharedLibrary(const char* soname) {
    // RTLD_NOW resolves undefined symbols here, so a missing one fails the open rather than a
    // later call.
    m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* why = ::dlerror();
        m_error = why != nullptr ? why : std::string(soname) + " could not be loaded";
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    // The message from the failed open stays in m_error.
    if (m_handle == nullptr) {
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(m_handle, name);
    if (symbol == nullptr && m_error.empty()) {
        const char* why = ::dlerror();
        m_error = why != nullptr ? why : std::string(name) + " not found";
    }
    return symbol;
}

}  // namespace quandrel
