#pragma once
#include <cstddef>

// A small number for each C++ type, handed out on the type's first use and kept for the rest
// of the run: answers kept per type (scene searches, an object's component lookups, the
// world's systems) are indexed by it instead of hashing or comparing type names, which is
// what std::type_index and dynamic_cast do on every call.
// Numbers are dense from 0 and depend on the order of first use, so they are never saved or
// reported; only compared and used as indexes within one run.
class TypeIds {
public:
    template <class T> [[nodiscard]] static std::size_t Of() {
        static const std::size_t id = Next();
        return id;
    }

private:
    static std::size_t Next();
};
