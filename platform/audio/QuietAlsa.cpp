#include "platform/audio/QuietAlsa.h"

#include <dlfcn.h>

namespace {
// alsa-lib's snd_lib_error_handler_t: file, line, function, error number, printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void Silent(const char*, int, const char*, int, const char*, ...) {}

SetAlsaErrorHandler SetterOf(void* library) {
    // POSIX allows casting dlsym's object pointer to a function pointer.
    return library ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}
} // namespace

QuietAlsa::QuietAlsa() : _library(dlopen("libasound.so.2", RTLD_LAZY)) {
    if (SetAlsaErrorHandler set = SetterOf(_library)) set(Silent);
}

QuietAlsa::~QuietAlsa() {
    if (!_library) return;
    // Back to alsa-lib's own printer: errors after the device opened are worth seeing.
    if (SetAlsaErrorHandler set = SetterOf(_library)) set(nullptr);
    dlclose(_library);
}
