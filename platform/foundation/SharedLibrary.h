#pragma once
// A shared library opened when a run first needs it instead of at start: what
// many runs never touch (the window system's and the sound devices' library,
// and everything those pull in) then costs a start nothing. Functions are bound
// by name into typed pointers; a missing library or function is an error that
// names it, never a crash.
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens `soname` with every symbol resolved now; isLoaded() tells, error() why not.
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // Why opening, or the first bind that failed, went wrong; empty while nothing did.
    const std::string& error() const { return error_; }

    // Points `function` at the library's function `name`; false when the
    // library is not loaded or has no such function.
    template<class Function>
    bool bind(Function*& function, const char* name)
    {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

    // A table of functions bound once for the process by `bindAll(library,
    // table)`, the library kept loaded (threads may still call in while the
    // process ends); nullptr when the library or a function is missing, `error`
    // saying which. Safe to call from any thread.
    template<class Table, class BindAll>
    static const Table* loadOnce(const char* soname, BindAll bindAll, std::string& error)
    {
        struct Loaded {
            SharedLibrary library;
            Table table{};
            bool ok = false;
        };
        // Never destroyed, so never closed.
        static const Loaded* loaded = [&] {
            auto* result = new Loaded{SharedLibrary(soname)};
            result->ok = bindAll(result->library, result->table);
            return result;
        }();
        if (!loaded->ok) {
            error = loaded->library.error();
            return nullptr;
        }
        return &loaded->table;
    }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace platform
